// JSON string literals for the companion's lines: the core's 8-bit texts, and the
// UTF-8 texts made for people (readable units, file names).
#pragma once

#include <string>
#include <string_view>

namespace valdrin {

// An 8-bit text as a JSON string: anything outside printable ASCII as its Latin-1
// code point (\u00XX).
void appendJsonLatin1(std::string& out, std::string_view text);
// A UTF-8 text as a JSON string: quote, backslash and control characters escaped,
// the rest as it is.
void appendJsonUtf8(std::string& out, std::string_view text);

} // namespace valdrin
