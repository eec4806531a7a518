// The Teskar meter's seven-segment patterns, one table for the decoder, the
// simulator and the tests. A pattern is the segments d c g b e f a of one digit place
// as a 7-bit number, d the highest bit. Digit k (1..4) of a frame carries d c g b in
// nibble 2k+1 and e f a in the low three bits of nibble 2k.
#pragma once

#include <array>
#include <cstdint>

namespace valdrin {

inline constexpr std::array<uint8_t, 10> kSevenSegmentDigits = {
    0b1101111, 0b0101000, 0b1011101, 0b1111001, 0b0111010,  // 0 1 2 3 4
    0b1110011, 0b1110111, 0b0101001, 0b1111111, 0b1111011,  // 5 6 7 8 9
};
inline constexpr uint8_t kSevenSegmentL = 0b1000110;  // the L of the overload display 0L

// The pattern that shows '0'..'9' or 'L'; anything else is a blank place.
constexpr uint8_t sevenSegmentPattern(char shown)
{
    if (shown >= '0' && shown <= '9')
        return kSevenSegmentDigits[static_cast<std::size_t>(shown - '0')];
    return shown == 'L' ? kSevenSegmentL : 0;
}

// What a pattern shows: '0'..'9', 'L', or '\0' for a pattern that is none of them.
constexpr char sevenSegmentChar(uint8_t pattern)
{
    for (std::size_t i = 0; i < kSevenSegmentDigits.size(); ++i)
        if (kSevenSegmentDigits[i] == pattern)
            return static_cast<char>('0' + i);
    return pattern == kSevenSegmentL ? 'L' : '\0';
}

// The two nibbles of a digit place, and the pattern they carry.
constexpr int sevenSegmentHighNibble(uint8_t pattern) { return pattern >> 3; }  // d c g b
constexpr int sevenSegmentLowNibble(uint8_t pattern) { return pattern & 0x7; }  // e f a
constexpr uint8_t sevenSegmentFromNibbles(int32_t high, int32_t low)
{
    return static_cast<uint8_t>(((high & 0xF) << 3) | (low & 0x7));
}

} // namespace valdrin
