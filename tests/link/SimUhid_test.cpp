// valdrin-sim --uhid: the virtual cable's report descriptor read by the link's own
// parser, its events as the kernel takes them, and its conversation with a kernel
// played by the test over a socket pair: nothing before the configuration report,
// then reports that the USB unpacker decodes, the drills, and the messages about a
// uhid node that is missing or may not be written.
#ifdef VALDRIN_HAVE_UHID

#include "link/ConnectionControl.h"
#include "link/HidReportDescriptor.h"
#include "meter/FcommCore.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/UnprivilegedChild.h"
#include "tools/valdrin-sim/ReadingFrames.h"
#include "tools/valdrin-sim/UhidCable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valdrin {
namespace {

using namespace sim;

TEST(SimUhidDescriptor, TheLinkReadsEightByteReportsAndTheConfigurationReportUnnumbered)
{
    const std::vector<uint8_t> d = cableReportDescriptor();
    const HidReportLayout layout = parseReportDescriptor(d.data(), d.size());
    EXPECT_FALSE(layout.numbered);
    // Only 0xFF00 is checked: the whole usage page must be the vendor-defined one.
    EXPECT_EQ(layout.caps.UsagePage, 0xFF00);  // vendor-defined: no input driver takes it
    EXPECT_EQ(layout.caps.Usage, 1);
    // The controller counts the report ID byte in.
    EXPECT_EQ(layout.caps.InputReportByteLength, 1 + kUsbReportDataSize);
    EXPECT_EQ(layout.caps.OutputReportByteLength, 9);
    EXPECT_EQ(layout.caps.FeatureReportByteLength, 10);  // what SetFeatureClick sends
}

TEST(SimUhidEvents, EachEventCarriesItsFields)
{
    const std::vector<uint8_t> d = cableReportDescriptor();
    // A default-built identity must yield this name, bus, vendor and product, and the descriptor
    // must be copied in whole with its size.
    const uhid_event create = createEvent(CableIdentity{}, d);
    EXPECT_EQ(create.type, UHID_CREATE2);
    EXPECT_STREQ(reinterpret_cast<const char*>(create.u.create2.name), "USB to Serial");
    EXPECT_EQ(create.u.create2.bus, BUS_USB);
    EXPECT_EQ(create.u.create2.vendor, 0x1A86u);
    EXPECT_EQ(create.u.create2.product, 0xE008u);
    ASSERT_EQ(create.u.create2.rd_size, d.size());
    EXPECT_EQ(std::vector<uint8_t>(create.u.create2.rd_data, create.u.create2.rd_data + d.size()), d);

    // The input event's size is the number of bytes given, here eight.
    const uhid_event input = inputEvent({0xF2, 0x31, 0x32, 0, 0, 0, 0, 0});
    EXPECT_EQ(input.type, UHID_INPUT2);
    ASSERT_EQ(input.u.input2.size, 8);
    EXPECT_EQ(input.u.input2.data[0], 0xF2);
    EXPECT_EQ(input.u.input2.data[2], 0x32);

    // With error 0 the reply carries the given bytes; with an error, as the next call shows, the
    // bytes are dropped and the size is 0.
    const uhid_event reply = getReportReply(7, 0, {0, 0x60, 0x09});
    EXPECT_EQ(reply.type, UHID_GET_REPORT_REPLY);
    EXPECT_EQ(reply.u.get_report_reply.id, 7u);
    EXPECT_EQ(reply.u.get_report_reply.size, 3);
    EXPECT_EQ(reply.u.get_report_reply.data[1], 0x60);
    const uhid_event refused = getReportReply(8, EIO, {0, 1});
    EXPECT_EQ(refused.u.get_report_reply.err, EIO);
    EXPECT_EQ(refused.u.get_report_reply.size, 0);

    const uhid_event set = setReportReply(9, 0);
    EXPECT_EQ(set.type, UHID_SET_REPORT_REPLY);
    EXPECT_EQ(set.u.set_report_reply.id, 9u);
    EXPECT_EQ(destroyEvent().type, UHID_DESTROY);

    // Upper-case pairs separated by single spaces with no trailing space; a length of 0 gives the
    // empty string.
    const uint8_t bytes[] = {0x00, 0x60, 0x0A, 0xFF};
    EXPECT_EQ(hexBytes(bytes, 4), "00 60 0A FF");
    EXPECT_EQ(hexBytes(bytes, 0), "");
}

// The kernel's side of /dev/uhid, played over a socket pair that keeps each event whole.
class FakeKernel {
public:
    // SOCK_SEQPACKET keeps each written uhid_event one message, so a single read returns one whole
    // event; if socketpair fails both ends stay -1, poll ignores a negative descriptor, and next()
    // waits out its timeout.
    FakeKernel()
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) == 0) {
            kernel_ = pair[0];
            cable_ = pair[1];
        }
    }
    // Closes only the ends that were opened.
    ~FakeKernel()
    {
        for (int fd : {kernel_, cable_})
            if (fd >= 0)
                ::close(fd);
    }
    // Not copyable, so no two objects close the same descriptors.
    FakeKernel(const FakeKernel&) = delete;
    FakeKernel& operator=(const FakeKernel&) = delete;

    int cableFd() const { return cable_; }
    // The next event the cable wrote; type 0xFFFFFFFF when none came in time.
    uhid_event next()
    {
        uhid_event ev;
        std::memset(&ev, 0, sizeof ev);
        ev.type = 0xFFFFFFFF;
        pollfd p{kernel_, POLLIN, 0};
        // Waits up to ten seconds; a timeout, or a read that fails or returns nothing, leaves the
        // 0xFFFFFFFF marker.
        if (::poll(&p, 1, 10000) == 1 && ::read(kernel_, &ev, sizeof ev) <= 0)
            ev.type = 0xFFFFFFFF;
        return ev;
    }
    // A zeroed event carrying only its type, as START and OPEN need.
    void send(uint32_t type)
    {
        uhid_event ev;
        std::memset(&ev, 0, sizeof ev);
        ev.type = type;
        send(ev);
    }
    // The whole struct must go out in one write; a failing ASSERT here returns only from this
    // function, and the calling test then goes on with the failure recorded.
    void send(const uhid_event& ev) { ASSERT_EQ(::write(kernel_, &ev, sizeof ev), static_cast<ssize_t>(sizeof ev)); }
    // Asks for a feature report, as the link does when it reads the cable's configuration.
    void getFeature(uint32_t id)
    {
        uhid_event ev;
        std::memset(&ev, 0, sizeof ev);
        ev.type = UHID_GET_REPORT;
        ev.u.get_report.id = id;
        ev.u.get_report.rtype = UHID_FEATURE_REPORT;
        send(ev);
    }
    // The configuration report as the link hands it over: report number 0 first.
    void configure(uint32_t id)
    {
        // cableFeatureReport has eleven bytes, but only the first ten go into the set report: the
        // report number and nine bytes.
        const std::array<uint8_t, 11> report = cableFeatureReport();
        uhid_event ev;
        std::memset(&ev, 0, sizeof ev);
        ev.type = UHID_SET_REPORT;
        ev.u.set_report.id = id;
        ev.u.set_report.rtype = UHID_FEATURE_REPORT;
        ev.u.set_report.size = 10;
        std::memcpy(ev.u.set_report.data, report.data(), 10);
        send(ev);
    }
    // Plugged in and started; the first reply after the question shows that nothing
    // was sent before the cable was configured.
    void plugAndConfigure(uint32_t id)
    {
        // The cable's first event must be its creation; START and OPEN then follow, as the kernel
        // sends them.
        ASSERT_EQ(next().type, UHID_CREATE2);
        send(UHID_START);
        send(UHID_OPEN);
        // Asked before configuring, so if the cable sent any input report early, it would arrive
        // ahead of this reply and trip the ASSERT below.
        getFeature(id);
        const uhid_event reply = next();
        ASSERT_EQ(reply.type, UHID_GET_REPORT_REPLY) << "an event before the configuration";
        EXPECT_EQ(reply.u.get_report_reply.id, id);
        EXPECT_EQ(reply.u.get_report_reply.size, 10);  // report number, nine bytes not yet set
        // id + 1 tells the set reply apart from the earlier get reply.
        configure(id + 1);
        const uhid_event set = next();
        ASSERT_EQ(set.type, UHID_SET_REPORT_REPLY);
        EXPECT_EQ(set.u.set_report_reply.id, id + 1);
        EXPECT_EQ(set.u.set_report_reply.err, 0);
    }
    // Input reports until another event; that event is returned.
    uhid_event reports(std::vector<std::vector<uint8_t>>& got)
    {
        // Returns the first event that is not an input report, including the timeout marker, so a
        // cable that falls silent ends the loop after ten seconds.
        for (;;) {
            const uhid_event ev = next();
            if (ev.type != UHID_INPUT2)
                return ev;
            const uint8_t* data = ev.u.input2.data;  // a packed member binds no reference
            got.push_back(std::vector<uint8_t>(data, data + ev.u.input2.size));
        }
    }

private:
    int kernel_ = -1, cable_ = -1;
};

// The cable on its own thread; its log lines are read back at the end.
struct CableRun {
    // The cable writes its log lines here from its own thread; lines() reads them back.
    std::FILE* log = std::tmpfile();
    std::atomic<bool> stop{false};
    // The cable calls this to learn whether to stop; setting stop plays the SIGINT or SIGTERM
    // case.
    std::function<bool()> stopRequested = [this] { return stop.load(); };
    std::future<int> status;

    CableRun(FakeKernel& kernel, const CablePlan& plan)
    {
        // The plan is copied into the thread; kernel and this are captured by reference, so both
        // must outlive the thread, which the destructor waits for.
        status = std::async(std::launch::async, [&kernel, plan, this] {
            return runUhidCable(kernel.cableFd(), plan, stopRequested, log);
        });
    }
    // Stops the cable and waits for its thread before closing the log the thread writes to;
    // closing first would leave it writing to a closed stream.
    ~CableRun()
    {
        stop = true;
        if (status.valid())
            status.wait();
        std::fclose(log);
    }
    std::string lines()
    {
        // Rewinds first, since writing left the position at the end of the log.
        std::rewind(log);
        std::string text;
        char buffer[1024];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, log)) > 0;)
            text.append(buffer, n);
        return text;
    }
};

// The plan shared by the cable tests: Zentor frames cut into cable ticks, rate 200 and zero
// linger; each test changes loop, unplugAfter, replugAfterMs or idle on its own copy.
CablePlan zentorPlan(const std::vector<std::string>& readings)
{
    std::vector<std::vector<uint8_t>> frames;
    for (const std::string& r : readings)
        frames.push_back(readingFrame(Family::Zentor, r));
    CablePlan plan;
    plan.ticks = cableTicks(frames);
    plan.rate = 200;
    plan.linger = std::chrono::milliseconds(0);
    return plan;
}

// The values the USB unpacker decodes from the reports.
std::vector<std::string> decoded(const std::vector<std::vector<uint8_t>>& reports)
{
    // A fresh core for each call, so reports from two plug-ins are decoded apart.
    test::CoreFixture f;
    struct Values final : FrameObserver {
        std::vector<std::string> got;
        void frameDecoded(const FcommCore& core, const FrameReport&) override
        {
            got.push_back(core.shared().ReadingValue + " " + core.shared().ReadingUnit);
        }
    } values;
    f.core.setObserver(&values);
    // Each report goes in with leading byte 0 and its full length.
    for (const auto& r : reports)
        f.core.UsbZentorData(0, r.data(), static_cast<uint16_t>(r.size()));
    return values.got;
}

// The log line written once the cable is configured: ten bytes, the same count as the set report
// that configure() sends.
const char kConfigured[] = "valdrin-sim: feature report: 00 60 09 00 00 03 00 00 00 00\n";

TEST(SimUhidCable, SendsNothingBeforeItsConfigurationThenFramesTheUnpackerDecodes)
{
    FakeKernel kernel;
    CableRun cable(kernel, zentorPlan({"1.2345 V DC AUTO", "-0.0123 V DC AUTO"}));
    kernel.plugAndConfigure(7);
    std::vector<std::vector<uint8_t>> got;
    // With loop off, the cable must unplug itself after its last frame.
    const uhid_event last = kernel.reports(got);
    EXPECT_EQ(last.type, UHID_DESTROY);
    for (const auto& r : got)
        EXPECT_EQ(r.size(), kCableInputBytes);
    EXPECT_EQ(decoded(got), (std::vector<std::string>{"1.2345 V", "-0.0123 V"}));
    EXPECT_EQ(cable.status.get(), 0);
    // The log shows the plug-in, the configuration and the unplugging, in that order and nothing
    // else.
    EXPECT_EQ(cable.lines(),
              std::string("valdrin-sim: cable plugged in\n") + kConfigured + "valdrin-sim: cable unplugged\n");
}

TEST(SimUhidCable, AnswersTheConfigurationItWasGivenAndRefusesToGiveAnOutputReport)
{
    FakeKernel kernel;
    CablePlan plan = zentorPlan({"1.2345 V DC AUTO"});
    // Looping keeps the cable sending, so only a stop request ends this run.
    plan.loop = true;
    CableRun cable(kernel, plan);
    kernel.plugAndConfigure(1);
    // The get request is asked while reports are still coming, so reports() collects them and
    // returns the reply.
    kernel.getFeature(3);
    uhid_event ev;
    std::vector<std::vector<uint8_t>> got;
    ev = kernel.reports(got);
    ASSERT_EQ(ev.type, UHID_GET_REPORT_REPLY);
    const std::array<uint8_t, 11> sent = cableFeatureReport();
    // The reply must repeat the ten configured bytes exactly.
    EXPECT_EQ(std::vector<uint8_t>(ev.u.get_report_reply.data, ev.u.get_report_reply.data + ev.u.get_report_reply.size),
              std::vector<uint8_t>(sent.begin(), sent.begin() + 10));

    std::memset(&ev, 0, sizeof ev);
    ev.type = UHID_GET_REPORT;
    ev.u.get_report.id = 4;
    // Asking for an output report must be refused with EIO and the request's id.
    ev.u.get_report.rtype = UHID_OUTPUT_REPORT;
    kernel.send(ev);
    ev = kernel.reports(got);
    ASSERT_EQ(ev.type, UHID_GET_REPORT_REPLY);
    EXPECT_EQ(ev.u.get_report_reply.id, 4u);
    EXPECT_EQ(ev.u.get_report_reply.err, EIO);

    // SIGINT or SIGTERM: the device goes cleanly.
    cable.stop = true;
    EXPECT_EQ(kernel.reports(got).type, UHID_DESTROY);
    EXPECT_EQ(cable.status.get(), 0);
}

// The drills: unplugged after N frames, back unconfigured after a pause; a silent meter.
TEST(SimUhidCable, UnplugsAfterTheFramesAndComesBackWaitingForItsConfiguration)
{
    FakeKernel kernel;
    CablePlan plan = zentorPlan({"1.2345 V DC AUTO", "2.3456 V DC AUTO"});
    // Unplugged after one frame and plugged again without a pause, the second frame goes to the
    // second plug-in.
    plan.unplugAfter = 1;
    plan.replugAfterMs = 0;
    CableRun cable(kernel, plan);
    kernel.plugAndConfigure(1);
    std::vector<std::vector<uint8_t>> first, second;
    ASSERT_EQ(kernel.reports(first).type, UHID_DESTROY);
    kernel.plugAndConfigure(3);  // CREATE2 again, and silent until configured
    ASSERT_EQ(kernel.reports(second).type, UHID_DESTROY);
    EXPECT_EQ(decoded(first), (std::vector<std::string>{"1.2345 V"}));
    EXPECT_EQ(decoded(second), (std::vector<std::string>{"2.3456 V"}));
    EXPECT_EQ(cable.status.get(), 0);
    const std::string plugged = std::string("valdrin-sim: cable plugged in\n") + kConfigured;
    // Each plug-in logs its own plugged-in, configuration and unplugged lines.
    EXPECT_EQ(cable.lines(), plugged + "valdrin-sim: cable unplugged\n" + plugged + "valdrin-sim: cable unplugged\n");
}

TEST(SimUhidCable, IdleSendsOnlyReportsWithoutMeterBytes)
{
    FakeKernel kernel;
    CablePlan plan = zentorPlan({"1.2345 V DC AUTO"});
    // Idle with unplugAfter 5: five reports of all zeros, then the unplugging, and none of the
    // reading's bytes.
    plan.idle = true;
    plan.unplugAfter = 5;
    CableRun cable(kernel, plan);
    kernel.plugAndConfigure(1);
    std::vector<std::vector<uint8_t>> got;
    ASSERT_EQ(kernel.reports(got).type, UHID_DESTROY);
    EXPECT_EQ(got, std::vector<std::vector<uint8_t>>(5, std::vector<uint8_t>(kCableInputBytes, 0)));
    EXPECT_EQ(cable.status.get(), 0);
}

// The node: missing (a kernel without uhid), or there but not writable for this user.
TEST(SimUhidNode, MissingOrUnwritableIsOneLineWithTheReasonAndStatusTwo)
{
    // A node path that does not exist must give the missing-uhid message and status 2.
    const std::string missing = "/dev/valdrin-no-such-uhid";
    const std::string out = test::commandOutput(VALDRIN_SIM " --uhid --uhid-node " + missing + " 2>&1; echo status $?");
    EXPECT_EQ(out, "valdrin-sim: " + missing + " is missing: this kernel has no uhid (try: sudo modprobe uhid)\nstatus 2\n");

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("valdrin-uhid-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string node = (folder / "uhid").string();
    // A one-byte file with mode 0400; root would open it for writing regardless of the mode, so
    // the open is tried in an unprivileged child.
    std::ofstream(node).put('\0');
    ::chmod(node.c_str(), 0400);
    // The child returns an empty string when the open fails with exactly the expected message, and
    // a description of what went wrong otherwise.
    const testing::ChildOutcome child = testing::runUnprivileged(folder, [&node]() -> std::string {
        std::string error;
        const int fd = openUhidNode(node, error);
        if (fd >= 0)
            return "a read-only node was opened for writing";
        const std::string expected = node + " is not writable: Permission denied (run as root or give yourself access to "
                                     + node + ")";
        return error == expected ? "" : "message: " + error;
    });
    // The folder is removed before any skip, so a skipped run leaves nothing behind.
    std::filesystem::remove_all(folder);
    // When no unprivileged child could be run, the test is skipped with its reason rather than
    // failed.
    if (!child.ran)
        GTEST_SKIP() << child.why;
    EXPECT_EQ(child.why, "");
}

} // namespace
} // namespace valdrin

#endif // VALDRIN_HAVE_UHID
