// Steps that the decoders take alike: the Reading's texts start empty, the minus
// element gives the sign, lit points after digits 1 to 3 put the decimal separator
// into the value text, and the range and serial link indicators follow their bits.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "meter/LcdState.h"
#include "meter/PostDecode.h"
#include "meter/SharedState.h"

namespace valdrin {

inline void clearReadingTexts(SharedState& s)
{
    s.ReadingMode.clear();
    s.ReadingRange.clear();
    s.ReadingUnit.clear();
}

// The sign text of the Reading: "-" with the minus element, else empty.
inline std::string_view showMinus(LcdState& lcd, bool minus)
{
    lcd.show(Lcd::LcdFH, minus);
    return minus ? std::string_view("-") : std::string_view();
}

// The text that stands after each of digits 1 to 3: the decimal separator where the
// point is lit.
inline std::array<std::string_view, 3> showPoints(LcdState& lcd, const std::array<bool, 3>& lit,
                                                  std::string_view decimal)
{
    constexpr std::array<Lcd, 3> points = {Lcd::LcdP1, Lcd::LcdP2, Lcd::LcdP3};
    std::array<std::string_view, 3> after{};
    for (std::size_t i = 0; i < 3; ++i) {
        lcd.show(points[i], lit[i]);
        if (lit[i])
            after[i] = decimal;
    }
    return after;
}

inline void showAutoRange(LcdState& lcd, std::string& range, bool autoRange)
{
    lcd.show(Lcd::LcdAuto, autoRange);
    range = autoRange ? "AUTO" : "MANU";
}

inline void showSerialLink(LcdState& lcd, bool on)
{
    lcd.show(Lcd::LCDRS, on);
    lcd.show(Lcd::LCD232C, on);
}

// The display as the post-decode block reads it: the sign and N digit texts.
template <std::size_t N>
DecodedDisplay decodedDisplay(std::string_view sign, const std::array<char, N>& digits)
{
    static_assert(N <= 5);
    DecodedDisplay display;
    display.sign = sign;
    for (std::size_t i = 0; i < N; ++i)
        display.digits[i] = digits[i];
    display.digitCount = N;
    return display;
}

} // namespace valdrin
