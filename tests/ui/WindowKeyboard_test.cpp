// The window to the keyboard: where Tab and Shift+Tab go, and that the edits'
// key filters let them through.
#include "WindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace valdrin;
using namespace valdrin::test;

namespace {
std::string focusName()
{
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName().toStdString() : "(none)";
}

// The window shown and active, the focus on the control named.
void focusOn(WindowFixture& f, const char* name)
{
    f.window->show();
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    f.find(name)->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(focusName(), name);
}

// The controls that key reaches, pressed count times from where the focus is.
std::vector<std::string> walk(Qt::Key key, int count)
{
    std::vector<std::string> reached;
    for (int i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key);
        reached.push_back(focusName());
    }
    return reached;
}
} // namespace

TEST(WindowKeyboard, TheUsbSpeedButtonsTakeNoFocus)
{
    WindowFixture f;
    for (const char* name : {"ReadBtn", "ClearBtn", "InfoBtn", "SetFeature", "DevListBox", "HistoryListBox"})
        EXPECT_EQ(f.find(name)->focusPolicy(), Qt::NoFocus) << name;
    focusOn(f, "BtPrint");
    EXPECT_EQ(walk(Qt::Key_Tab, 1), std::vector<std::string>{"USBCon"});
    // Space on the control Tab reached presses it, not "Read".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(f.find<QPushButton>("ReadBtn")->isChecked());
}

// The whole round of the window's reachable controls, in the form's order, and back.
TEST(WindowKeyboard, TabAndShiftTabWalkTheControlsInTheFormsOrder)
{
    const std::vector<std::string> round = {
        "OpenDataFiles", "saveas",   "BtPrint",    "USBCon",     "COMCon",     "RepeatSet", "DBGrid1",
        "RecordSI",      "RecordSITime", "BtFill", "Maxrecord",  "BtNew",      "BtSave",    "BtFirst",
        "BTPrevious",    "Bt10",     "BtNext",     "BTlast",     "TbFd",       "BitBtn1",   "RecordNew"};
    WindowFixture f;
    focusOn(f, "RecordNew");
    EXPECT_EQ(walk(Qt::Key_Tab, static_cast<int>(round.size())), round);
    std::vector<std::string> back(round.rbegin() + 1, round.rend());
    back.push_back("RecordNew");
    EXPECT_EQ(walk(Qt::Key_Backtab, static_cast<int>(back.size())), back);
}

// Tab and Shift+Tab leave every digit edit, and the caret keys move in it: the key
// filters see none of them.
TEST(WindowKeyboard, NavigationKeysPassTheEditsKeyFilters)
{
    WindowFixture f;
    f.find("Panel2")->show();
    f.find("Panel3")->show();
    for (const char* name : {"RecordSITime", "Maxrecord", "TimeH", "TimeInt", "Setmax", "SetMin"}) {
        SCOPED_TRACE(name);
        auto* edit = f.find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr);
        const QString before = edit->text();
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            focusOn(f, name);
            QTest::keyClick(edit, key);
            EXPECT_NE(focusName(), name) << "the edit keeps the focus";
        }
        focusOn(f, name);
        edit->setCursorPosition(edit->text().size());
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_Right);
        EXPECT_EQ(edit->cursorPosition(), 1);
        EXPECT_EQ(edit->text(), before);
    }
}

// Tab, Tab, "5" in the interval edit goes on to the points edit, not into the
// interval ("105").
TEST(WindowKeyboard, TabLeavesTheIntervalEdit)
{
    WindowFixture f;
    focusOn(f, "RecordSITime");
    EXPECT_EQ(walk(Qt::Key_Tab, 2), (std::vector<std::string>{"BtFill", "Maxrecord"}));
    QTest::keyClicks(QApplication::focusWidget(), "5");
    EXPECT_EQ(f.find<QLineEdit>("RecordSITime")->text(), QStringLiteral("10"));
    EXPECT_EQ(f.core().controls().recording.RecordSITime, "10");
    EXPECT_EQ(f.find<QLineEdit>("Maxrecord")->text(), QStringLiteral("5"));
    EXPECT_EQ(walk(Qt::Key_Backtab, 3), (std::vector<std::string>{"BtFill", "RecordSITime", "RecordSI"}));
}
