// The files a run records into as it goes, besides the table: the row stream
// (--stream) and the raw traffic of a live device (--capture).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "CaptureFile.h"
#include "LogOptions.h"
#include "RowStream.h"
#include "link/LiveLink.h"

namespace valdrin {

struct RecordingFiles {
    std::unique_ptr<RowStream> stream;
    std::unique_ptr<CaptureFile> capture;

    // What the live link tells the capture.
    LiveTap tap();
    // The syncs and retries that are due; the live loop calls it often.
    void tick();
    // Everything on disk at the end of the run.
    void finish();
};

// With --stream and neither --limit nor --output the rows live only in the stream:
// the table keeps none and its row limit does not apply.
bool rowsLiveInStream(const LogOptions& o);
// How --stream and --capture go with the other options: a one-line problem, or empty.
std::string recordingFilesProblem(const LogOptions& o);
// What the run reads, as the start row of a continued stream names it.
std::string runSource(const LogOptions& o);
// Opens what the options ask for; the stream tells next of every frame first. False,
// with error set, when a file cannot be opened.
bool openRecordingFiles(const LogOptions& o, FrameObserver* next, std::FILE* out, std::FILE* err,
                        RecordingFiles& files, std::string& error);

} // namespace valdrin
