/*
 * Builds CSV lines for the row stream. Text fields pass through a quoting helper; the optional No
 * and the number field are written bare.
 */
#include "CsvRow.h"

#include "ReadableUnit.h"

namespace valdrin {

namespace {
void text(std::string& out, std::string_view value)
{
    // Embedded quotes are doubled, so a"b becomes "a""b". Bytes below 0x20, including CR, LF and
    // tab, become blanks, so that each row stays on one line.
    out += '"';
    for (char c : value) {
        if (c == '"')
            out += "\"\"";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += ' ';
        else
            out += c;
    }
    out += '"';
}
} // namespace

std::string csvHeader()
{
    return "\xEF\xBB\xBF\"time\",\"no\",\"mode\",\"value\",\"unit\",\"range\",\"number\",\"event\",\"source\"\r\n";
}

std::string csvRow(const StreamRow& row)
{
    std::string out;
    text(out, isoLocalTime(row.time));
    out += ',';
    // When there is no No, the field is left empty rather than written as zero.
    if (row.no)
        out += std::to_string(*row.no);
    out += ',';
    text(out, latin1ToUtf8(row.mode));
    out += ',';
    text(out, latin1ToUtf8(row.value));
    out += ',';
    text(out, readableUnit(row.unit));
    out += ',';
    text(out, latin1ToUtf8(row.range));
    out += ',';
    out += row.number;
    out += ',';
    text(out, row.event);
    out += ',';
    text(out, row.source);
    out += "\r\n";
    return out;
}

} // namespace valdrin
