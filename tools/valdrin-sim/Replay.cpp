/*
 * Prepares captures for replay. Serial captures are cut by line feed, or into 14-byte Teskar
 * frames when they hold no line feed. USB captures are text report lines, each parsed to bytes and
 * written out again in the canonical line form as one chunk. readCapture loads a whole file into
 * memory for these.
 */
#include "tools/valdrin-sim/Replay.h"

#include "tools/valdrin-sim/ReadingFrames.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace valdrin::sim {

namespace {
// The size of one Teskar frame: the family has no delimiter in the byte stream.
constexpr std::size_t kUndelimitedChunk = 14;

// Any other character gives -1, which callers test as negative.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The hex pairs of one line; false when a word is not a pair.
bool parseReport(const std::string& line, std::vector<uint8_t>& report)
{
    // Whitespace splits the words, so a blank line yields no bytes and still counts as valid.
    std::istringstream words(line);
    for (std::string w; words >> w;) {
        if (w.size() != 2 || hexDigit(w[0]) < 0 || hexDigit(w[1]) < 0)
            return false;
        // The first character is the high nibble: "1b" gives 0x1B.
        report.push_back(static_cast<uint8_t>(hexDigit(w[0]) << 4 | hexDigit(w[1])));
    }
    return true;
}
} // namespace

std::string usbReportLine(const std::vector<uint8_t>& report)
{
    return hexBytes(report.data(), report.size()) + '\n';
}

std::vector<Chunk> serialChunks(const std::vector<uint8_t>& capture)
{
    std::vector<Chunk> chunks;
    // Decided once for the whole capture: a single 0x0A anywhere makes every chunk end at a line
    // feed.
    const bool delimited = std::memchr(capture.data(), 0x0A, capture.size()) != nullptr;
    Chunk chunk;
    for (uint8_t b : capture) {
        chunk.push_back(b);
        // The line feed stays as the last byte of its chunk.
        if (delimited ? b == 0x0A : chunk.size() == kUndelimitedChunk)
            chunks.push_back(std::move(chunk)), chunk.clear();
    }
    if (!chunk.empty())
        chunks.push_back(std::move(chunk));
    return chunks;
}

bool usbChunks(const std::string& capture, std::vector<Chunk>& chunks, std::string& error)
{
    std::istringstream lines(capture);
    int number = 0;
    // The count includes blank lines, so the error names the line as it stands in the file.
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::vector<uint8_t> report;
        if (!parseReport(line, report)) {
            error = "line " + std::to_string(number) + " is not a report line (hex pairs, report ID first)";
            return false;
        }
        if (report.empty())
            continue;
        // Writing the line out again normalises case and spacing, e.g. "0a  1b" becomes "0A 1B\n";
        // the chunk holds these text bytes, not the report bytes.
        const std::string text = usbReportLine(report);
        chunks.emplace_back(text.begin(), text.end());
    }
    return true;
}

bool readCapture(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    // errno is saved before fclose, which may change it.
    const bool failed = std::ferror(file) != 0;
    const int code = errno;
    std::fclose(file);
    if (failed)
        error = std::strerror(code);
    return !failed;
}

} // namespace valdrin::sim
