// The system's 8-bit text (std::string: the core's texts, the table's cells, file
// names) as Qt text and back: one rule for the whole Qt side.
// A text that is valid UTF-8 (all ASCII is) is read as UTF-8, the locale's codeset:
// the core's own texts are written in it (the exit question's full-width question
// mark), and so are the HID product strings, the locale's time words and whatever the
// user typed. Any other text is read byte by byte as Latin-1: a table file from
// another code page may hold bytes >= 0x80, and each stays one character (the grid
// and the report show the same) instead of becoming a replacement mark. The unit
// texts, in the character codes of the LCD symbol font, are drawn from their bytes,
// never through Qt text. Qt text goes back as UTF-8.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace valdrin {

QString qtText(std::string_view text);
std::string systemText(const QString& text);

} // namespace valdrin
