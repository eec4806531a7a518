/*
 * Writes a JSON object on one line for each decoded frame. It uses the core's shared reading, LCD
 * state, limit texts and table row together with the FrameReport for that frame. Frames are
 * written as the core reports them, each line ended by a newline, so the output can be read line
 * by line. Strings are escaped as Latin-1 text.
 */
#include "JsonFrameWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "JsonText.h"
#include "record/TimeText.h"

namespace valdrin {

namespace {

void quoted(std::string& out, std::string_view text) { appendJsonLatin1(out, text); }

void key(std::string& out, std::string_view name)
{
    // A size of one means out holds only the opening "{". Every key after the first is therefore
    // given a leading comma.
    if (out.size() > 1)
        out += ',';
    quoted(out, name);
    out += ':';
}

void number(std::string& out, double v)
{
    char buffer[32];
    // Whole numbers below 1e15 print with no decimals, so 12.0 becomes "12". Other finite values
    // use up to nine significant digits, so 0.5 becomes "0.5". NaN and infinities become null,
    // because JSON has no form for them.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", v);
    else if (std::isfinite(v))
        std::snprintf(buffer, sizeof buffer, "%.9g", v);
    else
        std::snprintf(buffer, sizeof buffer, "null");
    out += buffer;
}

void textField(std::string& out, std::string_view name, std::string_view value)
{
    key(out, name);
    quoted(out, value);
}

template <class T>
void optionalNumber(std::string& out, const std::optional<T>& v)
{
    if (v)
        number(out, static_cast<double>(*v));
    else
        out += "null";
}

} // namespace

std::string JsonFrameWriter::line(const FcommCore& core, const FrameReport& report)
{
    const SharedState& s = core.shared();
    std::string out = "{";
    textField(out, "value", s.ReadingValue);
    textField(out, "mode", s.ReadingMode);
    textField(out, "unit", s.ReadingUnit);
    textField(out, "range", s.ReadingRange);
    key(out, "number");
    number(out, s.ReadingNumber);
    key(out, "point");
    optionalNumber(out, report.point);
    key(out, "trace");
    out += report.trace ? "true" : "false";
    key(out, "dial");
    optionalNumber(out, report.dial);
    key(out, "bar");
    number(out, core.lcd().PBar2Position);
    key(out, "chart");
    optionalNumber(out, report.chart);
    key(out, "alarm");
    out += core.lcd().oltext ? "true" : "false";
    textField(out, "maxtext", core.controls().limits.MaxText);
    textField(out, "mintext", core.controls().limits.MinText);
    key(out, "digits");
    out += '[';
    for (std::size_t i = 0; i < 5; ++i) {
        if (i)
            out += ',';
        quoted(out, core.lcd().caption(static_cast<Digit>(i)));
    }
    out += ']';
    key(out, "lit");
    std::vector<std::string_view> lit;
    for (std::size_t i = 0; i < kLcdCount; ++i)
        if (core.lcd().shownFlags[i])
            lit.push_back(kLcdNames[i]);
    // The lit segments are sorted by name, so their order does not depend on the order of
    // kLcdNames.
    std::sort(lit.begin(), lit.end());
    out += '[';
    for (std::size_t i = 0; i < lit.size(); ++i) {
        if (i)
            out += ',';
        quoted(out, lit[i]);
    }
    out += ']';
    key(out, "recorded");
    out += report.recorded ? "true" : "false";
    // The row's no and time are present only when the frame recorded a row. The time is an empty
    // string when the row carries no timestamp.
    if (report.recorded) {
        key(out, "no");
        optionalNumber(out, core.table().no(report.row));
        key(out, "time");
        const auto ms = core.table().timeMs(report.row);
        quoted(out, ms ? formatTimeOfDay(*ms, core.longTimeFormat()) : std::string());
    }
    // The error key appears only when the report holds one.
    if (report.error) {
        key(out, "error");
        quoted(out, *report.error);
    }
    out += '}';
    return out;
}

void JsonFrameWriter::frameDecoded(const FcommCore& core, const FrameReport& report)
{
    const std::string text = line(core, report);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
}

} // namespace valdrin
