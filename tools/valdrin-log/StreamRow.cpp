/*
 * Supplies the pieces both row formats share. These are the format chosen from a file name, the
 * current time with its UTC offset, and that time as an ISO 8601 text. It also turns a value text
 * into a plain JSON number and builds the start and gap event rows. isoLocalTime splits
 * offset-shifted milliseconds into date and time of day with integer arithmetic alone; only
 * localTimeNow asks the C library for the offset.
 */
#include "StreamRow.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace valdrin {

namespace {
bool endsWith(std::string name, const std::string& extension)
{
    // The copy is lowercased, so "LOG.CSV" matches ".csv"; the extension passed in must already be
    // lowercase.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Strictly longer: a name that is only ".csv" has nothing before the extension and matches
    // nothing.
    return name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}
} // namespace

std::optional<RowFormat> rowFormatOf(const std::string& name)
{
    if (name == "-" || endsWith(name, ".jsonl"))
        return RowFormat::Jsonl;
    if (endsWith(name, ".csv"))
        return RowFormat::Csv;
    return std::nullopt;
}

LocalTime localTimeNow()
{
    using namespace std::chrono;
    const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Rounds toward negative infinity for times before the epoch: ms -1 gives second -1, not 0, so
    // localtime_r sees the second that millisecond lies in.
    const std::time_t second = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm local{};
    localtime_r(&second, &local);
    // tm_gmtoff is the offset east of UTC in seconds for that second, so a daylight-saving change
    // shows in the first row after it.
    return {ms, static_cast<int32_t>(local.tm_gmtoff)};
}

namespace {
// Days since 1970-01-01 -> year, month, day of the proleptic Gregorian calendar.
void civilDate(int64_t days, int64_t& year, unsigned& month, unsigned& day)
{
    // Moves the count so each era starts with March, putting any leap day at the end of a shifted
    // year; 146097 is the number of days in 400 Gregorian years.
    days += 719468;
    // Floor division, so negative day counts land in the previous era.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March here: 0 is March, and 10 and 11 are January and February of the next
    // year, hence the year bump below.
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
} // namespace

std::string isoLocalTime(const LocalTime& time)
{
    // Local time is UTC plus the offset: an offset of 3600 adds 3600000 ms.
    const int64_t localMs = time.unixMs + static_cast<int64_t>(time.utcOffsetSeconds) * 1000;
    const int64_t days = floorDiv(localMs, 86400000);
    const int64_t msOfDay = localMs - days * 86400000;
    int64_t year = 0;
    unsigned month = 0, day = 0;
    civilDate(days, year, month, day);
    const int32_t offset = time.utcOffsetSeconds;
    // The offset prints as a sign plus the hours and minutes of its magnitude: -19800 seconds
    // gives 330 minutes, "-05:30". Leftover seconds are dropped.
    const int32_t offsetMinutes = (offset < 0 ? -offset : offset) / 60;
    // The fixed layout below fits only four-digit years; other years go through snprintf, whose
    // %04lld widens as needed.
    if (year < 0 || year > 9999) {
        char text[64];
        std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02d.%03d%c%02d:%02d",
                      static_cast<long long>(year), month, day, static_cast<int>(msOfDay / 3600000),
                      static_cast<int>(msOfDay / 60000 % 60), static_cast<int>(msOfDay / 1000 % 60),
                      static_cast<int>(msOfDay % 1000), offset < 0 ? '-' : '+', offsetMinutes / 60,
                      offsetMinutes % 60);
        return text;
    }
    // Every streamed row has one: digits put by hand cost a fraction of a formatted print.
    std::string text(29, ' ');
    char* p = text.data();
    // Writes value right-aligned in width digits, padded with zeros; digits beyond the width are
    // cut off.
    const auto put = [&p](unsigned value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            p[i] = static_cast<char>('0' + value % 10);
        p += width;
    };
    const auto sep = [&p](char c) { *p++ = c; };
    put(static_cast<unsigned>(year), 4), sep('-'), put(month, 2), sep('-'), put(day, 2), sep('T');
    put(static_cast<unsigned>(msOfDay / 3600000), 2), sep(':'), put(static_cast<unsigned>(msOfDay / 60000 % 60), 2);
    sep(':'), put(static_cast<unsigned>(msOfDay / 1000 % 60), 2), sep('.'), put(static_cast<unsigned>(msOfDay % 1000), 3);
    sep(offset < 0 ? '-' : '+'), put(static_cast<unsigned>(offsetMinutes / 60), 2), sep(':');
    put(static_cast<unsigned>(offsetMinutes % 60), 2);
    return text;
}

std::string plainNumber(std::string_view value, std::string_view decimalSeparator)
{
    // Trims only spaces before the sign is read, so a space between the sign and the digits makes
    // the text no number.
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);
    std::string sign;
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
        if (value.front() == '-')
            sign = "-";
        value.remove_prefix(1);
    }
    std::string_view whole = value, fraction;
    if (!decimalSeparator.empty()) {
        // Only the first separator splits; a second one left in the fraction fails the digit test.
        if (const auto at = value.find(decimalSeparator); at != std::string_view::npos) {
            whole = value.substr(0, at);
            fraction = value.substr(at + decimalSeparator.size());
        }
    }
    const auto digitsOnly = [](std::string_view s) {
        for (char c : s)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    // Either side may be empty, but not both: ".5" gives "0.5", "5." gives "5", and "." or "" give
    // nothing.
    if (!digitsOnly(whole) || !digitsOnly(fraction) || (whole.empty() && fraction.empty()))
        return {};
    // Leading zeros go but one digit stays, so " -04.700" with "." gives "-4.700" and "000" gives
    // "0"; trailing fraction zeros are kept.
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    std::string number = sign;
    number += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty()) {
        number += '.';
        number += fraction;
    }
    return number;
}

StreamRow startRow(const LocalTime& time, std::string source)
{
    StreamRow row;
    row.time = time;
    row.event = "start";
    row.source = std::move(source);
    return row;
}

StreamRow gapRow(const LocalTime& time, std::string source)
{
    // Built from a start row, so the two share every field but the event name.
    StreamRow row = startRow(time, std::move(source));
    row.event = "gap";
    return row;
}

} // namespace valdrin
