/*
 * Builds, in steps the window calls in the form's order, the controls that stay hidden or lie
 * outside the client area, and mirrors core state into them. Buttons and link panels reach
 * OutsideControlsEvents through member pointers read at click time. The mirrors change only what
 * differs. The device list is rebuilt only when its lines change, and the two logs follow their
 * BoundedLines by comparing its added and clears counters with the ShownLines copies held in
 * history_ and memo_. The show methods need the build steps done first.
 */
#include "ui/OutsideControls.h"

#include "ui/SystemText.h"
#include "ui/WidgetShow.h"
#include "ui/WindowEventHook.h"
#include "ui/WindowLayout.h"
#include "ui/WindowWidgets.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <initializer_list>

namespace valdrin {

namespace {
const QColor kPanelBlue(0, 128, 255);

struct LinkPanelRow {
    const char* name;
    const char* caption;
    int pixels;
    bool visible;
    PanelButton* OutsideControls::*widget;
    std::function<void()> OutsideControlsEvents::*event;
};

struct SwitchRow {
    const char* name;
    const char* caption;
    bool VariantSwitches::*checked;
};

// Nine rows, in the order of variantSwitches_. The build loop indexes this table by that array's
// size, so both must keep the same count.
const SwitchRow kSwitches[] = {
    {"IFQuellix", "Quellix", &VariantSwitches::IFQuellix}, {"IFTeskar", "Teskar", &VariantSwitches::IFTeskar},
    {"IFMorvane", "Morvane", &VariantSwitches::IFMorvane}, {"IFBrevast", "Brevast", &VariantSwitches::IFBrevast},
    {"IFDornel", "Dornel", &VariantSwitches::IFDornel},    {"IFOlvira", "Olvira", &VariantSwitches::IFOlvira},
    {"IFPendry", "Pendry", &VariantSwitches::IFPendry},    {"IFSaltorn", "Saltorn", &VariantSwitches::IFSaltorn},
    {"IFOtherT", "IFOtherT", &VariantSwitches::IFOtherT},
};

// Counts the lines added since the view last looked, capped at the lines still held, because the
// bound dropped older ones. For example, added 120, shown 100 and size 50 give 20; added 300,
// shown 100 and size 50 give 50, so every held line is new.
std::size_t freshLines(const BoundedLines& lines, const ShownLines& shown)
{
    return static_cast<std::size_t>(std::min<unsigned long long>(lines.added() - shown.added, lines.size()));
}

// A list box follows its lines: new ones are appended and those the bound dropped
// are removed from the top; a list that was cleared is rebuilt.
void followLines(QListWidget* list, const BoundedLines& lines, const ShownLines& shown)
{
    // Keeps the list's signals quiet while it is cleared, filled and selected.
    const QSignalBlocker block(list);
    if (lines.clears() != shown.clears) {
        list->clear();
        for (const std::string& line : lines)
            list->addItem(qtText(line));
    } else {
        for (std::size_t i = lines.size() - freshLines(lines, shown); i < lines.size(); ++i)
            list->addItem(qtText(lines[i]));
        // Then trims from the top down to the held count. For example, 50 rows plus 20 appended
        // make 70, so the 20 oldest go. takeItem hands over the item, hence the delete.
        while (static_cast<std::size_t>(list->count()) > lines.size())
            delete list->takeItem(0);
    }
    list->setCurrentRow(static_cast<int>(lines.selected()));
}

// The hidden frame log: the same, as a text that keeps its design text until the
// first line (its block limit drops the oldest lines as the bound does).
void followLines(QPlainTextEdit* memo, const BoundedLines& lines, const ShownLines& shown)
{
    // Qt drops the oldest blocks beyond this count as lines are appended, matching the bound's own
    // dropping.
    memo->setMaximumBlockCount(static_cast<int>(lines.bound()));
    if (shown.added == 0 || lines.clears() != shown.clears) {
        QString text;
        for (const std::string& line : lines)
            text += qtText(line) + u'\n';
        // Removes the final newline so no empty line follows the last one.
        text.chop(1);
        memo->setPlainText(text);
    } else {
        for (std::size_t i = lines.size() - freshLines(lines, shown); i < lines.size(); ++i)
            memo->appendPlainText(qtText(lines[i]));
    }
}
} // namespace

// A null event leaves the button without a handler, which is how RecallDataTest is built.
QPushButton* OutsideControls::button(QWidget& client, const char* name, const char* caption,
                                     std::function<void()> OutsideControlsEvents::*event)
{
    QPushButton* b = pushButton(&client, name, caption, layout::place(name));
    if (event)
        QObject::connect(b, &QPushButton::clicked, b, [this, event] { (events_.*event)(); });
    return b;
}

void OutsideControls::buildUsbLabel(QWidget& client, int index)
{
    const char* const names[] = {"USBtxt", "USBtxt1"};
    // index must be 0 or 1, the size of both names and USBtxt_.
    const char* name = names[index];
    const QFont font = pixelFont({Face::Arial, 10, false, true});
    QLabel* label = sizedLabel(&client, name, "6001", layout::place(name), &font);
    label->hide();
    USBtxt_[static_cast<std::size_t>(index)] = label;
}

void OutsideControls::buildUsbCommands(QWidget& client)
{
    ReadBtn_ = button(client, "ReadBtn", "Read", &OutsideControlsEvents::ReadBtnClick);
    ReadBtn_->setCheckable(true);
    ClearBtn_ = button(client, "ClearBtn", "Clear", &OutsideControlsEvents::ClearBtnClick);
    InfoBtn_ = button(client, "InfoBtn", "Info", &OutsideControlsEvents::InfoBtnClick);
    // Speed buttons: they take no focus, so Tab and Space never reach them where
    // they lie unseen (a pressed "Read" would release "COM Connect" through group 1).
    for (QPushButton* b : {ReadBtn_, ClearBtn_, InfoBtn_})
        b->setFocusPolicy(Qt::NoFocus);
}

// The report layout's panel: the report is laid out by the report preview.
void OutsideControls::buildReportPanel(QWidget& client)
{
    ReportPanel_ = placed(new QFrame(&client), "", layout::place("Report1"));
    ReportPanel_->hide();
}

void OutsideControls::buildLinkPanels(QWidget& client)
{
    const LinkPanelRow rows[] = {
        {"BTCon", "Connect", 19, true, &OutsideControls::BTCon_, &OutsideControlsEvents::BTCon1Click},
        {"BtDiscon", "Disconnect", 16, false, &OutsideControls::BtDiscon_, &OutsideControlsEvents::BtDiscon1Click},
        {"BtExit", "Exit", 19, true, &OutsideControls::BtExit_, &OutsideControlsEvents::BtExit1Click},
    };
    for (const LinkPanelRow& row : rows) {
        PanelButton* panel = panelButton(&client, row.name, row.caption, layout::place(row.name),
                                         {Face::Arial, row.pixels, true, true}, kPanelBlue, Qt::yellow);
        // The handler is stored in the panel's onClick field rather than connected to a Qt signal.
        panel->onClick = [this, event = row.event] { (events_.*event)(); };
        // BtDiscon starts hidden. show(ConnectionControls) later sets the visibility of BTCon and
        // BtDiscon from the state.
        if (!row.visible)
            panel->hide();
        this->*row.widget = panel;
    }
}

void OutsideControls::buildSwitchesAndLog(QWidget& client, const VariantSwitches& switches)
{
    for (std::size_t i = 0; i < variantSwitches_.size(); ++i) {
        const SwitchRow& row = kSwitches[i];
        QCheckBox* box = checkBox(&client, row.name, row.caption, layout::place(row.name));
        box->setChecked(switches.*row.checked);
        box->hide();
        variantSwitches_[i] = box;
    }
    Memo1_ = placed(new QPlainTextEdit(QStringLiteral("Memo1"), &client), "Memo1", layout::place("Memo1"));
    Memo1_->hide();
}

void OutsideControls::buildDeviceControls(QWidget& client)
{
    SetFeature_ = button(client, "SetFeature", "SetFeature", &OutsideControlsEvents::SetFeatureClick);
    DevListBox_ = placed(new QListWidget(&client), "DevListBox", layout::place("DevListBox"));
    // The user's choice of a line; the mirror blocks this signal when it selects.
    QObject::connect(DevListBox_, &QListWidget::currentRowChanged, DevListBox_,
                     [this](int row) { events_.DevListBoxSelect(row); });
    HistoryListBox_ = placed(new QListWidget(&client), "HistoryListBox", layout::place("HistoryListBox"));
    // They lie beyond the client area's right edge: Tab must not reach them, where
    // Space or an arrow key would send a report or choose a device unseen.
    for (QWidget* w : std::initializer_list<QWidget*>{SetFeature_, DevListBox_, HistoryListBox_})
        w->setFocusPolicy(Qt::NoFocus);
}

void OutsideControls::buildRecallDataTest(QWidget& client)
{
    RecallDataTest_ = button(client, "RecallDataTest", "RecallData", nullptr);
    RecallDataTest_->hide();  // RecallDataTestClick has no role
}

void OutsideControls::keepFromRightEdge(int windowOuterWidth)
{
    if (!BtExit_)
        return;  // not built yet
    // Only x changes and y stays. For an outer width of 800, BtExit moves to 720, and BTCon and
    // BtDiscon both move to 610, sharing one spot.
    BtExit_->move(windowOuterWidth - 80, BtExit_->y());
    BTCon_->move(windowOuterWidth - 190, BTCon_->y());
    BtDiscon_->move(windowOuterWidth - 190, BtDiscon_->y());
}

void OutsideControls::show(const Controls& controls)
{
    showCaption(USBtxt_[0], controls.USBtxt);
    showCaption(USBtxt_[1], controls.USBtxt1);
}

void OutsideControls::show(const ConnectionControls& controls)
{
    showChecked(ReadBtn_, controls.ReadBtn);
    showVisible(BTCon_, controls.BTConVisible);
    showVisible(BtDiscon_, controls.BtDisconVisible);
    showDevices(controls);
}

void OutsideControls::showDevices(const ConnectionControls& controls)
{
    // Blocked so that clearing, refilling or selecting does not run DevListBoxSelect as if the
    // user had chosen a line.
    const QSignalBlocker block(DevListBox_);
    const std::vector<DevListLine>& lines = controls.DevListBox;
    // Compares the count first, then each text in turn. The list is rebuilt only on a difference,
    // so an unchanged list keeps its items.
    bool same = static_cast<std::size_t>(DevListBox_->count()) == lines.size();
    for (std::size_t i = 0; same && i < lines.size(); ++i)
        same = DevListBox_->item(static_cast<int>(i))->text() == qtText(lines[i].text);
    if (!same) {
        DevListBox_->clear();
        for (const DevListLine& line : lines)
            DevListBox_->addItem(qtText(line.text));
    }
    // Selects only when the current row differs from the state's.
    if (DevListBox_->currentRow() != controls.DevListBoxSelected)
        DevListBox_->setCurrentRow(controls.DevListBoxSelected);
}

void OutsideControls::showLines(const BoundedLines& history, const BoundedLines& memo)
{
    // A log is touched only when its counters have moved. followLines compares against the old
    // ShownLines, so the new counters are stored only after it returns.
    if (history.added() != history_.added || history.clears() != history_.clears) {
        followLines(HistoryListBox_, history, history_);
        history_ = {history.added(), history.clears()};
    }
    if (memo.added() != memo_.added || memo.clears() != memo_.clears) {
        followLines(Memo1_, memo, memo_);
        memo_ = {memo.added(), memo.clears()};
    }
}

} // namespace valdrin
