// The capture of a live run: the cable's reports kept as --usb lines, which the
// companion reads back to the same rows.
#include <gtest/gtest.h>

#include <fstream>

#include "CaptureFile.h"
#include "CaptureInput.h"
#include "CompanionRun.h"

using namespace valdrin;
using namespace valdrin::test;

namespace {

TEST(CaptureFile, ReportLinesReadBackAsTheReportsTheyHold)
{
    const struct {
        uint8_t id;
        std::vector<uint8_t> data;
        std::string line;
    } cases[] = {
        {0x00, {0xF2, 0x31, 0x32, 0, 0, 0, 0, 0}, "00 F2 31 32 00 00 00 00 00\n"},
        {0xAB, {}, "AB\n"},
        {0x01, {0x0A, 0x0D, 0xFF}, "01 0A 0D FF\n"},
    };
    for (const auto& c : cases) {
        const std::string line = reportLine(c.id, c.data.data(), static_cast<uint16_t>(c.data.size()));
        EXPECT_EQ(line, c.line);
        // The "\n" is cut off before parsing, as std::getline hands lines to parseReportLine
        // elsewhere.
        const auto parsed = parseReportLine(line.substr(0, line.size() - 1));
        ASSERT_TRUE(parsed) << line;
        EXPECT_EQ(parsed->reportId, c.id);
        EXPECT_EQ(parsed->data, c.data);
    }
}

TEST(CaptureFile, CapturedReportsRecordTheSameRowsAsTheReportsThemselves)
{
    TempDirectory dir;
    const std::string capture = dir / "cable.txt";
    {
        std::string error;
        std::FILE* err = std::tmpfile();
        auto file = CaptureFile::open(capture, true, err, error);
        ASSERT_TRUE(file) << error;
        std::ifstream sample(kUsbSample);
        // Sample lines that parseReportLine rejects are left out of the capture; only the reports
        // are written again.
        for (std::string line; std::getline(sample, line);)
            if (const auto report = parseReportLine(line))
                file->report(report->reportId, report->data.data(), static_cast<uint16_t>(report->data.size()));
        file->finish();
        // The capture is written without a single complaint on its error stream.
        EXPECT_EQ(readBack(err), "");
    }
    // The original sample and its capture are run the same way, so their summaries and rows can be
    // compared.
    const CompanionOutcome original = runCompanionWith({"--usb", "--stream", dir / "original.csv", kUsbSample});
    const CompanionOutcome replayed = runCompanionWith({"--usb", "--stream", dir / "replayed.csv", capture});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, original.err);
    // Each row is cut to start at its first comma, so the text before it (which this lambda is
    // named for leaving out) does not count in the comparison.
    const auto withoutTime = [](const std::string& text) {
        std::vector<std::string> rows;
        for (const std::string& line : linesOf(text))
            rows.push_back(line.substr(line.find(',')));
        return rows;
    };
    const std::vector<std::string> rows = withoutTime(readFile(dir / "original.csv"));
    // The sample gives 24 rows, so an empty replay cannot pass the equality below.
    EXPECT_EQ(rows.size(), 24u);
    EXPECT_EQ(withoutTime(readFile(dir / "replayed.csv")), rows);
}

} // namespace
