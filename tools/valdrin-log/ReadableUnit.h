// Unit texts for people. The table, its files and the JSON lines keep the unit as
// the LCD symbol font writes it ("*" ohm, "u" micro, "#" and "?" the Celsius and
// Fahrenheit signs, "&" continuity, ")" diode); a row stream also gives it in UTF-8
// ("k*" reads "kΩ", "uF" reads "µF", "#" reads "°C").
#pragma once

#include <string>
#include <string_view>

namespace valdrin {

// The unit in UTF-8: the font's symbols as their signs, the continuity and diode
// signs as words after the unit ("*&" reads "Ω (continuity)", "V)" reads "V (diode)").
std::string readableUnit(std::string_view fontText);
// An 8-bit text (Latin-1) in UTF-8.
std::string latin1ToUtf8(std::string_view text);

} // namespace valdrin
