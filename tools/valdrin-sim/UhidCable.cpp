/*
 * Runs a virtual HID device over the kernel's uhid interface. UhidCable writes a create event and
 * then loops, answering kernel requests. Once a feature report has configured it, it sends one
 * tick of input reports per period until the plan is done, stop() holds or a write fails.
 * cableTicks and cableTicksOfReports build the tick lists a CablePlan carries, and openUhidNode
 * opens the node with a message for the common failures. The methods share status_: a refused
 * write sets it to 2, which makes serveUntil return false and ends run.
 */
#include "tools/valdrin-sim/UhidCable.h"

#include "meter/FrameEncoding.h"
#include "tools/valdrin-sim/ReadingFrames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace valdrin::sim {

// Each meter frame becomes one tick made of the data of every report encodeUsbFrame yields for it.
std::vector<CableTick> cableTicks(const std::vector<std::vector<uint8_t>>& meterFrames)
{
    std::vector<CableTick> ticks;
    for (const auto& frame : meterFrames) {
        CableTick tick;
        for (const UsbReport& report : encodeUsbFrame(frame))
            tick.push_back(report.data);
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

// The leading report ID is dropped, since ticks carry data bytes only; empty reports give no tick.
std::vector<CableTick> cableTicksOfReports(const std::vector<std::vector<uint8_t>>& reports)
{
    std::vector<CableTick> ticks;
    for (const auto& report : reports)
        if (!report.empty())
            ticks.push_back({std::vector<uint8_t>(report.begin() + 1, report.end())});
    return ticks;
}

int openUhidNode(const std::string& path, std::string& error)
{
    // O_CLOEXEC keeps the descriptor from being inherited across exec.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    const int code = errno;
    if (code == ENOENT)
        error = path + " is missing: this kernel has no uhid (try: sudo modprobe uhid)";
    else if (code == EACCES || code == EPERM || code == EROFS)
        error = path + " is not writable: " + std::strerror(code)
                + " (run as root or give yourself access to " + path + ")";
    else
        error = "cannot open " + path + ": " + std::strerror(code);
    return -1;
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kSlice{100};  // how soon a stop request is seen

class UhidCable {
public:
    // plan and stop are held by reference and must outlive the cable; a rate of 20 gives a 50 ms
    // period.
    UhidCable(int fd, const CablePlan& plan, const std::function<bool()>& stop, std::FILE* log)
        : fd_(fd)
        , plan_(plan)
        , stop_(stop)
        , log_(log)
        , period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / plan.rate)))
    {
    }

    int run()
    {
        if (!plug())
            return 2;
        // Before configuration the loop only answers requests in 100 ms slices; after it, it waits
        // until the next tick is due.
        while (serveUntil(configured_ ? due_ : Clock::now() + kSlice)) {
            // serveUntil also returns after a single event, so the time is checked again before
            // sending.
            if (!configured_ || Clock::now() < due_)
                continue;
            if (!sendTick())
                break;
            // due_ advances by the period from its old value rather than from now, so a late tick
            // is made up at once instead of shifting the ticks after it.
            due_ += period_;
            ++sent_;
            if (sequenceDone()) {
                // The receiver takes the last reports before the cable goes.
                const Clock::time_point end = Clock::now() + plan_.linger;
                while (Clock::now() < end && serveUntil(end)) {
                }
                break;
            }
            // Counted after the increment, so unplugAfter 3 unplugs after the third tick; sent_
            // carries over, and the replugged cable waits for a new feature report.
            if (plan_.unplugAfter && sent_ == *plan_.unplugAfter && !unplugAndReplug())
                return status_;
        }
        unplug();
        return status_;
    }

private:
    // Retries only on EINTR; any other failure is logged and sets status_ to 2.
    bool write(const uhid_event& ev, const char* what)
    {
        for (;;) {
            if (::write(fd_, &ev, sizeof ev) >= 0)
                return true;
            if (errno != EINTR)
                break;
        }
        say(std::string("the uhid node refused ") + what + ": " + std::strerror(errno));
        status_ = 2;
        return false;
    }

    void say(const std::string& line)
    {
        std::fprintf(log_, "valdrin-sim: %s\n", line.c_str());
        std::fflush(log_);
    }

    bool plug()
    {
        if (!write(createEvent(plan_.identity, cableReportDescriptor()), "the cable"))
            return false;
        plugged_ = true;
        configured_ = false;
        // The report number byte plus zeroed feature bytes, which is what a feature read returns
        // until a set arrives.
        lastFeature_.assign(1 + kCableFeatureBytes, 0);
        say("cable plugged in");
        return true;
    }

    void unplug()
    {
        // The plugged_ guard lets run's closing unplug follow unplugAndReplug without a second
        // destroy; a failed destroy is not logged and leaves status_ alone.
        if (!plugged_)
            return;
        plugged_ = false;
        configured_ = false;
        // A node that went away has taken the device with it.
        const uhid_event destroy = destroyEvent();
        if (::write(fd_, &destroy, sizeof destroy) < 0)
            return;
        say("cable unplugged");
    }

    // After the ticks the plan allows: gone, and back after the pause if asked.
    bool unplugAndReplug()
    {
        unplug();
        if (!plan_.replugAfterMs)
            return false;
        const Clock::time_point back = Clock::now() + std::chrono::milliseconds(*plan_.replugAfterMs);
        // Sleeps in slices of at most 100 ms so that stop() is seen during the pause.
        while (Clock::now() < back) {
            if (stop_())
                return false;
            std::this_thread::sleep_for(std::min<Clock::duration>(back - Clock::now(), kSlice));
        }
        return !stop_() && plug();
    }

    bool sequenceDone() const
    {
        if (plan_.idle || plan_.loop)
            return false;
        // A repeat below 1 counts as 1: three ticks repeated twice are done after six.
        const std::size_t total = plan_.ticks.size() * static_cast<std::size_t>(std::max(plan_.repeat, 1));
        return static_cast<std::size_t>(sent_) >= total;
    }

    bool sendTick()
    {
        // With no ticks at all the plan sends one zeroed input report, and unless loop is set
        // sequenceDone holds after that first one.
        if (plan_.idle || plan_.ticks.empty())
            return write(inputEvent(std::vector<uint8_t>(kCableInputBytes, 0)), "an input report");
        const std::size_t repeat = static_cast<std::size_t>(std::max(plan_.repeat, 1));
        // With repeat 2, sent_ 5 picks tick 5/2 = 2 of three; the modulo wraps the sequence when
        // loop keeps it going.
        const CableTick& tick = plan_.ticks[(static_cast<std::size_t>(sent_) / repeat) % plan_.ticks.size()];
        for (const auto& report : tick)
            if (!write(inputEvent(report), "an input report"))
                return false;
        return true;
    }

    // Answers the kernel until the deadline or after one event, whichever comes first;
    // false once stop() holds or the node is gone.
    bool serveUntil(Clock::time_point deadline)
    {
        for (;;) {
            if (stop_() || status_ != 0)
                return false;
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
                return true;
            // Rounding up keeps a sub-millisecond wait from becoming a zero-timeout poll that
            // spins.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::min<Clock::duration>(deadline - now, kSlice));
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(wait.count()));
            // An interrupted poll counts as a timeout and the loop goes on.
            if (ready < 0 && errno != EINTR)
                return false;
            if (ready <= 0)
                continue;
            // Without POLLIN, e.g. on a hangup alone, the result is false and run stops.
            return (p.revents & POLLIN) != 0 && takeEvent();
        }
    }

    bool takeEvent()
    {
        uhid_event ev;
        std::memset(&ev, 0, sizeof ev);
        const ssize_t n = ::read(fd_, &ev, sizeof ev);
        // An interrupted or empty read is not an error; a read of 0 bytes means the node has
        // closed.
        if (n < 0)
            return errno == EINTR || errno == EAGAIN;
        if (n == 0)
            return false;
        switch (ev.type) {
        case UHID_OUTPUT:
            say("output report: " + hexBytes(ev.u.output.data, std::min<std::size_t>(ev.u.output.size, UHID_DATA_MAX)));
            return true;
        case UHID_GET_REPORT: return answerGet(ev.u.get_report);
        case UHID_SET_REPORT: return answerSet(ev.u.set_report);
        default: return true;  // start, stop, open, close: the cable streams regardless
        }
    }

    // What the requester reads begins with the report number.
    bool answerGet(const uhid_get_report_req& request)
    {
        switch (request.rtype) {
        // Returns the last feature data as it was set, including its leading report number byte.
        case UHID_FEATURE_REPORT: return write(getReportReply(request.id, 0, lastFeature_), "a report");
        case UHID_INPUT_REPORT: {
            // An input read gets zeroed data behind the requested report number.
            std::vector<uint8_t> idle(1 + kCableInputBytes, 0);
            idle[0] = request.rnum;
            return write(getReportReply(request.id, 0, idle), "a report");
        }
        default: return write(getReportReply(request.id, EIO, {}), "a report");
        }
    }

    // The data begins with the report number (0: the cable numbers none), as the
    // link handed the report over.
    bool answerSet(const uhid_set_report_req& request)
    {
        const std::size_t size = std::min<std::size_t>(request.size, UHID_DATA_MAX);
        if (request.rtype == UHID_FEATURE_REPORT) {
            say("feature report: " + hexBytes(request.data, size));
            lastFeature_.assign(request.data, request.data + size);
            // The meter goes on at its pace: its next frame reaches the cable a
            // period after the settings, by which time the link's reader (started
            // after it configures the cable) is there to take it.
            if (!configured_) {
                // Only the first feature report starts the schedule; later ones leave due_ as it
                // is.
                configured_ = true;
                due_ = Clock::now() + period_;
            }
        } else if (request.rtype == UHID_OUTPUT_REPORT) {
            say("output report: " + hexBytes(request.data, size));
        } else {
            // Other report types get EIO and return here, so only feature and output sets reach
            // the success reply below.
            return write(setReportReply(request.id, EIO), "a report");
        }
        return write(setReportReply(request.id, 0), "a report");
    }

    int fd_;
    const CablePlan& plan_;
    const std::function<bool()>& stop_;
    std::FILE* log_;
    Clock::duration period_;
    Clock::time_point due_{};
    bool plugged_ = false;
    bool configured_ = false;
    // Counts ticks over the cable's whole life, across unplugging and replugging.
    long sent_ = 0;
    int status_ = 0;
    std::vector<uint8_t> lastFeature_;
};

} // namespace

int runUhidCable(int fd, const CablePlan& plan, const std::function<bool()>& stop, std::FILE* log)
{
    // Each call builds a fresh cable, so no state carries over between runs.
    return UhidCable(fd, plan, stop, log).run();
}

} // namespace valdrin::sim
