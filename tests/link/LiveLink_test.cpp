// The companion's live reading: the connection handlers driven as the window's
// buttons would drive them, on a pseudo-terminal and on a fake HID system, until
// the test's stop holds.
#include "tests/support/LineFrames.h"
#include "link/LiveLink.h"
#include "link/SerialDrv.h"

#include "tests/support/FakeHidSystem.h"
#include "tests/support/Pty.h"
#include "meter/FrameEncoding.h"
#include "tests/support/CoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

namespace valdrin {
namespace {

using test::FakeDevice;
using test::FakeHidSystem;
using test::hidDevice;

// The exact single information message the watchdog test expects when a HID run ends after only
// idle reports; it is compared as the whole list, so any other information message fails that
// test.
const char kMeterNotReady[] = "USB interface cable is securely connected, please check if the meter is ready.";

// Stops when done() holds, and ends a run gone wrong after a bound, so that a
// fault fails the test instead of hanging it; boundReached tells which.
struct Stop {
    // Checked first on every call, so tests can act from inside the run's loop (write to the
    // terminal, plug or queue devices) and then report whether they are done.
    std::function<bool()> done;
    // A default member initializer, evaluated when each test builds its Stop, so every run gets
    // its own 20-second limit from that moment.
    std::chrono::steady_clock::time_point bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool boundReached = false;

    // The returned lambda captures this, so the Stop must outlive the run it is handed to. Each
    // test keeps its Stop as a local that lives past the runLive call.
    std::function<bool()> operator()()
    {
        return [this] {
            if (done())
                return true;
            // Overwritten on each call that is not done, so after the run it tells only whether
            // the last check ended on the time limit.
            boundReached = std::chrono::steady_clock::now() > bound;
            return boundReached;
        };
    }
};

TEST(LiveLink, PortDecodesWhatTheMeterWritesAndIsLetGoAtTheEnd)
{
    test::Pty pty;
    test::CoreFixture f;
    const Bytes stream = test::lineFrames({"123451121", "223451121"});
    bool written = false;
    Stop stop{[&] {
        if (!written) {
            pty.write(stream);  // the port is open once the loop runs: opening purges
            written = true;
        }
        // Both frames decoded ends the run. The second frame, "223451121", is the one whose
        // reading 2.2345 the shared state holds afterwards.
        return f.core.framesDecoded() == 2;
    }};
    std::ostringstream err;
    EXPECT_EQ(runLivePort(pty.slavePath(), f.core, stop(), err), 0);
    EXPECT_FALSE(stop.boundReached);
    EXPECT_EQ(f.core.shared().ReadingValue, "2.2345");
    EXPECT_EQ(f.core.table().size(), 2u);
    EXPECT_EQ(err.str(), "");

    // A second driver can open the same slave only if the run closed its own: while one driver
    // holds a port, another open fails.
    LoopPollTimer timer;
    TSerialPortDriver again(timer);
    again.SetComPortDevice(pty.slavePath());
    EXPECT_TRUE(again.OpenComPort()) << "the run's end released the port";
}

TEST(LiveLink, DevicesThatCannotBeReadExitTwoWithTheReason)
{
    // Plugged at /dev/hidraw5 but marked unreadable, this device gives the Permission denied case
    // with the udev advice; /dev/hidraw9 is never plugged, which gives the "not a HID device
    // present" case.
    FakeDevice locked = hidDevice("5");
    locked.readWrite = false;
    const struct {
        bool hid;
        std::string path;
        std::string err;
    } cases[] = {
        {false, "/dev/valdrin-no-such-port", "Could not open /dev/valdrin-no-such-port: No such file or directory\n"},
        {true, "/dev/hidraw9", "Could not open /dev/hidraw9: not a HID device present\n"},
        {true, "/dev/hidraw5",
         "Could not open /dev/hidraw5: Permission denied (the udev rule in packaging/ grants the logged-in user "
         "access to the cable)\n"},
    };
    for (const auto& c : cases) {
        auto fake = std::make_shared<FakeHidSystem>();
        fake->plug(hidDevice("0"));
        fake->plug(locked);
        test::CoreFixture f;
        std::ostringstream err;
        // True on every call, so a run that got past opening would end at once with 0; status 2
        // therefore shows that opening failed.
        const auto never = [] { return true; };
        // The serial cases ignore the fake HID system; it only backs the HID paths.
        const int status = c.hid ? runLiveHid(c.path, f.core, false, never, err, fake)
                                 : runLivePort(c.path, f.core, never, err);
        EXPECT_EQ(status, 2) << c.path;
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST(LiveLink, HidReadsTheDeviceAtItsPathNotThePlainCable)
{
    auto fake = std::make_shared<FakeHidSystem>();
    fake->plug(hidDevice("0"));
    fake->plug(hidDevice("1", u"Bench cable"));
    // The two cables carry different frames, so the final reading 2.2345 against 9.9999 would show
    // which path was read.
    fake->queueMeterBytes("/dev/hidraw0", encodeLineFrame("999991121"), 3);
    fake->queueMeterBytes("/dev/hidraw1", encodeLineFrame("123451121"), 3);
    test::CoreFixture f;
    Stop stop{[&] { return f.core.framesDecoded() == 1; }};
    std::ostringstream err;
    EXPECT_EQ(runLiveHid("/dev/hidraw1", f.core, false, stop(), err, fake), 0);
    EXPECT_FALSE(stop.boundReached);
    EXPECT_EQ(f.core.shared().ReadingValue, "1.2345");
    ASSERT_EQ(fake->features().size(), 1u) << "the cable is configured once";
    // The exact ten bytes of the one feature report that configures the cable, compared whole
    // rather than field by field.
    EXPECT_EQ(fake->features()[0], (std::vector<uint8_t>{0x00, 0x60, 0x09, 0, 0, 0x03, 0, 0, 0, 0}));
    EXPECT_EQ(err.str(), "");
}

TEST(LiveLink, HidTeskarConfiguresTheCableAndReadsTeskarFrames)
{
    auto fake = std::make_shared<FakeHidSystem>();
    fake->plug(hidDevice("0"));
    // A Zentor frame first: the Teskar unpacker must pass it by.
    fake->queueMeterBytes("/dev/hidraw0", encodeLineFrame("123451121"), 3);
    fake->queueMeterBytes("/dev/hidraw0", encodeTeskarFrame(test::TeskarFrame().digits("1234").nibbles()), 3);
    CoreOptions teskar;
    // Both this switch and the true passed to runLiveHid are set, so the core and the link agree
    // on the Teskar family.
    teskar.switches.IFTeskar = true;  // as the companion's --family teskar sets it
    test::CoreFixture f(teskar);
    // Two frames are queued but only one must decode: the Zentor frame queued first is skipped by
    // the Teskar unpacker.
    Stop stop{[&] { return f.core.framesDecoded() == 1; }};
    std::ostringstream err;
    EXPECT_EQ(runLiveHid("/dev/hidraw0", f.core, true, stop(), err, fake), 0);
    EXPECT_FALSE(stop.boundReached);
    // substr(1) drops the first character of the digits, so only the four encoded digits "1234"
    // are compared.
    EXPECT_EQ(f.digits().substr(1), "1234");
    EXPECT_EQ(fake->features().size(), 1u);
}

TEST(LiveLink, AChangeOfTheDeviceSetDoesNotEndHidReading)
{
    auto fake = std::make_shared<FakeHidSystem>();
    fake->plug(hidDevice("0"));
    fake->queueMeterBytes("/dev/hidraw0", encodeLineFrame("123451121"), 3);
    test::CoreFixture f;
    int phase = 0;
    Stop stop{[&] {
        if (phase == 0 && f.core.framesDecoded() == 1) {
            // Plugging a second device and announcing it changes the device set while hidraw0 is
            // being read.
            fake->plug(hidDevice("1", u"Keyboard"));
            fake->announce();
            phase = 1;
        } else if (phase == 1
                   && std::count(f.core.history().begin(), f.core.history().end(), "Arrival of Keyboard")) {
            // Taken: the rebuilt list has detached the handler. Only a second
            // press reads this frame.
            fake->queueMeterBytes("/dev/hidraw0", encodeLineFrame("223451121"), 3);
            // Moving to phase 2 keeps the second frame from being queued again on later calls of
            // the stop.
            phase = 2;
        }
        return f.core.framesDecoded() == 2;
    }};
    std::ostringstream err;
    EXPECT_EQ(runLiveHid("/dev/hidraw0", f.core, false, stop(), err, fake), 0);
    EXPECT_FALSE(stop.boundReached) << "phase " << phase;
    EXPECT_EQ(f.core.shared().ReadingValue, "2.2345");
}

TEST(LiveLink, OnlyIdleReportsEndTheHidRunAtTheWatchdog)
{
    auto fake = std::make_shared<FakeHidSystem>();
    fake->plug(hidDevice("0"));
    // Nine zero bytes per report, queued 1900 times, and no meter frame at all.
    for (int i = 0; i < 1900; ++i)
        fake->queueReport("/dev/hidraw0", std::vector<uint8_t>(9, 0));
    test::CoreFixture f;
    // The stop never holds, so only the run itself can end; boundReached staying false shows it
    // ended before the 20 seconds.
    Stop stop{[] { return false; }};
    std::ostringstream err;
    EXPECT_EQ(runLiveHid("/dev/hidraw0", f.core, false, stop(), err, fake), 0);
    EXPECT_FALSE(stop.boundReached) << "the watchdog ends the run";
    EXPECT_EQ(f.messages.texts("information"), std::vector<std::string>{kMeterNotReady});
}

// With reconnect a cable that goes away is pressed again once the list holds it: the
// watchdog's end of an idle cable, tried again a second later, and a cable pulled out
// and plugged in again, tried at its arrival (the next timed try is an hour away).
TEST(LiveLink, WithReconnectAHidCableThatWentAwayIsPressedAgainWhenItIsBack)
{
    const struct {
        std::string reason;
        std::function<void(FakeHidSystem&)> goAway, comeBack;
        // The period after which a failed cable is tried again. An hour in the removed case, so
        // only the cable's arrival can bring it back within the test.
        std::chrono::milliseconds retryPeriod;
    } cases[] = {
        {"the cable sent only idle reports",
         [](FakeHidSystem& fake) {
             for (int i = 0; i < 1900; ++i)
                 fake.queueReport("/dev/hidraw0", std::vector<uint8_t>(9, 0));
         },
         [](FakeHidSystem&) {}, std::chrono::seconds(1)},
        {"removed",
         [](FakeHidSystem& fake) {
             fake.unplug("usb-0");
             fake.announce();
         },
         [](FakeHidSystem& fake) {
             fake.plug(hidDevice("0"));
             fake.announce();
         },
         std::chrono::hours(1)},
    };
    for (const auto& c : cases) {
        auto fake = std::make_shared<FakeHidSystem>();
        fake->plug(hidDevice("0"));
        fake->queueMeterBytes("/dev/hidraw0", encodeLineFrame("123451121"), 3);
        test::CoreFixture f;
        std::vector<std::string> told;
        // The first hook records why the cable went away and the second records its return; told
        // therefore holds one entry after going away and two after coming back.
        LiveReconnect hooks{[&](const std::string& reason) { told.push_back("away: " + reason); },
                            [&] { told.push_back("back"); }, c.retryPeriod};
        bool gone = false, returned = false;
        Stop stop{[&] {
            if (!gone && f.core.framesDecoded() == 1) {
                c.goAway(*fake);
                gone = true;
            } else if (!returned && told.size() == 1) {
                c.comeBack(*fake);
                fake->queueMeterBytes("/dev/hidraw0", encodeLineFrame("223451121"), 3);
                returned = true;
            }
            return f.core.framesDecoded() == 2;
        }};
        std::ostringstream err;
        // The empty braces pass no tap; hooks is the last argument.
        EXPECT_EQ(runLiveHid("/dev/hidraw0", f.core, false, stop(), err, fake, {}, hooks), 0) << c.reason;
        EXPECT_FALSE(stop.boundReached) << c.reason;
        // Exactly one away and one back, in that order, with the case's reason text.
        EXPECT_EQ(told, (std::vector<std::string>{"away: " + c.reason, "back"}));
        EXPECT_EQ(f.core.shared().ReadingValue, "2.2345") << c.reason;
        EXPECT_EQ(err.str(), "");
    }
}

} // namespace
} // namespace valdrin
