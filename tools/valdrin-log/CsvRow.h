// The lines of a CSV row stream (RFC 4180, CRLF line ends, UTF-8): texts are quoted,
// numbers are not (an empty number is a missing one), so that a reader can tell the
// two apart. A line is always one record: line breaks inside texts become blanks.
#pragma once

#include <string>

#include "StreamRow.h"

namespace valdrin {

// The first line of a new file, after the UTF-8 byte order mark that tells
// spreadsheets the encoding:
// "time","no","mode","value","unit","range","number","event","source"
std::string csvHeader();
// One row with its line end: the time in ISO 8601, the table's No, DC/AC, Value, the
// unit in UTF-8, Auto, the value as a number, the event and what it started.
std::string csvRow(const StreamRow& row);

} // namespace valdrin
