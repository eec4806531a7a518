// One line of a row stream (--stream): a recorded row of the table with the moment
// it was recorded, or an event such as the start of a run that continues a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace valdrin {

enum class RowFormat { Csv, Jsonl };
// The format a --stream name asks for by its extension, .csv or .jsonl ("-": JSON
// lines); nothing for another name.
std::optional<RowFormat> rowFormatOf(const std::string& name);

// A moment of the wall clock and the local offset from UTC in force then.
struct LocalTime {
    int64_t unixMs = 0;
    int32_t utcOffsetSeconds = 0;
};

// Now, by the system's clock and time zone.
LocalTime localTimeNow();
// ISO 8601 local time with milliseconds and the offset: "2026-12-13T05:40:01.250+01:00".
std::string isoLocalTime(const LocalTime& time);

struct StreamRow {
    LocalTime time;
    std::optional<int32_t> no;            // the table's No
    std::string mode, value, unit, range;  // the table's texts; unit in the LCD font's characters
    std::string number;  // the value as a plain decimal number ("." separator), empty when it is none
    std::string event;   // empty for a reading; "start" for the start of a run, "gap" where the device went away
    std::string source;  // with an event: what the run reads (a file, "--port DEVICE", ...)
};

// The value text as a plain decimal number: the decimal separator of value texts
// becomes ".", leading zeros and a "+" go; empty when the text is no number (an
// overload such as "0.L"). "04.700" gives "4.700", "-,5" with "," gives "-0.5".
std::string plainNumber(std::string_view value, std::string_view decimalSeparator);

// The start of a run that continues an existing file.
StreamRow startRow(const LocalTime& time, std::string source);
// The moment the device that source names went away; the rows after it come from
// the device opened again.
StreamRow gapRow(const LocalTime& time, std::string source);

} // namespace valdrin
