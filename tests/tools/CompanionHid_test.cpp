// The companion on a HID cable (--hid) of the fake HID system: what the window's
// history list receives appears on standard error as it is added (device arrival
// and removal, read errors, the configuration report), the report lines only with
// --verbose; standard output stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "CompanionRun.h"
#include "tests/support/FakeHidSystem.h"

using namespace valdrin;

namespace {

// Waits (ten seconds at most) until pred holds.
template <class Pred>
bool waitFor(Pred pred)
{
    for (int i = 0; i < 1000 && !pred(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pred();
}

// One run on the cable /dev/hidraw0: a frame in reports of three meter bytes, a read
// error, a keyboard plugged in and out; then only idle reports, until the watchdog
// lets go of the cable and the run ends.
test::CompanionOutcome runOnCable(const std::vector<std::string>& extra)
{
    auto fake = std::make_shared<test::FakeHidSystem>();
    fake->plug(test::hidDevice("0"));
    fake->queueMeterBytes("/dev/hidraw0", encodeLineFrame("123451121"), 3);
    fake->queueReadError("/dev/hidraw0", EIO);
    // The first press configures the cable; each change of the device set releases
    // "USB Connect" and presses it again, and both configure it.
    std::thread devices([fake] {
        const auto configured = [&fake](std::size_t n) { return waitFor([&] { return fake->features().size() >= n; }); };
        if (configured(1)) {
            fake->plug(test::hidDevice("1", u"Keyboard"));
            fake->announce();
        }
        if (configured(3)) {
            fake->unplug("usb-1");
            fake->announce();
        }
        configured(5);
        for (int i = 0; i < 2000; ++i)
            fake->queueReport("/dev/hidraw0", {0, 0, 0, 0, 0, 0, 0, 0, 0});
    });
    std::vector<std::string> args{"--hid", "/dev/hidraw0"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = runCompanion(args, out, err, fake);
    devices.join();
    return {status, test::readBack(out), test::readBack(err)};
}

std::size_t countOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(CompanionHid, TheCablesLogGoesToStandardErrorAndReportLinesOnlyWithVerbose)
{
    for (const bool verbose : {false, true}) {
        const test::CompanionOutcome r = runOnCable(verbose ? std::vector<std::string>{"--verbose"}
                                                            : std::vector<std::string>{});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = test::linesOf(r.err);
        EXPECT_EQ(countOf(lines, "valdrin-log: hid: 60 09 00 00 03 00 00 00 00 00 "), 5u) << r.err;
        EXPECT_EQ(countOf(lines, "valdrin-log: hid: READ ERROR: Input/output error (5)"), 1u) << r.err;
        EXPECT_EQ(countOf(lines, "valdrin-log: hid: Arrival of Keyboard"), 1u) << r.err;
        EXPECT_EQ(countOf(lines, "valdrin-log: hid: Removal of Keyboard"), 1u) << r.err;
        // Four reports carried the frame's eleven bytes.
        const auto reportLines = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("valdrin-log: hid: R 00  ", 0) == 0;
        });
        EXPECT_EQ(reportLines, verbose ? 4 : 0) << r.err;
        // The lines the companion wrote before stay as they were.
        EXPECT_EQ(countOf(lines, "USB interface cable is securely connected, please check if the meter is ready."), 1u);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "1 frames, 1 rows, 0 errors");
    }
}

TEST(CompanionHid, VerboseNeedsACable)
{
    const test::CompanionOutcome r = test::runCompanionWith({"--verbose", "--usb", test::kUsbSample});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "valdrin-log: --verbose tells the report lines of a --hid cable; give --hid\n");
}

} // namespace
