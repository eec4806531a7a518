/*
 * Builds the chart's tool row at fixed pixel places on the chart widget: the Fill box, the
 * points-per-page edit, the page buttons, a hidden series choice and the zoom buttons. Each
 * control event runs one FcommCore handler through an Edge, which guards it and then calls the
 * caller's changed callback so the chart redraws. BtSave calls the caller's save callback instead.
 * mirrorChartControls works the other way, copying the core's ChartControls into the widgets, with
 * signals blocked where setting a value would run a handler again.
 */
#include "ui/ChartToolRow.h"

#include "meter/FcommCore.h"
#include "ui/ChartGlyphs.h"
#include "ui/NavigationKeys.h"
#include "ui/SystemText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include <optional>

namespace valdrin {
namespace {

constexpr int RowTop = 3;
constexpr int RowHeight = 23;
constexpr int ButtonWidth = 23;

// Maxrecord takes the keys RecordSITimeKeyPress accepts: digits and backspace
// (navigation keys pass).
class PointsPerPageKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Navigation keys pass untouched. Any other key typing exactly one character is offered to
        // RecordSITimeKeyPress, and the key is swallowed when that call refuses it. A key with no
        // text or with several characters passes, and a character above 127 is checked as '\0'.
        if (event->type() == QEvent::KeyPress && !isNavigationKey(*static_cast<QKeyEvent*>(event))) {
            // The characters a key types, control characters included; Delete types
            // none on the meter's home platform and edits freely.
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text.size() == 1 && text[0] != QChar(0x7F)) {
                const char16_t c = text[0].unicode();
                if (!FcommCore::RecordSITimeKeyPress(c < 128 ? static_cast<char>(c) : '\0'))
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The buttons between the points edit and the zoom, left to right.
struct PageButton {
    const char* name;
    const char* hint;
    int left, width;
    std::optional<ChartGlyph> glyph;  // none: the page number Bt10
    QToolButton* ChartToolRow::*slot;
    void (FcommCore::*handler)();  // none: BtSave (the picture) or Bt10 (no command)
};

// The buttons sit edge to edge: each 23-pixel button starts where the previous one ends (96 + 23 =
// 119, 165 + 23 = 188, 188 + 40 = 228, 228 + 23 = 251). Only Bt10 is wider, at 40 pixels.
const PageButton kPageButtons[] = {
    {"BtNew", "New", 96, ButtonWidth, ChartGlyph::New, &ChartToolRow::BtNew, &FcommCore::BtNewClick},
    {"BtSave", "Save", 119, ButtonWidth, ChartGlyph::Save, &ChartToolRow::BtSave, nullptr},
    {"BtFirst", "First", 142, ButtonWidth, ChartGlyph::First, &ChartToolRow::BtFirst, &FcommCore::BtFirstClick},
    {"BTPrevious", "Previous", 165, ButtonWidth, ChartGlyph::Previous, &ChartToolRow::BTPrevious,
     &FcommCore::BTPreviousClick},
    {"Bt10", "Page No.", 188, 40, std::nullopt, &ChartToolRow::Bt10, nullptr},
    {"BtNext", "Next", 228, ButtonWidth, ChartGlyph::Next, &ChartToolRow::BtNext, &FcommCore::BtNextClick},
    {"BTlast", "last", 251, ButtonWidth, ChartGlyph::Last, &ChartToolRow::BTlast, &FcommCore::BTlastClick},
};

QToolButton* button(QWidget& parent, const char* name, const char* hint, QRect place)
{
    auto* b = new QToolButton(&parent);
    b->setObjectName(name);
    b->setToolTip(qtText(hint));
    b->setAccessibleName(qtText(hint));
    b->setGeometry(place);
    b->setAutoRaise(false);
    return b;
}

// Every control runs its handler at the edge, then the chart shows the result.
struct Edge {
    FcommCore& core;
    std::function<void()> changed;
    // changed runs after guarded returns, so the chart redraws from whatever state the handler
    // left.
    template <class F>
    void run(F&& handler) const
    {
        core.guarded(std::forward<F>(handler));
        changed();
    }
};

void buildFill(ChartToolRow& row, QWidget& chart, const Edge& edge)
{
    row.Bevel1 = new QFrame(&chart);
    row.Bevel1->setObjectName("Bevel1");
    row.Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    row.Bevel1->setGeometry(4, RowTop, 48, RowHeight);
    row.BtFill = new QCheckBox("Fill", row.Bevel1);
    row.BtFill->setObjectName("BtFill");
    row.BtFill->setToolTip("Graphic Fill");
    row.BtFill->setAccessibleName("Fill");
    row.BtFill->setChecked(true);
    row.BtFill->setGeometry(4, 2, 42, RowHeight - 4);
    // clicked fires only on a user's click, never on setChecked, so mirroring the box does not run
    // btFillClick.
    QObject::connect(row.BtFill, &QCheckBox::clicked, &chart, [edge](bool checked) {
        edge.run([&] { edge.core.btFillClick(FillSender::BtFill, checked); });
    });
}

void buildPointsPerPage(ChartToolRow& row, QWidget& chart, const Edge& edge)
{
    row.Maxrecord = new QLineEdit("100", &chart);
    row.Maxrecord->setObjectName("Maxrecord");
    row.Maxrecord->setAccessibleName("100");
    row.Maxrecord->setGeometry(54, RowTop, 40, RowHeight);
    // The filter is parented to the edit, so it is destroyed together with it.
    row.Maxrecord->installEventFilter(new PointsPerPageKeys(row.Maxrecord));
    // Every change of the text sets the points per page (MaxrecordExit reports a
    // text that is no number itself and keeps the previous value).
    QObject::connect(row.Maxrecord, &QLineEdit::textChanged, &chart, [edge](const QString& text) {
        // This call runs outside guarded. textChanged fires on every keystroke, so typing "250"
        // sets 2, then 25, then 250 points per page in turn.
        edge.core.MaxrecordExit(systemText(text));
        edge.changed();
    });
}

void buildPageButtons(ChartToolRow& row, QWidget& chart, const Edge& edge, const std::function<void()>& save)
{
    for (const PageButton& b : kPageButtons) {
        QToolButton* made = button(chart, b.name, b.hint, QRect(b.left, RowTop, b.width, RowHeight));
        if (b.glyph)
            made->setIcon(chartGlyph(*b.glyph));
        // BtSave and Bt10 have no handler here: BtSave is wired to save below, and Bt10 gets no
        // click connection at all.
        if (b.handler)
            QObject::connect(made, &QToolButton::clicked, &chart,
                             [edge, h = b.handler] { edge.run([&] { (edge.core.*h)(); }); });
        // slot points to a ChartToolRow member, so the row's named field receives the new button;
        // BtSave and Bt10 are read from the row right after this loop.
        row.*b.slot = made;
    }
    // The save callback runs directly, without guarded and without a following changed.
    QObject::connect(row.BtSave, &QToolButton::clicked, &chart, [save] { save(); });
    // The page number: a button that only shows it.
    row.Bt10->setText("1");
    QPalette blue = row.Bt10->palette();
    blue.setColor(QPalette::ButtonText, Qt::blue);
    row.Bt10->setPalette(blue);
}

void buildSeriesChoice(ChartToolRow& row, QWidget& chart, const Edge& edge)
{
    row.ComboBox1 = new QComboBox(&chart);
    row.ComboBox1->setObjectName("ComboBox1");
    row.ComboBox1->addItems({"atile", "btile"});
    row.ComboBox1->setGeometry(276, RowTop, 60, RowHeight);
    row.ComboBox1->hide();
    // currentIndexChanged also fires on setCurrentIndex, and with -1 when the box empties; the -1
    // is ignored here.
    QObject::connect(row.ComboBox1, &QComboBox::currentIndexChanged, &chart, [edge](int index) {
        if (index >= 0)
            edge.run([&] { edge.core.ComboBox1Change(index); });
    });
}

// Enlarge and restore share a place; the model says which one shows.
void buildZoom(ChartToolRow& row, QWidget& chart, const Edge& edge)
{
    // The window's outer frame size, including the title bar and borders, is read at each click
    // and passed to TbFdClick.
    auto zoom = [&chart, edge] {
        const QSize outer = chart.window()->frameGeometry().size();
        edge.run([&] { edge.core.TbFdClick(outer.width(), outer.height()); });
    };
    row.TbFd = button(chart, "TbFd", "Graphic Enlarge", QRect(341, 2, 25, 25));
    row.TbFd->setIcon(chartGlyph(ChartGlyph::Enlarge));
    // Both buttons share one 25 by 25 place. TbSx starts hidden, and mirrorChartControls later
    // switches the two from TbFdVisible and TbSxVisible.
    row.TbSx = button(chart, "TbSx", "Graphic Restore", QRect(341, 2, 25, 25));
    row.TbSx->setIcon(chartGlyph(ChartGlyph::Restore));
    for (QToolButton* b : {row.TbFd, row.TbSx}) {
        b->setAutoRaise(true);
        QObject::connect(b, &QToolButton::clicked, &chart, zoom);
    }
    row.TbSx->hide();
}

} // namespace

ChartToolRow buildChartToolRow(QWidget& chart, FcommCore& core, ChartToolActions actions)
{
    // Value-initialised, so every widget pointer stays null until its builder sets it.
    ChartToolRow row{};
    const Edge edge{core, actions.changed};
    buildFill(row, chart, edge);
    buildPointsPerPage(row, chart, edge);
    buildPageButtons(row, chart, edge, actions.save);
    buildSeriesChoice(row, chart, edge);
    buildZoom(row, chart, edge);
    return row;
}

void mirrorChartControls(const ChartToolRow& row, const ChartControls& controls)
{
    {
        // Blocked so that showing the core's state does not call back into the core; for
        // ComboBox1, setCurrentIndex would otherwise emit currentIndexChanged.
        const QSignalBlocker quiet(row.BtFill);
        row.BtFill->setChecked(controls.BtFillChecked);
    }
    {
        const QSignalBlocker quiet(row.ComboBox1);
        row.ComboBox1->setCurrentIndex(controls.ComboBox1ItemIndex);
    }
    row.BtFirst->setEnabled(controls.BtFirstEnabled);
    row.BTPrevious->setEnabled(controls.BTPreviousEnabled);
    row.BtNext->setEnabled(controls.BtNextEnabled);
    row.BTlast->setEnabled(controls.BTlastEnabled);
    // Bt10 only displays the page caption that the core computes.
    row.Bt10->setText(qtText(controls.Bt10Caption));
    row.TbFd->setVisible(controls.TbFdVisible);
    row.TbSx->setVisible(controls.TbSxVisible);
}

} // namespace valdrin
