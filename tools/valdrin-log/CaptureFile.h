// The raw traffic of a live run kept for replay (--capture FILE): the bytes read from
// the port appended as they arrive, or the cable's input reports as lines of the
// --usb format (report ID first, hex pairs separated by blanks). The file is durable
// as the row stream is (AppendFile.h); given back as INPUT (with --usb for reports)
// it records the same rows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "AppendFile.h"

namespace valdrin {

// A report as a line of the --usb format, with its line end: "00 F2 31 32\n".
std::string reportLine(uint8_t reportId, const uint8_t* data, uint16_t size);

class CaptureFile {
public:
    // reports: the file holds report lines, else raw bytes. Nothing, with error set,
    // when the file cannot be opened. With writeOnTick the bytes go out at the next tick().
    static std::unique_ptr<CaptureFile> open(const std::string& path, bool reports, std::FILE* err,
                                             std::string& error, bool writeOnTick = false);

    void bytes(const uint8_t* data, std::size_t size);
    void report(uint8_t reportId, const uint8_t* data, uint16_t size);
    void tick(AppendFile::Clock::time_point now) { file_->tick(now); }
    void finish() { file_->finish(); }

private:
    explicit CaptureFile(std::unique_ptr<AppendFile> file) : file_(std::move(file)) {}
    std::unique_ptr<AppendFile> file_;
};

} // namespace valdrin
