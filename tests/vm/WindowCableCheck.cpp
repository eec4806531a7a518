// The window on a real cable: the program's own HID system (hidapi on hidraw, udev
// for the device set), "USB Connect" pressed as the user presses it, and the rows the
// cable's readings bring into the table. Messages are recorded rather than shown, so
// nothing waits for a click.
//
//   vm_window_check ROWS SECONDS
//
// Exit 0 once the table holds ROWS rows, 1 when it does not within SECONDS; either
// way one line tells what was seen.
#include "base/SystemClock.h"
#include "link/HidapiSystem.h"
#include "tests/support/RecordingEdges.h"
#include "ui/BrevastF.h"
#include "ui/ReadingGridView.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace valdrin;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: vm_window_check ROWS SECONDS\n");
        return 2;
    }
    const int rows = std::atoi(argv[1]);
    const int waitMs = std::atoi(argv[2]) * 1000;

    test::RecordingMessages messages;
    test::CountingBeeper beeper;
    SystemClock clock;
    test::ScriptedFileDialogs dialogs;
    CoreOptions options;
    options.LocaleDecimal = ".";
    options.LongTimeFormat = systemLongTimeFormat();
    TFCOMM window({messages, beeper, clock, dialogs, std::make_shared<HidapiSystem>(), options});
    window.show();

    // The start-up's device list selects the cable; a cable that arrives later is
    // selected by the list rebuilt on its arrival.
    auto* devices = window.findChild<QListWidget*>(QStringLiteral("DevListBox"));
    const bool selected = QTest::qWaitFor(
        [&] { return devices->currentItem() && devices->currentItem()->text() == QStringLiteral("USB to Serial"); },
        waitMs);
    if (!selected) {
        std::printf("no \"USB to Serial\" selected in the device list (%d lines)\n", devices->count());
        return 1;
    }
    QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("USBCon")), Qt::LeftButton);

    const QAbstractItemModel* table = window.findChild<ReadingGridView*>(QStringLiteral("DBGrid1"))->model();
    const bool arrived = QTest::qWaitFor([&] { return table->rowCount() >= rows; }, waitMs);
    std::printf("%d rows in the table, %zu messages shown%s%s\n", table->rowCount(), messages.shown.size(),
                messages.shown.empty() ? "" : ", the last: ",
                messages.shown.empty() ? "" : messages.shown.back().text.c_str());
    return arrived ? 0 : 1;
}
