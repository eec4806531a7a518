// The tap of a live run: what the port or the cable delivers is told before the
// core takes it, whole and in order, so that a capture replays to the same frames;
// the core sees the same as without a tap, also after a change of the device set.
#include "link/LiveLink.h"

#include "meter/FrameEncoding.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/FakeHidSystem.h"
#include "tests/support/LineFrames.h"
#include "tests/support/Pty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

namespace valdrin {
namespace {

using test::FakeHidSystem;
using test::hidDevice;

// The test's stop, with a bound so that a fault fails instead of hanging.
std::function<bool()> until(std::function<bool()> done, bool& boundReached)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    return [done, bound, &boundReached] {
        if (done())
            return true;
        boundReached = std::chrono::steady_clock::now() > bound;
        return boundReached;
    };
}

struct Report {
    uint8_t id;
    std::vector<uint8_t> data;
};

TEST(LiveTap, ThePortsBytesAreToldAsTheCoreTakesThem)
{
    test::Pty pty;
    test::CoreFixture f;
    const Bytes stream = test::lineFrames({"123451121", "223451121"});
    Bytes tapped;
    LiveTap tap;
    tap.bytes = [&](const uint8_t* data, std::size_t size) {
        EXPECT_EQ(f.core.framesDecoded(), 0u) << "told before the core takes them";
        tapped.insert(tapped.end(), data, data + size);
    };
    bool written = false, boundReached = false;
    const auto stop = until(
        [&] {
            if (!written) {
                pty.write(stream);
                written = true;
            }
            return f.core.framesDecoded() == 2;
        },
        boundReached);
    std::ostringstream err;
    EXPECT_EQ(runLivePort(pty.slavePath(), f.core, stop, err, tap), 0);
    EXPECT_FALSE(boundReached);
    EXPECT_EQ(tapped, stream);
    EXPECT_EQ(f.core.shared().ReadingValue, "2.2345");
}

TEST(LiveTap, TheCablesReportsReplayToTheSameFramesAlsoAfterTheDeviceSetChanged)
{
    auto fake = std::make_shared<FakeHidSystem>();
    fake->plug(hidDevice("0"));
    fake->queueMeterBytes("/dev/hidraw0", encodeLineFrame("123451121"), 3);
    test::CoreFixture f;
    std::vector<Report> reports;
    LiveTap tap;
    tap.report = [&](uint8_t id, const uint8_t* data, uint16_t size) {
        reports.push_back({id, std::vector<uint8_t>(data, data + size)});
    };
    int phase = 0;
    bool boundReached = false;
    const auto stop = until(
        [&] {
            if (phase == 0 && f.core.framesDecoded() == 1) {
                fake->plug(hidDevice("1", u"Keyboard"));
                fake->announce();
                phase = 1;
            } else if (phase == 1 &&
                       std::count(f.core.history().begin(), f.core.history().end(), "Arrival of Keyboard")) {
                fake->queueMeterBytes("/dev/hidraw0", encodeLineFrame("223451121"), 3);
                phase = 2;
            }
            return f.core.framesDecoded() == 2;
        },
        boundReached);
    std::ostringstream err;
    EXPECT_EQ(runLiveHid("/dev/hidraw0", f.core, false, stop, err, fake, tap), 0);
    EXPECT_FALSE(boundReached) << "phase " << phase;

    test::CoreFixture replay;
    for (const Report& r : reports)
        replay.usbReport(r.data, false, r.id);
    EXPECT_EQ(replay.core.framesDecoded(), 2u);
    EXPECT_EQ(replay.core.shared().ReadingValue, f.core.shared().ReadingValue);
    EXPECT_EQ(replay.core.table().size(), f.core.table().size());
}

} // namespace
} // namespace valdrin
