/*
 * Builds one JSON-lines object from a StreamRow, choosing the layout by whether the row carries an
 * event name. Event rows hold only time, event and source. Reading rows hold the meter's fields,
 * with the core's 8-bit texts escaped as Latin-1 and the readable unit as UTF-8.
 */
#include "JsonlRow.h"

#include "JsonText.h"
#include "ReadableUnit.h"

namespace valdrin {

std::string jsonlRow(const StreamRow& row)
{
    std::string out = "{\"time\":";
    appendJsonUtf8(out, isoLocalTime(row.time));
    if (!row.event.empty()) {
        out += ",\"event\":";
        appendJsonUtf8(out, row.event);
        out += ",\"source\":";
        appendJsonUtf8(out, row.source);
        out += "}\n";
        return out;
    }
    out += ",\"no\":";
    // A row without a reading number gets JSON null, not an empty string.
    out += row.no ? std::to_string(*row.no) : std::string("null");
    out += ",\"mode\":";
    appendJsonLatin1(out, row.mode);
    out += ",\"value\":";
    appendJsonLatin1(out, row.value);
    out += ",\"unit\":";
    appendJsonUtf8(out, readableUnit(row.unit));
    out += ",\"unitcode\":";
    appendJsonLatin1(out, row.unit);
    out += ",\"range\":";
    appendJsonLatin1(out, row.range);
    out += ",\"number\":";
    // Copied unquoted, so it must already be a JSON number as plainNumber writes one; empty
    // becomes null.
    out += row.number.empty() ? std::string("null") : row.number;
    out += "}\n";
    return out;
}

} // namespace valdrin
