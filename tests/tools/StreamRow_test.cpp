// The lines of a row stream: CSV and JSON lines for readings, for the start of a run
// and for a gap, the time in ISO 8601, the value as a plain number, the unit for people.
#include <gtest/gtest.h>

#include "CsvRow.h"
#include "JsonlRow.h"
#include "ReadableUnit.h"
#include "StreamRow.h"

using namespace valdrin;

namespace {

// Milliseconds since the Unix epoch, used as the time of every row below.
constexpr int64_t k20261213T054001250Z = 1797140401250;

// Builds a reading at the fixed time, with range AUTO. offset is in seconds east of UTC: 19800 is
// 5 h 30 min, printed as +05:30.
StreamRow reading(int32_t no, std::string mode, std::string value, std::string unit, std::string number,
                  int32_t offset = 0)
{
    StreamRow row;
    row.time = {k20261213T054001250Z, offset};
    row.no = no;
    row.mode = std::move(mode);
    row.value = std::move(value);
    row.unit = std::move(unit);
    row.range = "AUTO";
    row.number = std::move(number);
    return row;
}

TEST(StreamRow, CsvAndJsonLinesOfReadingsAndOfAStart)
{
    // In CSV, texts are quoted while no and number are bare, and an empty number leaves an empty
    // field. In JSON, an empty number becomes null and the font unit is kept as unitcode.
    const struct {
        StreamRow row;
        std::string csv, jsonl;
    } cases[] = {
        {reading(1, "DC", "0.300", "V", "0.300"),
         "\"2026-12-13T05:40:01.250+00:00\",1,\"DC\",\"0.300\",\"V\",\"AUTO\",0.300,\"\",\"\"\r\n",
         "{\"time\":\"2026-12-13T05:40:01.250+00:00\",\"no\":1,\"mode\":\"DC\",\"value\":\"0.300\",\"unit\":\"V\","
         "\"unitcode\":\"V\",\"range\":\"AUTO\",\"number\":0.300}\n"},
        {reading(2, "", ".0L", "k*", ""),  // an overload: no number
         "\"2026-12-13T05:40:01.250+00:00\",2,\"\",\".0L\",\"k\u03A9\",\"AUTO\",,\"\",\"\"\r\n",
         "{\"time\":\"2026-12-13T05:40:01.250+00:00\",\"no\":2,\"mode\":\"\",\"value\":\".0L\",\"unit\":\"k\u03A9\","
         "\"unitcode\":\"k*\",\"range\":\"AUTO\",\"number\":null}\n"},
        {reading(3, "", "04.700", "uF", "4.700"),
         "\"2026-12-13T05:40:01.250+00:00\",3,\"\",\"04.700\",\"\u00B5F\",\"AUTO\",4.700,\"\",\"\"\r\n",
         "{\"time\":\"2026-12-13T05:40:01.250+00:00\",\"no\":3,\"mode\":\"\",\"value\":\"04.700\",\"unit\":\"\u00B5F\","
         "\"unitcode\":\"uF\",\"range\":\"AUTO\",\"number\":4.700}\n"},
        {reading(4, "", "-12.5", "#", "-12.5", 19800),
         "\"2026-12-13T11:10:01.250+05:30\",4,\"\",\"-12.5\",\"\u00B0C\",\"AUTO\",-12.5,\"\",\"\"\r\n",
         "{\"time\":\"2026-12-13T11:10:01.250+05:30\",\"no\":4,\"mode\":\"\",\"value\":\"-12.5\",\"unit\":\"\u00B0C\","
         "\"unitcode\":\"#\",\"range\":\"AUTO\",\"number\":-12.5}\n"},
        // 8-bit texts: a quote, a Latin-1 character and a line break stay inside one line.
        {reading(5, "\xB5", "1\"2\n", "V", ""),
         "\"2026-12-13T05:40:01.250+00:00\",5,\"\u00B5\",\"1\"\"2 \",\"V\",\"AUTO\",,\"\",\"\"\r\n",
         "{\"time\":\"2026-12-13T05:40:01.250+00:00\",\"no\":5,\"mode\":\"\\u00b5\",\"value\":\"1\\\"2\\u000a\","
         "\"unit\":\"V\",\"unitcode\":\"V\",\"range\":\"AUTO\",\"number\":null}\n"},
        {startRow({k20261213T054001250Z, -12600}, "--port /dev/ttyUSB0"),
         "\"2026-12-13T02:10:01.250-03:30\",,\"\",\"\",\"\",\"\",,\"start\",\"--port /dev/ttyUSB0\"\r\n",
         "{\"time\":\"2026-12-13T02:10:01.250-03:30\",\"event\":\"start\",\"source\":\"--port /dev/ttyUSB0\"}\n"},
        {gapRow({k20261213T054001250Z, 0}, "--port /dev/ttyUSB0"),
         "\"2026-12-13T05:40:01.250+00:00\",,\"\",\"\",\"\",\"\",,\"gap\",\"--port /dev/ttyUSB0\"\r\n",
         "{\"time\":\"2026-12-13T05:40:01.250+00:00\",\"event\":\"gap\",\"source\":\"--port /dev/ttyUSB0\"}\n"},
    };
    // Each row must give exactly the expected CSV and JSON line, line ends included: CRLF for CSV
    // and LF for JSON.
    for (const auto& c : cases) {
        EXPECT_EQ(csvRow(c.row), c.csv);
        EXPECT_EQ(jsonlRow(c.row), c.jsonl);
    }
    // The header starts with the byte order mark and ends in CRLF, like the rows.
    EXPECT_EQ(csvHeader(), "\xEF\xBB\xBF\"time\",\"no\",\"mode\",\"value\",\"unit\",\"range\",\"number\",\"event\",\"source\"\r\n");
}

TEST(StreamRow, IsoTimeCrossesDaysYearsAndLeapDaysByTheOffset)
{
    const struct {
        LocalTime time;
        const char* text;
    } cases[] = {
        {{1709157600000, 0}, "2024-02-28T22:00:00.000+00:00"},
        {{1709157600000, 3 * 3600}, "2024-02-29T01:00:00.000+03:00"},
        {{1709157600000 + 2 * 86400000, -11 * 3600}, "2024-03-01T11:00:00.000-11:00"},
        {{-1, 0}, "1969-12-31T23:59:59.999+00:00"},
        {{0, 45 * 60}, "1970-01-01T00:45:00.000+00:45"},
        {{1765604401007, -(5 * 3600 + 30 * 60)}, "2025-12-13T00:10:01.007-05:30"},
        {{253402300800000, 0}, "10000-01-01T00:00:00.000+00:00"},
    };
    // The offset is added before the date is split, so 22:00 at +03:00 becomes 01:00 on the leap
    // day. -1 ms gives the last millisecond of the day before, so negative times round down. A
    // year past 9999 is printed with five digits.
    for (const auto& c : cases)
        EXPECT_EQ(isoLocalTime(c.time), c.text);
}

TEST(StreamRow, PlainNumberOfValueTexts)
{
    const struct {
        const char* value;
        const char* decimal;
        const char* number;
    } cases[] = {
        {"0.300", ".", "0.300"}, {"04.700", ".", "4.700"}, {"-1,234", ",", "-1.234"}, {"+5", ".", "5"},
        {".5", ".", "0.5"},      {"-.5", ".", "-0.5"},     {"12.", ".", "12"},       {" 1.5 ", ".", "1.5"},
        {"000", ".", "0"},       {"0.L", ".", ""},         {".0L", ".", ""},         {"L0.", ".", ""},
        {"", ".", ""},           {"-", ".", ""},           {".", ".", ""},           {"1.2.3", ".", ""},
        {"1.5", ",", ""},        {"1.5", "", ""},          {"15", "", "15"},
    };
    // plainNumber drops a plus sign, leading zeros and a trailing separator, adds a 0 before a
    // leading separator, trims spaces and writes the separator as a dot. A text with L, with a
    // second separator, or with a separator other than decimal gives "". With an empty decimal
    // only whole numbers pass: 15 does, 1.5 does not.
    for (const auto& c : cases)
        EXPECT_EQ(plainNumber(c.value, c.decimal), c.number) << '"' << c.value << "\" with \"" << c.decimal << '"';
}

TEST(StreamRow, ReadableUnitsInUtf8)
{
    const struct {
        const char* font;
        const char* readable;
    } cases[] = {
        {"V", "V"},           {"mV", "mV"},       {"*", "\u03A9"},           {"k*", "k\u03A9"},
        {"M*", "M\u03A9"},    {"uF", "\u00B5F"},  {"uA", "\u00B5A"},         {"#", "\u00B0C"},
        {"?", "\u00B0F"},     {"kHz", "kHz"},     {"mA%", "mA%"},            {"", ""},
        {"*&", "\u03A9 (continuity)"}, {"&*", "\u03A9 (continuity)"}, {"&", "continuity"},
        {"V)", "V (diode)"},  {")", "diode"},
    };
    // Font characters map to readable ones: * to Ω, u to µ, # to °C and ? to °F. & marks
    // continuity and ) a diode, whichever side of the unit they stand on.
    for (const auto& c : cases)
        EXPECT_EQ(readableUnit(c.font), c.readable) << c.font;
    // The 8-bit degree byte becomes its UTF-8 form ahead of the C.
    EXPECT_EQ(latin1ToUtf8("\xB0" "C"), "\u00B0C");
}

TEST(StreamRow, FormatByTheNamesExtension)
{
    // The extension is matched without regard to case, and "-" (standard output) means JSON lines.
    // Another extension, or a name that is only an extension, gives no format.
    EXPECT_EQ(rowFormatOf("run.csv"), RowFormat::Csv);
    EXPECT_EQ(rowFormatOf("RUN.CSV"), RowFormat::Csv);
    EXPECT_EQ(rowFormatOf("run.jsonl"), RowFormat::Jsonl);
    EXPECT_EQ(rowFormatOf("-"), RowFormat::Jsonl);
    for (const char* other : {"run.txt", "run.json", ".csv", "csv", ""})
        EXPECT_FALSE(rowFormatOf(other)) << other;
}

} // namespace
