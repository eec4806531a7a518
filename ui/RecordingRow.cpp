/*
 * Builds the recording row's tool buttons, check boxes and interval edit, together with the
 * reading grid, and routes widget events to RecordingRowEvents. buildRepeatAndGrid pairs a
 * ReadingGridView with a ReadingGridModel over the table and hands the Unit column to a
 * UnitColumnDelegate. showTable drives the grid: it refreshes the model and, when rows were added,
 * makes the last row current so the view scrolls to it. shownRows_ holds the row count from the
 * last pass for that comparison.
 */
#include "ui/RecordingRow.h"

#include "meter/FcommCore.h"
#include "ui/ReadingGridModel.h"
#include "ui/ReadingGridView.h"
#include "ui/SystemText.h"
#include "ui/UnitColumnDelegate.h"
#include "ui/WindowIcons.h"
#include "ui/WindowLayout.h"
#include "ui/WindowWidgets.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

namespace valdrin {

namespace {
struct ToolRow {
    const char* name;
    ToolGlyph glyph;
    const char* hint;
    // A button marked not visible is still built, placed and wired, only hidden.
    bool visible;
    QToolButton* RecordingRow::*widget;
    std::function<void()> RecordingRowEvents::*event;
};

// White text on the window's grey, Arial 11. The captions were laid out to Arial's
// whole-pixel advances ("Sampling Interval" before the interval edit, "'S" after
// it, all within the box's width): the face is hinted fully to keep them.
QCheckBox* recordingBox(QWidget& client, const char* name, const char* caption, bool checked)
{
    QCheckBox* box = checkBox(&client, name, caption, layout::place(name));
    box->setChecked(checked);
    QFont font = pixelFont({Face::Arial, 11});
    font.setHintingPreference(QFont::PreferFullHinting);
    box->setFont(font);
    // Grey background with white text.
    paintColours(box, kGrey, Qt::white);
    return box;
}
} // namespace

void RecordingRow::buildToolButtons(QWidget& client)
{
    const ToolRow rows[] = {
        {"RecordNew", ToolGlyph::BlankPage, "Close Data", true, &RecordingRow::RecordNew_,
         &RecordingRowEvents::RecordNewClick},
        {"Print", ToolGlyph::Printer, "Print", false, &RecordingRow::Print_, &RecordingRowEvents::PrintClick},
        {"OpenDataFiles", ToolGlyph::OpenFolder, "Open old data files", true, &RecordingRow::OpenDataFiles_,
         &RecordingRowEvents::SpeedButton2Click},
        {"saveas", ToolGlyph::Floppy, "Save data files", true, &RecordingRow::saveas_,
         &RecordingRowEvents::saveasClick},
        {"BtPrint", ToolGlyph::Printer, "Print", true, &RecordingRow::BtPrint_, &RecordingRowEvents::BtPrintClick},
    };
    for (const ToolRow& row : rows) {
        auto* button = placed(new QToolButton(&client), row.name, layout::place(row.name), qtText(row.hint));
        button->setIcon(toolIcon(row.glyph));
        button->setToolTip(qtText(row.hint));
        button->setAutoRaise(true);
        if (!row.visible)
            button->hide();
        // Each button's event member pointer is captured by value, so one lambda serves every
        // button.
        QObject::connect(button, &QToolButton::clicked, button, [this, event = row.event] { (events_.*event)(); });
        this->*row.widget = button;
    }
}

void RecordingRow::buildRepeatAndGrid(QWidget& client, const RecordingControls& controls, const ReadingTable& table,
                                      const std::string& longTimeFormat)
{
    RepeatSet_ = recordingBox(client, "RepeatSet", "Repeat", controls.RepeatSet);
    RepeatSet_->setToolTip(QStringLiteral("Repeage Record"));
    QObject::connect(RepeatSet_, &QCheckBox::clicked, RepeatSet_,
                     [this](bool checked) { events_.RepeatSetClick(checked); });

    DBGrid1_ = placed(new ReadingGridView(&client), "DBGrid1", layout::place("DBGrid1"));
    // Parented to the grid, so the model is deleted along with it.
    model_ = new ReadingGridModel(table, longTimeFormat, DBGrid1_);
    // Starts from the current count, so the first showTable follows only rows added after
    // building.
    shownRows_ = model_->rowCount();
    DBGrid1_->setColumnDelegate(ReadingGridModel::UnitColumn,
                                new UnitColumnDelegate(ReadingGridModel::UnitColumn, DBGrid1_));
    // The model goes in before the widths below, since the header has no sections to size until it
    // has a model.
    DBGrid1_->setModel(model_);
    const auto& widths = ReadingGridModel::columnWidths();
    for (int c = 0; c < ReadingGridModel::ColumnCount; ++c)
        DBGrid1_->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    DBGrid1_->setFont(pixelFont({Face::Arial, 12}));
    DBGrid1_->horizontalHeader()->setFont(pixelFont({Face::MsSansSerif, 11}));
    paintColours(DBGrid1_, kSilver, Qt::black);
    // The grid's scroll bar moves with every new row: classic too (see PBar2).
    useClassicStyle(DBGrid1_->verticalScrollBar());
}

void RecordingRow::buildInterval(QWidget& client, const RecordingControls& controls)
{
    RecordSI_ = recordingBox(client, "RecordSI", "Sampling Interval           'S", controls.RecordSI);
    QObject::connect(RecordSI_, &QCheckBox::clicked, RecordSI_,
                     [this](bool checked) { events_.RecordSIClick(checked); });
    QLineEdit* edit = digitEdit(&client, "RecordSITime", controls.RecordSITime, layout::place("RecordSITime"),
                                &FcommCore::RecordSITimeKeyPress);
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [this](const QString& text) { events_.RecordSITimeChange(systemText(text)); });
    RecordSITime_ = EditText(edit, controls.RecordSITime);
}

void RecordingRow::show(const RecordingControls& controls)
{
    showChecked(RepeatSet_, controls.RepeatSet);
    showChecked(RecordSI_, controls.RecordSI);
    RecordSITime_.show(controls.RecordSITime);
}

void RecordingRow::showTable()
{
    // A false result means nothing was added, removed or reset, so the current row stays wherever
    // the user put it.
    if (!model_->refresh())
        return;
    const int rows = model_->rowCount();
    // Only growth moves the current row. After a reset to fewer rows, the view's own reset has
    // already dealt with a current row past the end.
    if (rows > shownRows_)
        DBGrid1_->setCurrentRow(rows - 1);
    shownRows_ = rows;
}

void RecordingRow::followNewestRow()
{
    if (model_->rowCount() > 0)
        DBGrid1_->setCurrentRow(model_->rowCount() - 1);
}

std::vector<std::string> RecordingRow::columnTitles() const
{
    std::vector<std::string> titles;
    const QHeaderView* header = DBGrid1_->horizontalHeader();
    // Titles follow the header's visual order, mapping each position back to the model's logical
    // column.
    for (int visual = 0; visual < header->count(); ++visual)
        titles.push_back(systemText(model_->headerData(header->logicalIndex(visual), Qt::Horizontal).toString()));
    return titles;
}

} // namespace valdrin
