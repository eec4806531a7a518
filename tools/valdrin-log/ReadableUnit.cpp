/*
 * Converts the core's 8-bit texts to UTF-8, mapping each Latin-1 byte to its code point.
 * readableUnit also swaps the LCD font's symbol characters for their signs and collects continuity
 * and diode marks as words.
 */
#include "ReadableUnit.h"

namespace valdrin {

namespace {
void appendLatin1(std::string& out, unsigned char c)
{
    // Bytes from 0x80 up become two bytes 110000xx 10xxxxxx: 0xB5 gives 0xC2 0xB5.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

std::string latin1ToUtf8(std::string_view text)
{
    std::string out;
    // Only a lower bound: every byte yields one or two output bytes.
    out.reserve(text.size());
    for (unsigned char c : text)
        appendLatin1(out, c);
    return out;
}

std::string readableUnit(std::string_view fontText)
{
    std::string unit, signs;
    const auto sign = [&](const char* word) {
        if (!signs.empty())
            signs += ", ";
        signs += word;
    };
    for (unsigned char c : fontText) {
        switch (c) {
        case '*': unit += "\u03A9"; break;   // Ω
        case 'u': unit += "\u00B5"; break;   // µ
        case '#': unit += "\u00B0C"; break;  // °C
        case '?': unit += "\u00B0F"; break;  // °F
        case '&': sign("continuity"); break;
        case ')': sign("diode"); break;
        default: appendLatin1(unit, c); break;
        }
    }
    if (signs.empty())
        return unit;
    // "&)" alone gives "continuity, diode"; with no unit characters the words stand without
    // parentheses.
    return unit.empty() ? signs : unit + " (" + signs + ")";
}

} // namespace valdrin
