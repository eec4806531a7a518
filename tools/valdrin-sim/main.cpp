// valdrin-sim: a meter on a wire. Writes frames of one family at the meter's pace
// to a pseudo-terminal it creates, to a serial device or to a file, or writes USB
// report lines for valdrin-log --usb; or plugs in a virtual USB cable (--uhid); or
// plays back a capture of valdrin-log.
#include "tools/valdrin-sim/DemoSequence.h"
#include "tools/valdrin-sim/ReadingFrames.h"
#include "tools/valdrin-sim/Replay.h"
#include "tools/valdrin-sim/SimOutput.h"
#ifdef VALDRIN_HAVE_UHID
#include "tools/valdrin-sim/UhidCable.h"
#endif

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace valdrin;
using namespace valdrin::sim;

const char kUsage[] =
    "usage: valdrin-sim [options] [READING...]\n"
    "  --family zentor|teskar|brevast   frame family (default zentor)\n"
    "  --pty                create a pseudo-terminal, print its path as the first line\n"
    "  --device PATH        write to a serial device (2400 8N1)\n"
    "  --output FILE        write to a file, - for standard output (the default)\n"
    "  --usb                write USB report lines (hex pairs, report ID first) instead of bytes\n"
    "  --rate HZ            frames per second (default 20)\n"
    "  --fast               as fast as the receiver takes them\n"
    "  --repeat N           send each reading N times (default 1)\n"
    "  --loop               repeat the sequence until interrupted\n"
    "  --wait               with --pty: start when the pseudo-terminal is opened\n"
    "  --hold               with --pty: keep it open after the last frame until interrupted\n"
    "  --replay FILE        play back a capture of valdrin-log --capture instead of readings:\n"
    "                       the port's bytes a frame a tick (up to each line feed, or 14 bytes),\n"
    "                       with --usb or --uhid its report lines one a tick\n"
    "  --uhid               plug in a virtual USB cable \"USB to Serial\" through the kernel's uhid\n"
    "                       (/dev/uhid, Linux): the window's \"USB Connect\" or valdrin-log --hid\n"
    "                       reads it. Like the real cable it sends nothing until it has been given\n"
    "                       its line settings (the configuration report the link sends first);\n"
    "                       then the frames of --usb as input reports, at the meter's pace.\n"
    "                       Standard error tells \"valdrin-sim: cable plugged in\", \"... cable\n"
    "                       unplugged\" and each feature report received, e.g. \"valdrin-sim:\n"
    "                       feature report: 00 60 09 00 00 03 00 00 00 00\" (report number first)\n"
    "  --uhid-node PATH     the uhid node to use (default /dev/uhid)\n"
    "  --unplug-after N     with --uhid: unplug the cable after N frames\n"
    "  --replug-after MS    with --unplug-after: plug it in again after MS milliseconds and go on\n"
    "                       (it waits for its configuration again); without it the simulator ends\n"
    "  --idle               with --uhid: send only idle reports (no meter bytes), one a tick, until\n"
    "                       interrupted, as a cable whose meter is silent: the link lets go after\n"
    "                       1900 of them (e.g. --rate 500: about 4 seconds)\n"
    "  --help               print this text and exit\n"
    "  --                   the arguments after it are readings\n"
    "READING: VALUE UNIT [DC|AC|AC+DC] [AUTO|MANU] as one argument, e.g. \"1.2345 V DC AUTO\"\n"
    "or \"-OL V DC AUTO\"; without readings the demonstration sequence is played.\n"
    "Exit status: 0 when the frames were written or the receiver went away (or on\n"
    "SIGINT/SIGTERM); 2 on bad arguments, a bad reading, a capture that cannot be read or an\n"
    "output that cannot be opened, or a uhid node that is missing or may not be written.\n";

volatile std::sig_atomic_t stopRequested = 0;
extern "C" void onSignal(int)
{
    stopRequested = 1;
}

struct Options {
    Family family = Family::Zentor;
    enum class Target { File, Pty, Device } target = Target::File;
    std::string path = "-";
    bool usb = false;
    double rate = 20;
    bool fast = false;
    int repeat = 1;
    bool loop = false;
    bool wait = false;
    bool hold = false;
    std::string replay;  // the capture to play back instead of readings
    bool uhid = false;   // a virtual USB cable instead of an output
    std::string uhidNode = "/dev/uhid";
    bool idle = false;
    std::optional<long> unplugAfter, replugAfterMs;
    std::vector<std::string> readings;
};

[[noreturn]] void printUsageAndExit()
{
    std::fputs(kUsage, stdout);
    std::exit(0);
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "valdrin-sim: %s\n", message.c_str());
    return 2;
}

// The options that take a value: each checks and stores it; false with error set
// when the value is refused.
using StoreValue = bool (*)(Options& o, const std::string& value, std::string& error);

bool storeFamily(Options& o, const std::string& v, std::string& error)
{
    if (v == "zentor")
        o.family = Family::Zentor;
    else if (v == "teskar")
        o.family = Family::Teskar;
    else if (v == "brevast")
        o.family = Family::Brevast;
    else {
        error = "unknown family " + v;
        return false;
    }
    return true;
}

template <Options::Target target>
bool storeTargetPath(Options& o, const std::string& v, std::string&)
{
    o.path = v;
    o.target = target;
    return true;
}

bool storeRate(Options& o, const std::string& v, std::string& error)
{
    o.rate = std::atof(v.c_str());
    if (!(o.rate > 0)) {
        error = "--rate needs a positive number";
        return false;
    }
    return true;
}

bool storeReplay(Options& o, const std::string& v, std::string&)
{
    o.replay = v;
    return true;
}

bool storeRepeat(Options& o, const std::string& v, std::string& error)
{
    o.repeat = std::atoi(v.c_str());
    if (o.repeat < 1) {
        error = "--repeat needs a positive number";
        return false;
    }
    return true;
}

bool storeUhidNode(Options& o, const std::string& v, std::string&)
{
    o.uhidNode = v;
    return true;
}

// A whole number of at least minimum, or nothing.
std::optional<long> wholeNumber(const std::string& v, long minimum)
{
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || errno != 0 || n < minimum)
        return std::nullopt;
    return n;
}

bool storeUnplugAfter(Options& o, const std::string& v, std::string& error)
{
    o.unplugAfter = wholeNumber(v, 1);
    if (!o.unplugAfter)
        error = "--unplug-after needs a positive number of frames";
    return o.unplugAfter.has_value();
}

bool storeReplugAfter(Options& o, const std::string& v, std::string& error)
{
    o.replugAfterMs = wholeNumber(v, 0);
    if (!o.replugAfterMs)
        error = "--replug-after needs milliseconds (0 or more)";
    return o.replugAfterMs.has_value();
}

// An option of the command line: one that takes a value stores it, one without acts at once.
struct OptionRule {
    std::string_view name;
    StoreValue store;
    void (*act)(Options& o);
};

constexpr OptionRule kOptions[] = {
    {"--family", storeFamily, nullptr},
    {"--pty", nullptr, [](Options& o) { o.target = Options::Target::Pty; }},
    {"--device", storeTargetPath<Options::Target::Device>, nullptr},
    {"--output", storeTargetPath<Options::Target::File>, nullptr},
    {"--usb", nullptr, [](Options& o) { o.usb = true; }},
    {"--rate", storeRate, nullptr},
    {"--fast", nullptr, [](Options& o) { o.fast = true; }},
    {"--repeat", storeRepeat, nullptr},
    {"--loop", nullptr, [](Options& o) { o.loop = true; }},
    {"--wait", nullptr, [](Options& o) { o.wait = true; }},
    {"--hold", nullptr, [](Options& o) { o.hold = true; }},
    {"--replay", storeReplay, nullptr},
    {"--uhid", nullptr, [](Options& o) { o.uhid = true; }},
    {"--uhid-node", storeUhidNode, nullptr},
    {"--unplug-after", storeUnplugAfter, nullptr},
    {"--replug-after", storeReplugAfter, nullptr},
    {"--idle", nullptr, [](Options& o) { o.idle = true; }},
    {"--help", nullptr, [](Options&) { printUsageAndExit(); }},
    {"-h", nullptr, [](Options&) { printUsageAndExit(); }},
};

const OptionRule* findOption(std::string_view name)
{
    for (const OptionRule& rule : kOptions)
        if (rule.name == name)
            return &rule;
    return nullptr;
}

// A reading may start with a minus: a negative value, or the overload display -OL.
// What has a reading's form, or begins like a negative value, is a reading (a bad
// one is told as such); any other word with a leading minus is an unknown option.
bool looksLikeOption(const std::string& a)
{
    if (a.size() < 2 || a[0] != '-' || isReading(a))
        return false;
    return !(a[1] >= '0' && a[1] <= '9') && a.rfind("-OL", 0) != 0;
}

// The cable's options: --uhid is an output of its own, and the drills need it.
bool uhidConsistent(const Options& o, std::string& error)
{
    if (!o.uhid) {
        if (o.idle || o.unplugAfter || o.replugAfterMs)
            error = "--idle, --unplug-after and --replug-after drill the virtual cable of --uhid";
        return error.empty();
    }
    if (o.usb)
        error = "--usb writes report lines, --uhid plugs in a cable: choose one";
    else if (o.target != Options::Target::File || o.path != "-")
        error = "--uhid is an output of its own: no --pty, --device or --output with it";
    else if (o.fast)
        error = "--uhid sends at the meter's pace; --fast is for files and lines";
    else if (o.replugAfterMs && !o.unplugAfter)
        error = "--replug-after needs --unplug-after";
    return error.empty();
}

// The options that cannot go together.
bool consistent(const Options& o, std::string& error)
{
    if (o.usb && o.target != Options::Target::File) {
        error = "--usb writes report lines to a file or standard output";
        return false;
    }
    if (!o.replay.empty() && !o.readings.empty()) {
        error = "--replay plays a capture, not readings";
        return false;
    }
    if ((o.usb || o.uhid) && o.family == Family::Brevast && o.replay.empty()) {
        error = "the USB cable carries Zentor and Teskar frames only";
        return false;
    }
    return uhidConsistent(o, error);
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (optionsEnded) {
            o.readings.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (const OptionRule* rule = findOption(a); rule && rule->act) {
            rule->act(o);
        } else if (rule) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            if (!rule->store(o, argv[++i], error))
                return false;
        } else if (looksLikeOption(a)) {
            error = "unknown option " + a;
            return false;
        } else {
            o.readings.push_back(a);
        }
    }
    return consistent(o, error);
}

std::vector<uint8_t> usbLines(const Bytes& frame)
{
    std::string text;
    for (const UsbReport& report : encodeUsbFrame(frame)) {
        std::vector<uint8_t> line;
        line.reserve(1 + report.data.size());
        line.push_back(report.reportId);
        for (uint8_t b : report.data)
            line.push_back(b);
        text += usbReportLine(line);
    }
    return {text.begin(), text.end()};
}

// Every frame is built before the first is sent: a bad reading fails at once.
bool buildFrames(const Options& o, std::vector<std::vector<uint8_t>>& frames, std::string& error)
{
    try {
        for (const std::string& reading : o.readings) {
            const Bytes frame = readingFrame(o.family, reading);
            frames.push_back(o.usb ? usbLines(frame) : frame);
        }
    } catch (const ReadingError& e) {
        error = e.what();
        return false;
    }
    return true;
}

// The capture's chunks, one a tick: it holds the meter's bytes as they came, so
// nothing is added to them.
bool loadReplay(const Options& o, std::vector<std::vector<uint8_t>>& frames, std::string& error)
{
    std::vector<uint8_t> capture;
    if (!readCapture(o.replay, capture, error)) {
        error = "Could not read " + o.replay + ": " + error;
        return false;
    }
    if (!o.usb && !o.uhid) {
        frames = serialChunks(capture);
        return true;
    }
    if (!usbChunks(std::string(capture.begin(), capture.end()), frames, error)) {
        error = o.replay + ": " + error;
        return false;
    }
    return true;
}

void catchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = onSignal;  // no SA_RESTART: a blocked write returns
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool openTarget(const Options& o, ByteSink& sink, std::string& error)
{
    switch (o.target) {
    case Options::Target::Pty: return sink.openPty(error);
    case Options::Target::Device: return sink.openDevice(o.path, error);
    case Options::Target::File: return sink.openFile(o.path, error);
    }
    return false;
}

// Prints the pseudo-terminal's path; with --wait, waits for the receiver to open it.
// False when the wait ended without it.
bool announcePty(const Options& o, ByteSink& sink)
{
    // Watch before the path is out: a receiver may open it at once.
    if (o.wait)
        sink.watchForOpen();
    std::printf("%s\n", sink.slavePath().c_str());
    std::fflush(stdout);
    return !o.wait || sink.waitForOpen();
}

// The frames at the chosen pace, each repeated, the whole sequence looped if asked.
// False when a stop signal or the receiver going away cut them short.
bool sendFrames(const Options& o, const std::vector<std::vector<uint8_t>>& frames, ByteSink& sink)
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.rate));
    auto due = Clock::now();
    do {
        for (const auto& frame : frames) {
            for (int r = 0; r < o.repeat && !stopRequested; ++r) {
                if (!o.fast) {
                    std::this_thread::sleep_until(due);
                    due += period;
                }
                if (stopRequested || !sink.write(frame))
                    return false;
            }
        }
    } while (o.loop && !stopRequested);
    return true;
}

// A pseudo-terminal stays open until interrupted with --hold; otherwise the receiver
// is given time to take the last frames before the line hangs up.
void closePty(const Options& o)
{
    if (o.hold) {
        while (!stopRequested)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

#ifdef VALDRIN_HAVE_UHID
// The virtual cable until its plan is done or a stop signal; frames are the meter's
// frames, or with replay the capture's reports.
int runCable(const Options& o, const std::vector<std::vector<uint8_t>>& frames, bool replay)
{
    CablePlan plan;
    plan.ticks = replay ? cableTicksOfReports(frames) : cableTicks(frames);
    plan.repeat = o.repeat;
    plan.loop = o.loop;
    plan.rate = o.rate;
    plan.idle = o.idle;
    plan.unplugAfter = o.unplugAfter;
    plan.replugAfterMs = o.replugAfterMs;
    std::string error;
    const int fd = openUhidNode(o.uhidNode, error);
    if (fd < 0)
        return fail(error);
    const int status = runUhidCable(fd, plan, [] { return stopRequested != 0; }, stderr);
    ::close(fd);
    return status;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    Options o;
    std::string error;
    if (!parseOptions(argc, argv, o, error))
        return fail(error + " (see valdrin-sim --help)");
    const bool replay = !o.replay.empty();
    if (o.readings.empty() && !replay)
        o.readings = demoSequence(o.family == Family::Zentor);
    std::vector<std::vector<uint8_t>> frames;
    if (!(replay ? loadReplay(o, frames, error) : buildFrames(o, frames, error)))
        return fail(error);
    catchStopSignals();
    if (o.uhid) {
#ifdef VALDRIN_HAVE_UHID
        return runCable(o, frames, replay);
#else
        return fail("--uhid needs the kernel's uhid interface, which this build has not");
#endif
    }

    ByteSink sink;
    if (!openTarget(o, sink, error))
        return fail("Could not open " + (o.target == Options::Target::Pty ? std::string("a pseudo-terminal") : o.path)
                    + ": " + error);
    const bool pty = o.target == Options::Target::Pty;
    if (pty && !announcePty(o, sink))
        return 0;
    // A line-framed meter was talking before we came: its last line feed opens
    // the first frame, so that frame is accepted like every later one.
    if (!replay && !o.usb && o.family != Family::Teskar && !sink.write({0x0A}))
        return 0;
    if (!sendFrames(o, frames, sink))
        return 0;
    if (pty)
        closePty(o);
    return 0;
}
