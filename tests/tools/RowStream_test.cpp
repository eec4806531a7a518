// The companion's --stream: every recorded row in the file as it is recorded, by the
// same recording rules; a new CSV file gets its header, an existing one a start row;
// the rows stay out of memory unless --limit or --output asks for the table; a file
// that cannot be written is told and recording goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "CompanionRun.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/LineFrames.h"

using namespace valdrin;
using namespace valdrin::test;

namespace {

// The UTF-8 byte order mark that opens a new CSV stream, ahead of the header.
const char kBom[] = "\xEF\xBB\xBF";
const char kHeader[] = "\"time\",\"no\",\"mode\",\"value\",\"unit\",\"range\",\"number\",\"event\",\"source\"";

// The fields of one of the stream's CSV lines (quoted texts hold no quotes here).
std::vector<std::string> csvFields(const std::string& line)
{
    // Starts with one empty field, so an empty line gives one field and each unquoted comma adds
    // another. Quote characters toggle the quoted state and are dropped. For example, "a,b",1,
    // gives a,b then 1 then an empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

std::string withoutTimes(std::string text)
{
    // Blanks each time value but keeps the key, so the output of two runs compares equal.
    return std::regex_replace(text, std::regex("\"time\":\"[^\"]*\""), "\"time\":\"\"");
}

// The JSON lines of recorded frames: their "value", "mode", "unit", "range" and "no".
std::vector<std::string> recordedFacts(const std::string& jsonLines)
{
    std::vector<std::string> facts;
    // Keeps only frames marked as recorded. It puts no, value, mode, unit and range in the order
    // streamedFacts uses, so the two lists compare directly.
    const std::regex frame("\\{\"value\":(\"[^\"]*\"),\"mode\":(\"[^\"]*\"),\"unit\":(\"[^\"]*\"),\"range\":(\"[^\"]*\").*"
                           "\"recorded\":true,\"no\":([0-9]+).*");
    for (const std::string& line : linesOf(jsonLines)) {
        std::smatch m;
        if (std::regex_match(line, m, frame))
            facts.push_back(m.str(5) + " " + m.str(1) + " " + m.str(2) + " " + m.str(3) + " " + m.str(4));
    }
    return facts;
}

// The same facts of the stream's JSON lines (the unit as its font characters).
std::vector<std::string> streamedFacts(const std::string& jsonlRows)
{
    std::vector<std::string> facts;
    // Takes unitcode rather than unit, because the frames give the unit in font characters. A line
    // that doesn't match is reported and is still added, with empty groups.
    const std::regex row("\\{\"time\":\"[^\"]+\",\"no\":([0-9]+),\"mode\":(\"[^\"]*\"),\"value\":(\"[^\"]*\"),"
                         "\"unit\":\"[^\"]*\",\"unitcode\":(\"[^\"]*\"),\"range\":(\"[^\"]*\"),\"number\":[-0-9.a-z]+\\}");
    for (const std::string& line : linesOf(jsonlRows)) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, row)) << line;
        facts.push_back(m.str(1) + " " + m.str(3) + " " + m.str(2) + " " + m.str(4) + " " + m.str(5));
    }
    return facts;
}

TEST(RowStream, CsvGetsItsHeaderOnceAndARunThatContinuesTheFileAStartRow)
{
    TempDirectory dir;
    const std::string csv = dir / "run.csv";
    // The first run writes the header and the sample's 23 rows.
    ASSERT_EQ(runCompanionWith({"--stream", csv, kZentorSample}).status, 0);
    // A crash cut the last line short: it is dropped when the file is opened again.
    const std::string torn = "\"2026-12-13T05:40:01.250+00:00\",24,\"DC\",\"0.0";
    // Appended without a line end, as a killed writer would leave it.
    std::ofstream(csv, std::ios::app | std::ios::binary) << torn;
    const CompanionOutcome again = runCompanionWith({"--stream", csv, "--family", "brevast", kBrevastSample});
    ASSERT_EQ(again.status, 0);
    // The dropped byte count equals the torn text's length, so all of it, and nothing before it,
    // was removed.
    EXPECT_EQ(again.err, "valdrin-log: " + csv + " ended in a line cut short (" + std::to_string(torn.size()) +
                         " bytes), which was dropped\n"
                         "23 frames, 23 rows, 0 errors\n");

    const std::string text = readFile(csv);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<std::string> lines = linesOf(text);
    // The file holds the header, 23 rows, the start row and the second run's 23 rows.
    ASSERT_EQ(lines.size(), 1u + 23 + 1 + 23);
    EXPECT_EQ(lines[0], kBom + std::string(kHeader));
    // The start row has nine fields. After the time, all are empty except the event and the
    // source, which is the input path given.
    const std::vector<std::string> start = csvFields(lines[24]);
    ASSERT_EQ(start.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(start.begin() + 1, start.end()),
              (std::vector<std::string>{"", "", "", "", "", "", "start", kBrevastSample}));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (i == 24)
            continue;
        const std::vector<std::string> f = csvFields(lines[i]);
        ASSERT_EQ(f.size(), 9u) << lines[i];
        EXPECT_TRUE(std::regex_match(f[0], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)"))) << f[0];
        EXPECT_EQ(f[1], std::to_string(i < 24 ? i : i - 24)) << "numbering starts again with the empty table";
        EXPECT_EQ(f[7], "");
    }
    // The overload and a resistance of each run.
    EXPECT_EQ(csvFields(lines[21]),
              (std::vector<std::string>{csvFields(lines[21])[0], "21", "", ".0L", "k\u03A9", "AUTO", "", "", ""}));
    EXPECT_EQ(csvFields(lines[24 + 18]),
              (std::vector<std::string>{csvFields(lines[24 + 18])[0], "18", "", "4.700", "k\u03A9", "AUTO", "4.700", "", ""}));
}

TEST(RowStream, PythonsCsvModuleReadsTheNumbersAsNumbers)
{
    // The test needs python3 and is skipped without it.
    if (commandOutput("command -v python3").empty())
        GTEST_SKIP() << "no python3 on this machine";
    TempDirectory dir;
    const std::string csv = dir / "run.csv";
    ASSERT_EQ(runCompanionWith({"--stream", csv, kZentorSample}).status, 0);
    // A second run on the same file leaves it holding the header, 23 rows, a start row and 23
    // more.
    ASSERT_EQ(runCompanionWith({"--stream", csv, kZentorSample}).status, 0);
    // Quoted fields are texts, the others numbers; an empty number is a missing one.
    const std::string script =
        "import csv, sys\n"
        "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig'), quoting=csv.QUOTE_NONNUMERIC))\n"
        "assert rows[0] == ['time', 'no', 'mode', 'value', 'unit', 'range', 'number', 'event', 'source'], rows[0]\n"
        "for r in rows[1:]:\n"
        "    assert len(r) == 9, r\n"
        "    assert all(isinstance(r[i], str) for i in (0, 2, 3, 4, 5, 7, 8)), r\n"
        "    if r[7] == 'start':\n"
        "        assert r[1] == '' and r[6] == '', r\n"
        "        continue\n"
        "    assert isinstance(r[1], float), r\n"
        "    assert isinstance(r[6], float) or (r[6] == '' and 'L' in r[3]), r\n"
        "    if isinstance(r[6], float): assert r[6] == float(r[3]), r\n"
        "print(len(rows) - 1, sum(r[7] == 'start' for r in rows[1:]), sum(r[4] == 'k\\u03a9' for r in rows[1:]))\n";
    // The script reads with utf-8-sig so the byte order mark stays out of the first header name.
    // QUOTE_NONNUMERIC turns unquoted fields into floats.
    std::ofstream(dir / "check.py") << script;
    // The script prints the counts of data rows, start rows and kΩ rows; 47 is 23 + 1 + 23.
    // Standard error is merged, so a failed assertion shows up in the mismatch.
    EXPECT_EQ(commandOutput("python3 " + (dir / "check.py") + " " + csv + " 2>&1"), "47 1 6\n");
}

TEST(RowStream, JsonLinesHoldTheRecordedFramesAndLeaveTheFrameLinesAsTheyWere)
{
    TempDirectory dir;
    const std::string jsonl = dir / "run.jsonl";
    // The same input without --stream gives the output to compare against.
    const CompanionOutcome plain = runCompanionWith({"--json", kZentorSample});
    const CompanionOutcome streamed = runCompanionWith({"--json", "--stream", jsonl, kZentorSample});
    ASSERT_EQ(streamed.status, 0) << streamed.err;
    // Streaming must change neither the frame lines, apart from times, nor the error output.
    EXPECT_EQ(withoutTimes(streamed.out), withoutTimes(plain.out));
    EXPECT_EQ(streamed.err, plain.err);
    const std::vector<std::string> facts = recordedFacts(plain.out);
    ASSERT_EQ(facts.size(), 23u);
    EXPECT_EQ(streamedFacts(readFile(jsonl)), facts);

    // "-" sends the rows to standard output as JSON lines.
    const CompanionOutcome toStandardOutput = runCompanionWith({"--stream", "-", kZentorSample});
    ASSERT_EQ(toStandardOutput.status, 0);
    EXPECT_EQ(streamedFacts(toStandardOutput.out), facts);
    EXPECT_EQ(toStandardOutput.err, plain.err);
}

TEST(RowStream, RowsStayOutOfTheTableUnlessLimitOrOutputAskForIt)
{
    TempDirectory dir;
    // One leading 0x0A byte is followed by 10005 frames that alternate between two texts.
    Bytes frames{0x0A};
    for (int i = 0; i < 10005; ++i) {
        const Bytes frame = encodeLineFrame(i % 2 ? "123451121" : "223451121");
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    const std::string input = dir / "long.bin";
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(frames.data()),
                                                 static_cast<std::streamsize>(frames.size()));
    // Each case gives extra options, the rows expected in the stream, and the summary expected as
    // the last error line. The table --output asks for keeps at most 10000 rows, so only that many
    // are recorded and streamed.
    const struct {
        std::vector<std::string> args;
        std::size_t rows;   // in the stream
        std::string summary;
    } cases[] = {
        {{}, 10005, "10005 frames, 10005 rows, 0 errors\n"},  // no row limit applies
        {{"--limit", "7"}, 7, "10005 frames, 7 rows, 0 errors\n"},
        {{"--output", dir / "table.txt"}, 10000, "10005 frames, 10000 rows, 0 errors\n"},  // the table's own limit
        {{"--no-repeat", "--limit", "10000000"}, 10005, "10005 frames, 10005 rows, 0 errors\n"},
    };
    for (const auto& c : cases) {
        const std::string jsonl = dir / "rows.jsonl";
        // The file is removed before each case, so each run writes a new file instead of
        // continuing the old one.
        std::filesystem::remove(jsonl);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--stream", jsonl, input});
        const CompanionOutcome r = runCompanionWith(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Takes what follows the newline before the final one, which is the last line of the error
        // output.
        EXPECT_EQ(r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1), c.summary) << r.err;
        const std::vector<std::string> lines = linesOf(readFile(jsonl));
        ASSERT_EQ(lines.size(), c.rows);
        // The last streamed row's number equals the row count, so the numbering ran unbroken to
        // the end.
        EXPECT_NE(lines.back().find("\"no\":" + std::to_string(c.rows) + ","), std::string::npos) << lines.back();
    }
}

TEST(RowStream, AFileThatCannotBeWrittenIsToldAndRecordingGoesOn)
{
    TempDirectory dir;
    const std::string full = dir / "full.csv";
    // On Linux, writes to /dev/full fail with ENOSPC, so every line of the stream fails.
    std::filesystem::create_symlink("/dev/full", full);
    const CompanionOutcome r = runCompanionWith({"--json", "--stream", full, kZentorSample});
    EXPECT_EQ(r.status, 0);
    // The failure is reported once. At exit, the count of unwritten lines is reported (the header
    // and 23 rows), and the status stays 0.
    EXPECT_EQ(r.err, "valdrin-log: cannot write " + full +
                         ": No space left on device; what comes waits and is tried again every second\n"
                         "valdrin-log: 24 lines could not be written to " + full + "\n"
                         "23 frames, 23 rows, 0 errors\n");
    // The JSON output still shows all 23 frames recorded.
    EXPECT_EQ(recordedFacts(r.out).size(), 23u);
}

TEST(RowStream, BadStreamAndCaptureArgumentsExitTwoWithOneLine)
{
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--stream", "rows.txt", kZentorSample},
         "valdrin-log: --stream needs a file ending in .csv or .jsonl, or -, not 'rows.txt'\n"},
        {{"--stream"}, "valdrin-log: option --stream needs a value\n"},
        {{"--stream", "-", "--json", kZentorSample},
         "valdrin-log: --stream - and --json cannot be used together (both write standard output)\n"},
        {{"--capture", "traffic.bin", kZentorSample},
         "valdrin-log: --capture keeps what --port or --hid reads; give one of them\n"},
        {{"--stream", "/nonexistent-dir/rows.csv", kZentorSample},
         "valdrin-log: cannot write /nonexistent-dir/rows.csv: No such file or directory\n"},
    };
    // Every case must exit with status 2 and print exactly its one error line.
    for (const auto& c : cases) {
        const CompanionOutcome r = runCompanionWith(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.err, c.err);
    }
    // The help text must list both options with their FILE argument.
    const CompanionOutcome help = runCompanionWith({"--help"});
    for (const char* option : {"--stream FILE", "--capture FILE"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

} // namespace
