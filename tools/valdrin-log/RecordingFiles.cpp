/*
 * Groups a run's stream and capture files so the caller can open, tick and finish them together.
 * It also derives from the options whether the table keeps rows, what the run's source is called,
 * and which option pairs refuse each other. Opening fills a RecordingFiles in place; tick and
 * finish then act only on the files that were opened.
 */
#include "RecordingFiles.h"

namespace valdrin {

LiveTap RecordingFiles::tap()
{
    LiveTap tap;
    // Without a capture the tap's callbacks stay empty. The lambdas hold a raw pointer to the file
    // that capture owns, so the tap must not outlive it.
    if (CaptureFile* file = capture.get()) {
        tap.bytes = [file](const uint8_t* data, std::size_t size) { file->bytes(data, size); };
        tap.report = [file](uint8_t id, const uint8_t* data, uint16_t size) { file->report(id, data, size); };
    }
    return tap;
}

void RecordingFiles::tick()
{
    // One clock reading serves both files, so their due work is judged against the same moment.
    const auto now = AppendFile::Clock::now();
    if (stream)
        stream->tick(now);
    if (capture)
        capture->tick(now);
}

void RecordingFiles::finish()
{
    if (stream)
        stream->finish();
    if (capture)
        capture->finish();
}

// A --limit or --output needs the table itself, so with either one the table keeps the rows as
// well.
bool rowsLiveInStream(const LogOptions& o) { return o.stream && !o.limit && !o.output; }

std::string recordingFilesProblem(const LogOptions& o)
{
    if (o.stream && *o.stream == "-" && o.json)
        return "--stream - and --json cannot be used together (both write standard output)";
    if (o.capture && !o.port && !o.hid)
        return "--capture keeps what --port or --hid reads; give one of them";
    return {};
}

std::string runSource(const LogOptions& o)
{
    // A live device takes precedence over an input file; "-" and no input both read as standard
    // input.
    if (o.port)
        return "--port " + *o.port;
    if (o.hid)
        return "--hid " + *o.hid;
    if (o.input && *o.input != "-")
        return *o.input;
    return "standard input";
}

bool openRecordingFiles(const LogOptions& o, FrameObserver* next, std::FILE* out, std::FILE* err,
                        RecordingFiles& files, std::string& error)
{
    // A live device's loop ticks the files many times a second: what one pass records
    // goes out in one write.
    const bool live = o.port || o.hid;
    // The stream is opened first; if the capture then fails, the opened stream stays in files and
    // false is returned.
    if (o.stream && !(files.stream = RowStream::open(*o.stream, runSource(o), next, out, err, error, live)))
        return false;
    if (o.capture && !(files.capture = CaptureFile::open(*o.capture, o.hid.has_value(), err, error, live)))
        return false;
    return true;
}

} // namespace valdrin
