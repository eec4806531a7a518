// The window as it stands after start-up: caption, client area, LCD, grid, port
// panels, hidden and off-screen controls, the menu bar and its marks.
#include "WindowFixture.h"

#include "ui/LcdPanel.h"
#include "ui/ReadingGridView.h"
#include "ui/WindowIcons.h"
#include "ui/WindowLayout.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valdrin;
using namespace valdrin::test;

namespace {
// isHidden checks the widget's own hidden flag, so the check works before the window is shown and
// for controls inside a hidden panel.
bool shown(const QWidget* w) { return !w->isHidden(); }
// Buttons (which include check boxes and tool buttons), labels and line edits give their text; any
// other widget gives an empty string, so a caption check on it fails instead of crashing.
QString text(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    return {};
}
} // namespace

TEST(WindowStart, CaptionClientAreaAndIndicators)
{
    WindowFixture f;
    // The fixture owns the window; the reference only shortens the checks below.
    TFCOMM& w = *f.window;
    EXPECT_EQ(w.windowTitle().toStdString(), "Valdrin Interface Program V2.00");
    EXPECT_EQ(w.clientArea()->size(), QSize(711, 485));
    EXPECT_EQ(w.clientArea()->palette().color(QPalette::Window), QColor(128, 128, 128));
    // A window whose minimum and maximum sizes are equal cannot be dragged to another size.
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the window is not resizable";
    EXPECT_EQ(w.width(), 711);
    // The client area sits below the menu bar, so the window is taller by the bar's height: with a
    // 22-pixel bar it would be 507.
    EXPECT_EQ(w.height(), 485 + w.menuBar()->height());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowIcon().isNull());
    const QFont font = w.clientArea()->font();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_TRUE(font.bold());

    auto* lcd = f.find<LcdPanel>("Panel1");
    ASSERT_NE(lcd, nullptr);
    EXPECT_EQ(lcd->geometry(), QRect(0, 28, 334, 129));
    const LcdState& state = lcd->shownState();
    // digitCaptions is a sequence of characters, turned into a string so all the digits compare at
    // once.
    EXPECT_EQ(std::string(state.digitCaptions.begin(), state.digitCaptions.end()), "39999");
    EXPECT_TRUE(state.shown(Lcd::LcdFH));
    EXPECT_FALSE(state.shown(Lcd::LcdV));
    EXPECT_TRUE(shown(f.find("CONokN")));
    EXPECT_FALSE(shown(f.find("CONok")));
    EXPECT_FALSE(shown(f.find("oltext")));
    // CONokN belongs to the KD panel rather than to the client area, so showing or hiding KD takes
    // it along.
    EXPECT_EQ(f.find("CONokN")->parentWidget(), f.find("KD"));

    auto* bar = f.find<QProgressBar>("PBar2");
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 20);
    EXPECT_FALSE(bar->isTextVisible());

    // The checks below index the model, so a missing model stops the test here.
    auto* grid = f.find<ReadingGridView>("DBGrid1");
    ASSERT_NE(grid->model(), nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->model()->columnCount(), 6);
    // -1 means no row is current, as in an empty table.
    EXPECT_EQ(grid->currentRow(), -1);
    EXPECT_EQ(grid->columnWidth(0), 53);
    EXPECT_EQ(grid->columnWidth(4), 35);
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(192, 192, 192));

    // Only the button of the marked port is shown; this matches COM1 carrying the mark in the port
    // menu.
    for (const char* name : {"BtCOM1", "BtCOM2", "BtCOM3", "BtCOM4"})
        EXPECT_EQ(shown(f.find(name)), std::string_view(name) == "BtCOM1") << name;
    // BtCOM1 points at the fixture's port, while BtCOM3 points at a path that does not exist.
    EXPECT_EQ(f.find("BtCOM1")->toolTip().toStdString(), f.com1.slavePath());
    EXPECT_EQ(f.find("BtCOM3")->toolTip().toStdString(), "/nonexistent/meter3");
}

// The icon at 16 and at 32 pixels (and 48 and 64 for scaled screens) holds only
// colours of the 16-colour palette: each size drawn for itself, not another scaled.
TEST(WindowStart, TheIconKeepsToTheSixteenColourPalette)
{
    // The sixteen colours are listed opaque, as qRgb makes them, so they match the pixels once
    // their alpha is forced on below.
    const QSet<QRgb> palette = {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                                qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                                qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                                qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    const QIcon icon = barChartIcon();
    for (int size : {16, 32, 48, 64}) {
        SCOPED_TRACE(size);
        // availableSizes lists only the sizes the icon was given, so a size reached by scaling
        // fails this check.
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        // RGB32 makes pixel() give one fixed form for every source format, so the colours can be
        // compared as numbers.
        const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(size, size));
        QSet<QRgb> used;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                used.insert(image.pixel(x, y) | 0xff000000u);
        for (QRgb c : used)
            EXPECT_TRUE(palette.contains(c)) << std::hex << c;
        // Seven is a lower bound: fewer distinct colours means part of the drawing is missing.
        EXPECT_GE(used.size(), 7) << "grid, edges and the four bars";
    }
}

// Every top-level control of the form at its place in the window's layout, with its
// caption or hint and its state: hidden ones hidden, outside ones beyond the client
// area.
TEST(WindowStart, ControlsOfTheLayout)
{
    // One row per control: its object name, whether it starts shown, and the text it should carry.
    struct Case {
        const char* name;
        bool visible;
        const char* caption;  // caption, or the hint for glyph buttons
    };
    const Case cases[] = {
        {"USBtxt", false, "6001"},
        {"RecordNew", true, "Close Data"},
        {"Print", false, "Print"},
        {"OpenDataFiles", true, "Open old data files"},
        {"saveas", true, "Save data files"},
        {"BtPrint", true, "Print"},
        {"ReadBtn", true, "Read"},
        {"ClearBtn", true, "Clear"},
        {"InfoBtn", true, "Info"},
        {"USBCon", true, "USB Connect"},
        {"COMCon", true, "COM Connect"},
        {"Panel2", false, ""},
        {"RepeatSet", true, "Repeat"},
        {"DBGrid1", true, ""},
        {"Panel3", false, ""},
        {"PBar2", true, ""},
        {"KD", true, ""},
        {"BtCOM2", false, "COM 2"},
        {"BtDiscon", false, "Disconnect"},
        {"BTCon", true, "Connect"},
        {"BtExit", true, "Exit"},
        {"RecordSI", true, "Sampling Interval           'S"},
        {"RecordSITime", true, "10"},
        {"Memo1", false, ""},
        {"Chtshow", true, ""},
        {"SetFeature", true, "SetFeature"},
        {"DevListBox", true, ""},
        {"HistoryListBox", true, ""},
        {"BitBtn1", true, "EXIT"},
        {"RecallDataTest", false, "RecallData"},
    };
    WindowFixture f;
    // Client-area coordinates, so the check below tells which controls lie past its edges.
    const QRect client(0, 0, 711, 485);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = f.find(c.name);
        ASSERT_NE(w, nullptr);
        // Each control in the table sits directly on the client area, not on a panel.
        EXPECT_EQ(w->parentWidget(), f.window->clientArea());
        EXPECT_EQ(shown(w), c.visible);
        const layout::Place* place = layout::findPlace(c.name);
        // A control the layout does not know stops its case, since the checks below read place.
        ASSERT_NE(place, nullptr) << "the layout places every control";
        // The off-screen panels keep their distance from the right edge instead.
        const std::string_view n = c.name;
        // The x of these three buttons depends on the outer width of the window, which is checked
        // after the loop, so only their y is compared here.
        if (n == "BTCon" || n == "BtDiscon" || n == "BtExit") {
            EXPECT_EQ(w->y(), place->rect.y());
        } else {
            EXPECT_EQ(w->pos(), place->rect.topLeft());
        }
        // A width of zero in the layout means the widget sizes itself, so its size is not
        // compared.
        if (place->rect.width() != 0) {  // a label sizes itself to its caption
            EXPECT_EQ(w->size(), place->rect.size());
        }
        const QString caption = QString::fromLatin1(c.caption);
        if (!caption.isEmpty()) {
            // The text of a line edit is its content, not a name, so no accessible name is
            // required for it.
            if (!qobject_cast<QLineEdit*>(w)) {
                EXPECT_EQ(w->accessibleName().toStdString(), c.caption);
            }
            // Glyph buttons carry their caption as a tooltip; every other control shows it through
            // text().
            if (qobject_cast<QToolButton*>(w)) {
                EXPECT_EQ(w->toolTip().toStdString(), c.caption);
            } else {
                EXPECT_EQ(text(w).toStdString(), c.caption);
            }
        }
        // A shown control wholly outside the client area is allowed only if it is one of the six
        // placed there.
        if (c.visible && !client.intersects(w->geometry())) {
            EXPECT_TRUE(n == "BTCon" || n == "BtExit" || n == "SetFeature" || n == "InfoBtn" || n == "DevListBox"
                        || n == "HistoryListBox")
                << "only the controls placed outside lie outside";
        }
    }
    // The controls on the panels stand where the layout puts them in their panel.
    const std::pair<const char*, const char*> children[] = {
        {"CONok", "KD"},       {"CONokN", "KD"},      {"oltext", "KD"},      {"RecallCheck", "Panel2"},
        {"TimeH", "Panel2"},   {"TimeInt", "Panel2"}, {"Label5", "Panel2"},  {"SetMaxB", "Panel3"},
        {"SetMin", "Panel3"},  {"MinText", "Panel3"}, {"MaxTextU", "Panel3"}};
    // The positions are relative to the parent panel, so layout::place gives them in panel
    // coordinates.
    for (const auto& [name, panel] : children) {
        QWidget* w = f.find(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->parentWidget(), f.find(panel)) << name;
        EXPECT_EQ(w->pos(), layout::place(name).topLeft()) << name;
    }
    // frameGeometry includes the window frame. With an outer width of 720, BtExit stands at 640
    // and BTCon and BtDiscon at 530.
    const int outer = f.window->frameGeometry().width();
    EXPECT_EQ(f.find("BtExit")->x(), outer - 80);
    EXPECT_EQ(f.find("BTCon")->x(), outer - 190);
    EXPECT_EQ(f.find("BtDiscon")->x(), outer - 190);
    // These six lie wholly beyond the client area, so the user never sees them even though they
    // are not hidden.
    for (const char* name : {"BTCon", "BtExit", "SetFeature", "InfoBtn", "DevListBox", "HistoryListBox"})
        EXPECT_FALSE(client.intersects(f.find(name)->geometry())) << name << " lies outside";

    EXPECT_TRUE(f.find<QCheckBox>("RepeatSet")->isChecked());
    EXPECT_EQ(f.find("RepeatSet")->toolTip(), QStringLiteral("Repeage Record"));
    EXPECT_FALSE(f.find<QCheckBox>("RecordSI")->isChecked());
    EXPECT_EQ(f.find("COMCon")->font().pixelSize(), 13);
    EXPECT_EQ(f.find("COMCon")->font().family(), QStringLiteral("Liberation Sans"));
    // COMCon is checkable, so it can show an on state.
    EXPECT_TRUE(f.find<QPushButton>("COMCon")->isCheckable());

    const char* switches[] = {"IFQuellix", "IFTeskar", "IFMorvane", "IFBrevast", "IFDornel",
                              "IFOlvira",  "IFPendry", "IFSaltorn", "IFOtherT"};
    // All nine switches start hidden, and only IFQuellix starts checked.
    for (const char* name : switches) {
        auto* box = f.find<QCheckBox>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(box->isHidden());
        EXPECT_EQ(box->geometry(), layout::place(name)) << name;
        EXPECT_EQ(box->isChecked(), std::string_view(name) == "IFQuellix") << name;
    }

    // The hidden panels hold their controls with the design texts.
    const std::pair<const char*, const char*> panelTexts[] = {
        {"RecallCheck", "RecallData"}, {"TimeH", "23"}, {"TimeM", "59"}, {"TimeS", "59"}, {"TimeInt", "1"},
        {"Setmax", "40000"},           {"SetMin", "-40000"}, {"SetMaxB", "SetMax:"}, {"SetMinB", "SetMin: "},
        {"MinText", "40001"},          {"MaxText", "-40001"}};
    // The texts go through text(), so check boxes, labels and edits are compared the same way.
    for (const auto& [name, caption] : panelTexts) {
        QWidget* w = f.find(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(text(w).toStdString(), caption) << name;
    }
    // The edits sit on the hidden panels, not on the client area, so the panels show or hide them
    // together.
    EXPECT_EQ(f.find("TimeH")->parentWidget(), f.find("Panel2"));
    EXPECT_EQ(f.find("Setmax")->parentWidget(), f.find("Panel3"));
}

TEST(WindowStart, MenuBarInOrderWithHiddenMenusAndMarks)
{
    WindowFixture f;
    // The actions in menu-bar order; the blank-captioned ones are shown although they have no
    // text.
    const QList<QAction*> bar = f.window->menuBar()->actions();
    struct Item {
        const char* caption;
        bool visible;
    };
    const Item items[] = {{"ComSetup", false}, {"Connect", false}, {"", true}, {"Graphic", false},
                          {"Record", true},    {"", true},        {"Exit", false}};
    // The loop indexes seven entries, so a bar of another length stops the test first.
    ASSERT_EQ(bar.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(bar[i]->text().toStdString(), items[i].caption) << i;
        EXPECT_EQ(bar[i]->isVisible(), items[i].visible) << i;
    }
    EXPECT_EQ(bar[6]->objectName(), QStringLiteral("EXIT1"));

    // A separator becomes "-", and a checked item gets "*". "(hidden)" takes the place of
    // "(disabled)", so a hidden disabled item reads "X(hidden)".
    auto captions = [](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text()) + (a->isChecked() ? "*" : "")
                       + (!a->isVisible() ? "(hidden)" : a->isEnabled() ? "" : "(disabled)");
        return out.join(u' ').toStdString();
    };
    // COM1 carries the only mark, matching the single port button shown at start.
    EXPECT_EQ(captions(bar[0]->menu()), "COM1* COM2 COM3 COM4");
    // STOP is disabled at start, so only START can be chosen.
    EXPECT_EQ(captions(bar[1]->menu()), "START STOP(disabled)");
    EXPECT_EQ(captions(bar[3]->menu()), "First Previous Next Last - New Save - Fill*");
    EXPECT_EQ(captions(bar[4]->menu()),
              "New(hidden) Save(hidden) -(hidden) 1000 5000 10000* 50000 100000 limitless");

    // A row limit item takes the mark from the others and sets the limit.
    f.window->findChild<QAction*>(QStringLiteral("N10001"))->trigger();
    // The mark moves from 10000 to 1000, and the core's limit follows.
    EXPECT_EQ(captions(bar[4]->menu()),
              "New(hidden) Save(hidden) -(hidden) 1000* 5000 10000 50000 100000 limitless");
    EXPECT_EQ(f.core().shared().recording.MaxRecords, 1000);
    // Chosen again, the item keeps the mark the core gives it.
    f.window->findChild<QAction*>(QStringLiteral("N10001"))->trigger();
    EXPECT_EQ(captions(bar[4]->menu()),
              "New(hidden) Save(hidden) -(hidden) 1000* 5000 10000 50000 100000 limitless");
    // "limitless" sets the limit to 10000000 rather than removing it.
    f.window->findChild<QAction*>(QStringLiteral("limitess"))->trigger();
    EXPECT_EQ(f.core().shared().recording.MaxRecords, 10000000);

    // The hidden "Fill" item runs the chart's FillClick and shows its mark.
    QAction* fill = f.window->findChild<QAction*>(QStringLiteral("Fill"));
    // Fill starts checked, so this trigger turns it off; the action's state then matches the
    // chart's FillChecked.
    fill->trigger();
    EXPECT_EQ(fill->isChecked(), f.core().shared().chart.controls().FillChecked);
    EXPECT_FALSE(fill->isChecked());

    // Hidden items still run their handlers: the port menu moves the port panel.
    f.window->findChild<QAction*>(QStringLiteral("COM31"))->trigger();
    EXPECT_TRUE(shown(f.find("BtCOM3")));
    EXPECT_FALSE(shown(f.find("BtCOM1")));
    EXPECT_EQ(captions(bar[0]->menu()), "COM1 COM2 COM3* COM4");
}
