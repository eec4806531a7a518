// The row stream (--stream FILE): every row the recording rules let into the table,
// on disk as it is recorded. FILE ending in .csv gets CSV lines, .jsonl JSON lines
// (CsvRow.h, JsonlRow.h); "-" sends JSON lines to standard output. A new CSV file
// starts with its header; an existing file is continued after a start row that says
// what this run reads. The rows are read from the table as the core reports them;
// the observer next (the JSON lines of --json) is told of every frame first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "AppendFile.h"
#include "StreamRow.h"
#include "meter/FcommCore.h"

namespace valdrin {

class RowStream final : public FrameObserver {
public:
    // Opens the stream named by --stream; nothing, with error set, when the file
    // cannot be opened. source says what the run reads, for the start row. With
    // writeOnTick the rows go to the file at the next tick() (see AppendFile).
    static std::unique_ptr<RowStream> open(const std::string& name, const std::string& source, FrameObserver* next,
                                           std::FILE* out, std::FILE* err, std::string& error,
                                           bool writeOnTick = false);

    void frameDecoded(const FcommCore& core, const FrameReport& report) override;
    // Marks where the device that source names went away.
    void gap(const std::string& source);
    void tick(AppendFile::Clock::time_point now);
    void finish();
    // Rows recorded since the start.
    uint64_t rows() const { return rows_; }

private:
    RowStream(RowFormat format, std::unique_ptr<AppendFile> file, std::FILE* out, FrameObserver* next);
    void write(const std::string& line);
    std::string text(const StreamRow& row) const;

    RowFormat format_;
    std::unique_ptr<AppendFile> file_;  // or, for "-", out_
    std::FILE* out_;
    FrameObserver* next_;
    uint64_t rows_ = 0;
};

} // namespace valdrin
