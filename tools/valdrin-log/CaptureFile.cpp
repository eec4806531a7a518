/*
 * Renders meter traffic for a capture file, either as raw port bytes or as input reports written
 * as lines of hex pairs, and appends it to an AppendFile. open() configures that AppendFile for
 * one of the two forms, and bytes() or report() then add data timestamped with the current clock.
 * tick() and finish() pass straight through to the file.
 */
#include "CaptureFile.h"

#include <string_view>

namespace valdrin {

std::string reportLine(uint8_t reportId, const uint8_t* data, uint16_t size)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string line;
    // Each byte takes two hex digits plus one separator, a blank or the final newline. For size 3
    // that is 4 bytes and 12 characters, so the reserve is exact.
    line.reserve(3 * (std::size_t{size} + 1));
    const auto pair = [&](uint8_t byte) {
        // The first pair gets no leading blank. Report ID 0 followed by F2 gives "00 F2\n".
        if (!line.empty())
            line += ' ';
        line += hex[byte >> 4];
        line += hex[byte & 0xF];
    };
    pair(reportId);
    for (uint16_t i = 0; i < size; ++i)
        pair(data[i]);
    line += '\n';
    return line;
}

std::unique_ptr<CaptureFile> CaptureFile::open(const std::string& path, bool reports, std::FILE* err,
                                               std::string& error, bool writeOnTick)
{
    AppendFile::Options options;
    // Raw bytes have no records to cut short: whatever reached the file is the meter's.
    options.lines = reports;
    options.what = reports ? "reports" : "blocks of bytes";
    options.writeOnTick = writeOnTick;
    std::unique_ptr<AppendFile> file = AppendFile::open(path, options, err, error);
    if (!file)
        return nullptr;
    return std::unique_ptr<CaptureFile>(new CaptureFile(std::move(file)));
}

void CaptureFile::bytes(const uint8_t* data, std::size_t size)
{
    file_->append(std::string_view(reinterpret_cast<const char*>(data), size), AppendFile::Clock::now());
}

void CaptureFile::report(uint8_t reportId, const uint8_t* data, uint16_t size)
{
    file_->append(reportLine(reportId, data, size), AppendFile::Clock::now());
}

} // namespace valdrin
