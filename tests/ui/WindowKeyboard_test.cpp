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
    for (const char* name : {"ReadBtn", "ClearBtn", "InfoBtn"})
        EXPECT_EQ(f.find(name)->focusPolicy(), Qt::NoFocus) << name;
    focusOn(f, "BtPrint");
    EXPECT_EQ(walk(Qt::Key_Tab, 1), std::vector<std::string>{"USBCon"});
    // Space on the control Tab reached presses it, not "Read".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(f.find<QPushButton>("ReadBtn")->isChecked());
}
