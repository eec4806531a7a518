/*
 * Runs the command-line companion. It parses the options and handles help, option clashes and
 * --list. Otherwise it builds an FcommCore configured as the window would be and applies the
 * command-line controls. It then loads any table, opens the recording files and feeds the core
 * from either a live device or a capture until input ends or a signal arrives. Finally it closes
 * the files, saves the table and prints the frame, row and error counts. The observers are set on
 * the core before reading starts, because the frames are reported to them while the input is read.
 */
#include "Companion.h"

#include <cerrno>
#include <csignal>
#include <sstream>
#include <cstring>

#include "CaptureInput.h"
#include "ConsoleEdges.h"
#include "ConsoleHistory.h"
#include "DeviceListOutput.h"
#include "JsonFrameWriter.h"
#include "LogOptions.h"
#include "RecordingFiles.h"
#include "base/SystemClock.h"
#include "record/TableFiles.h"

#include "link/HidapiSystem.h"
#include "link/LiveLink.h"

namespace valdrin {

namespace {

// SIGINT and SIGTERM end live reading like the end of input. A signal handler can
// reach nothing but a flag of this kind.
volatile std::sig_atomic_t interruptRequested = 0;
extern "C" void onInterrupt(int) { interruptRequested = 1; }

// Each option does what the window's control would do, through the same handler.
void applyControls(FcommCore& core, const LogOptions& o)
{
    if (o.noRepeat)
        core.btFillClick(FillSender::RepeatSet, false);
    if (o.limit)
        core.setRowLimit(*o.limit);
    if (o.upper) {
        core.SetmaxExit(*o.upper);
        core.SetmaxExit(true);
    }
    if (o.lower) {
        core.SetMinExit(*o.lower);
        core.SetMinExit(true);
    }
    if (o.recall) {
        // Example: "1:02:03" gives first=1 and second=4, so the hours field is "1", the minutes
        // are substr(2,2)="02" and the seconds are substr(5)="03". Each field is entered and then
        // followed by the key-up handler, as it would be when typed.
        core.RecallCheckClick(true);
        const std::string& t = *o.recall;
        const auto first = t.find(':'), second = t.find(':', first + 1);
        for (auto [edit, text] : {std::pair{IntervalEdit::TimeH, t.substr(0, first)},
                                  std::pair{IntervalEdit::TimeM, t.substr(first + 1, second - first - 1)},
                                  std::pair{IntervalEdit::TimeS, t.substr(second + 1)}}) {
            core.RecordSITimeChange(edit, text);
            core.TimeHKeyUp();
        }
    }
    if (o.interval)
        core.RecordSITimeChange(IntervalEdit::TimeInt, *o.interval);
}

CoreOptions coreOptions(const LogOptions& o)
{
    CoreOptions c;
    c.LocaleDecimal = o.decimal ? *o.decimal : systemDecimalSeparator();
    c.LongTimeFormat = systemLongTimeFormat();
    // Only the families "zentor" and "teskar" set a switch here. Any other family leaves both
    // switches false.
    c.switches.IFQuellix = o.family == "zentor";
    c.switches.IFTeskar = o.family == "teskar";
    // The switches are ORed, so naming one twice does no harm. Names that are not recognised are
    // ignored.
    for (const std::string& name : o.switches) {
        c.switches.IFMorvane = c.switches.IFMorvane || name == "IFMorvane";
        c.switches.IFBrevast = c.switches.IFBrevast || name == "IFBrevast";
        c.switches.IFDornel = c.switches.IFDornel || name == "IFDornel";
    }
    c.rowsLeaveTable = rowsLiveInStream(o);
    return c;
}

} // namespace

namespace {

// With --reconnect: the device's going away and its return, told at once on err and
// marked in the stream.
std::optional<LiveReconnect> reconnectHooks(const LogOptions& o, std::FILE* err, RecordingFiles& files)
{
    if (!o.reconnect)
        return std::nullopt;
    LiveReconnect hooks;
    // One of --port or --hid is set whenever live reading runs. The hooks capture device and o by
    // reference, so they are valid only while the options live.
    const std::string& device = o.port ? *o.port : *o.hid;
    hooks.wentAway = [&o, &device, err, &files](const std::string& reason) {
        std::fprintf(err, "valdrin-log: %s went away: %s; trying again every second\n", device.c_str(), reason.c_str());
        std::fflush(err);
        if (files.stream)
            files.stream->gap(runSource(o));
    };
    hooks.back = [&device, err] {
        std::fprintf(err, "valdrin-log: %s is back\n", device.c_str());
        std::fflush(err);
    };
    return hooks;
}

// A live device until interrupted; 0, or the exit status of a device that could
// not be opened (its reason already told). The files sync and retry while it runs.
int readLive(const LogOptions& o, FcommCore& core, std::FILE* err, RecordingFiles& files,
             std::shared_ptr<HidSystem> hid)
{
    // The run loops call this repeatedly, so the files get their sync and retry turn during live
    // reading. The run stops once a signal has set the flag.
    const auto stop = [&files] {
        files.tick();
        return interruptRequested != 0;
    };
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    std::ostringstream problems;
    const LiveTap tap = files.tap();
    int status = 0;
    if (o.port) {
        status = runLivePort(*o.port, core, stop, problems, tap, reconnectHooks(o, err, files));
    } else {
        // The history observer lives on this stack frame. That is why it is detached after
        // runLiveHid returns.
        ConsoleHistory history(err, o.verbose);
        core.setHistoryObserver(&history);
        status = runLiveHid(*o.hid, core, o.family == "teskar", stop, problems,
                            hid ? std::move(hid) : std::make_shared<HidapiSystem>(), tap,
                            reconnectHooks(o, err, files));
        core.setHistoryObserver(nullptr);
    }
    if (!problems.str().empty())
        std::fprintf(err, "valdrin-log: %s%s", problems.str().c_str(), problems.str().back() == '\n' ? "" : "\n");
    return status;
}

// A capture file or standard input to its end; 0, or 2 when it cannot be read.
int readCapture(const LogOptions& o, FcommCore& core, std::FILE* err)
{
    std::FILE* in = stdin;
    if (o.input && *o.input != "-") {
        in = std::fopen(o.input->c_str(), "rb");
        if (!in) {
            std::fprintf(err, "valdrin-log: cannot read %s: %s\n", o.input->c_str(), std::strerror(errno));
            return 2;
        }
    }
    std::size_t skipped = 0;
    // Only the --usb path counts the lines it skipped. The serial path takes every byte as it
    // comes.
    const bool ok = o.usb ? feedUsbCapture(in, core, o.family == "teskar", skipped) : feedSerialCapture(in, core);
    if (in != stdin)
        std::fclose(in);
    if (skipped)
        std::fprintf(err, "valdrin-log: %zu lines were not reports and were skipped\n", skipped);
    if (!ok) {
        std::fprintf(err, "valdrin-log: cannot read %s\n", o.input ? o.input->c_str() : "standard input");
        return 2;
    }
    return 0;
}

// The run once the options are read: load, read, save, and the closing count.
int record(const LogOptions& o, std::FILE* out, std::FILE* err, std::shared_ptr<HidSystem> hid)
{
    ConsoleMessages messages(err);
    SilentBeeper beeper;
    SystemClock clock;
    FcommCore core(messages, beeper, clock, coreOptions(o));
    // The build that serves the Brevast family attaches its assembler to the serial link.
    if (o.family == "brevast")
        core.attachSerialAssembler(SerialAssembler::Brevast);
    applyControls(core, o);

    JsonFrameWriter json(out);
    if (o.json)
        core.setObserver(&json);

    TableFileOptions fileOptions;
    fileOptions.longTimeFormat = core.longTimeFormat();
    if (o.load && !core.loadTableFile(*o.load, false, messages, fileOptions)) {
        std::fprintf(err, "valdrin-log: %s\n", messages.lastError().c_str());
        return 2;
    }
    RecordingFiles files;
    std::string problem;
    if (!openRecordingFiles(o, o.json ? &json : nullptr, out, err, files, problem)) {
        std::fprintf(err, "valdrin-log: %s\n", problem.c_str());
        return 2;
    }
    if (files.stream)
        core.setObserver(files.stream.get());
    // Reading from a live device takes precedence over reading a capture file. The recording files
    // are finished before the status is checked, so they are closed even when reading failed.
    const int status = (o.port || o.hid) ? readLive(o, core, err, files, std::move(hid)) : readCapture(o, core, err);
    files.finish();
    if (status)
        return status;
    std::fflush(out);

    if (o.output && !SaveTableFile(core.table(), *o.output, messages, fileOptions)) {
        std::fprintf(err, "valdrin-log: %s\n", messages.lastError().c_str());
        return 2;
    }
    // Rows that live only in the stream are counted there.
    const std::size_t rows = rowsLiveInStream(o) ? static_cast<std::size_t>(files.stream->rows()) : core.table().size();
    std::fprintf(err, "%llu frames, %zu rows, %llu errors\n", static_cast<unsigned long long>(core.framesDecoded()),
                 rows, static_cast<unsigned long long>(core.frameErrors()));
    return 0;
}

} // namespace

int runCompanion(const std::vector<std::string>& args, std::FILE* out, std::FILE* err)
{
    return runCompanion(args, out, err, nullptr);
}

int runCompanion(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                 std::shared_ptr<HidSystem> hid)
{
    // The checks run in a fixed order: parse errors, then help, then clashes between the recording
    // files, then --list, then recording. Help and --list print to out and return 0 without
    // touching any device.
    std::string problem;
    const auto options = parseLogOptions(args, problem);
    if (!options) {
        std::fprintf(err, "valdrin-log: %s\n", problem.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(logUsage(), out);
        return 0;
    }
    if (const std::string clash = recordingFilesProblem(*options); !clash.empty()) {
        std::fprintf(err, "valdrin-log: %s\n", clash.c_str());
        return 2;
    }
    if (options->list) {
        const DeviceList devices = listDevices();
        std::fputs((options->json ? deviceListJson(devices) : deviceListText(devices)).c_str(), out);
        return 0;
    }
    return record(*options, out, err, std::move(hid));
}

} // namespace valdrin
