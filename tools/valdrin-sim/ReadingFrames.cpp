/*
 * Turns a reading text such as "1.2345 V DC AUTO" into the nibble string that a meter of each
 * family sends, and then into the bytes on the wire. parse splits the text into sign, digits,
 * point position, unit, coupling and range mode. zentorNibbles and brevastNibbles look the unit
 * and point position up in their family's table of forms through findForm. teskarNibbles instead
 * builds display bits from seven-segment patterns and a table of unit symbols. readingFrame picks
 * the family's encoder and hands its nibbles to the frame encoding, and each rejection thrown in
 * this file is a ReadingError naming the reading or the family.
 */
#include "tools/valdrin-sim/ReadingFrames.h"

#include "meter/SevenSegment.h"

#include <array>
#include <sstream>
#include <vector>

namespace valdrin::sim {

namespace {

// The reading split into the parts the encoders need; digits keeps leading zeros as typed, so
// "-04.70" gives negative true, digits "0470" and pointAfter 2.
struct Parsed {
    bool negative = false;
    bool overload = false;
    std::string digits;      // without sign and point
    // A leading point as in ".5" gives 0.
    int pointAfter = -1;     // digits before the point; -1 without a point
    std::string unit;
    std::string mode;        // "", "DC", "AC", "AC+DC"
    bool autoRange = false;
};

// Maps the spelled-out names to the display characters the tables use; any other text passes
// unchanged, so an unknown unit is only rejected later by the family's own lookup.
std::string canonicalUnit(const std::string& unit)
{
    if (unit == "ohm")
        return "*";
    if (unit == "kohm")
        return "k*";
    if (unit == "Mohm")
        return "M*";
    if (unit == "degC")
        return "#";
    if (unit == "degF")
        return "?";
    return unit;
}

// Words are split on whitespace; the first two are value and unit, and the rest may come in any
// order.
Parsed parse(const std::string& reading)
{
    std::istringstream in(reading);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    if (words.size() < 2)
        throw ReadingError("reading \"" + reading + "\": expected VALUE UNIT [DC|AC|AC+DC] [AUTO|MANU]");
    Parsed p;
    std::string value = words[0];
    // The sign is stripped first, so "-OL" is an overload with negative set, and a lone "-" ends
    // up with no digits.
    if (!value.empty() && value[0] == '-') {
        p.negative = true;
        value.erase(0, 1);
    }
    // Only the exact capitals "OL" count; an overload leaves digits empty and pointAfter at -1.
    if (value == "OL") {
        p.overload = true;
    } else {
        for (char c : value) {
            // Once pointAfter is set, a second point is no longer taken here and falls through to
            // the error branch, so "1.2.3" is rejected.
            if (c == '.' && p.pointAfter < 0)
                p.pointAfter = static_cast<int>(p.digits.size());
            else if (c >= '0' && c <= '9')
                p.digits += c;
            else
                throw ReadingError("reading \"" + reading + "\": \"" + words[0] + "\" is not a displayed value");
        }
        // Catches values such as "-" or "." that contain no digit at all.
        if (p.digits.empty())
            throw ReadingError("reading \"" + reading + "\": no digits");
    }
    p.unit = canonicalUnit(words[1]);
    // A repeated coupling word overrides the earlier one; MANU only leaves autoRange as it is, so
    // "AUTO MANU" still reads as automatic.
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "DC" || words[i] == "AC" || words[i] == "AC+DC")
            p.mode = words[i];
        else if (words[i] == "AUTO")
            p.autoRange = true;
        else if (words[i] != "MANU")
            throw ReadingError("reading \"" + reading + "\": unknown word \"" + words[i] + "\"");
    }
    return p;
}

// One way a family shows a unit: its function and range codes and where the point
// stands (-1: no point).
struct UnitForm {
    char function;
    char range;
    const char* unit;
    // The table's point index, counted the way that family's table states; -1 matches a reading
    // without a point.
    int point;
};

// Zentor: point index 0 stands after the first digit.
constexpr UnitForm kZentorForms[] = {
    {'1', '1', "V", 0},   {'1', '2', "V", 1},   {'1', '3', "V", 2},   {'1', '4', "V", 3},   {'1', '0', "V", -1},
    {'3', '0', "mV", 2},  {'4', '1', "*", 2},   {'4', '2', "k*", 0},  {'4', '3', "k*", 1},  {'4', '4', "k*", 2},
    {'4', '5', "M*", 0},  {'4', '6', "M*", 1},  {'4', '0', "*", -1},  {'5', '1', "nF", 1},  {'5', '2', "nF", 2},
    {'5', '3', "uF", 0},  {'5', '4', "uF", 1},  {'5', '5', "uF", 2},  {'5', '6', "mF", 0},  {'5', '7', "mF", 1},
    {'5', '0', "F", -1},  {'6', '0', "#", 3},   {'7', '0', "uA", 2},  {'7', '1', "uA", 3},  {'8', '0', "mA", 1},
    {'8', '1', "mA", 2},  {'9', '0', "A", 1},   {'7', '2', "A", -1},  {'A', '0', "*&", 2},  {'B', '0', "V)", 0},
    {'C', '0', "Hz", 1},  {'C', '1', "Hz", 2},  {'C', '2', "kHz", 0}, {'C', '3', "kHz", 1}, {'C', '4', "kHz", 2},
    {'C', '5', "MHz", 0}, {'C', '6', "MHz", 1}, {'C', '7', "MHz", 2}, {'C', '8', "Hz", -1}, {'D', '0', "?", 3},
    {'E', '0', "W", 3},   {'F', '0', "mA%", 2}, {'0', '0', "", -1},
};

// Brevast: point 1 to 3 stands after digit 1 to 3. Units marked with the
// temperature/rotation bit carry it in their function code as 'r' (rotation) or 'c'.
constexpr UnitForm kBrevastForms[] = {
    {'B', '1', "V", 1},    {'B', '2', "V", 2},    {'B', '3', "V", 3},    {'B', '4', "V", -1},   {'B', '0', "mV", 3},
    {'D', '0', "uA", 3},   {'9', '0', "mA", 2},   {'9', '1', "mA", 3},   {'F', '0', "A", 2},    {'3', '0', "*", 3},
    {'3', '1', "k*", 1},   {'3', '2', "k*", 2},   {'3', '3', "k*", 3},   {'3', '4', "M*", 1},   {'3', '5', "M*", 2},
    {'2', '0', "Hz", -1},  {'2', '1', "kHz", 2},  {'2', '2', "kHz", 3},  {'2', '3', "MHz", 1},  {'2', '4', "MHz", 2},
    {'2', '5', "MHz", 3},  {'r', '0', "kRPM", 2}, {'r', '1', "kRPM", 3}, {'r', '2', "MRPM", 1}, {'r', '3', "MRPM", 2},
    {'r', '4', "MRPM", 3}, {'r', '5', "MRPM", -1}, {'c', '0', "#", -1},  {'4', '0', "?", -1},   {'5', '0', "&*", -1},
    {'1', '0', ")V", 1},   {'6', '0', "nF", 1},   {'6', '1', "nF", 2},   {'6', '2', "nF", 3},   {'6', '3', "uF", 1},
    {'6', '4', "uF", 2},   {'6', '5', "uF", 3},   {'6', '6', "mF", 1},   {'6', '7', "mF", 2},
};

// Scans the rows in table order; with anyPoint the first row for the unit wins, otherwise the row
// whose point equals point, and each point the unit does allow goes into the error message.
template <std::size_t N>
const UnitForm& findForm(const UnitForm (&forms)[N], const std::string& unit, int point, bool anyPoint,
                         const char* family)
{
    // Only tells whether the unit occurs at all, to choose between the two messages.
    const UnitForm* first = nullptr;
    std::string points;
    for (const UnitForm& f : forms) {
        if (unit != f.unit)
            continue;
        if (!first)
            first = &f;
        // Overloads pass anyPoint, since they have no digits to place a point by; table order then
        // decides the range, e.g. a Zentor "V" overload takes the row with range '1' and point 0.
        if (anyPoint || f.point == point)
            return f;
        points += points.empty() ? "" : ", ";
        points += f.point < 0 ? std::string("none") : "after digit " + std::to_string(f.point + 1);
    }
    if (!first)
        throw ReadingError(std::string("the ") + family + " family shows no unit \"" + unit + "\"");
    throw ReadingError(std::string("the ") + family + " family shows \"" + unit + "\" with the point " + points);
}

} // namespace

// Nine characters: five digit places, range, function, coupling, status. "1.2345 V DC AUTO" gives
// digits "12345", point 0, the row range '1' function '1', coupling '2', status 1, so "123451121".
std::string zentorNibbles(const std::string& reading)
{
    const Parsed p = parse(reading);
    std::string digits;
    int point = -1;
    // "100.0 %" has digits "1000" and pointAfter 3; it is padded to "10000", and the range and
    // function nibbles are fixed at '0' and 'C'.
    if (p.unit == "%") {
        // The percent display: a frequency function with the minus bit, point after digit 3.
        if (p.overload || p.negative)
            throw ReadingError("the Zentor family shows no negative or overloaded percentage");
        digits = p.digits;
        if (digits.size() > 5 || p.pointAfter != 3)
            throw ReadingError("the Zentor family shows a percentage as ddd.dd");
        digits.resize(5, '0');
        // The coupling place is '1' only for AC, and the status always carries 4 (the minus bit
        // named above) plus 1 for AUTO.
        return digits + "0C" + (p.mode == "AC" ? "1" : "0") + (p.autoRange ? "5" : "4");
    }
    if (p.overload) {
        // The unit's first row gives the overload's range, and "A0000" fills the digit places.
        const UnitForm& f = findForm(kZentorForms, p.unit, 0, true, "Zentor");
        digits = "A0000";
        point = f.point;
    } else {
        if (p.digits.size() > 5)
            throw ReadingError("the Zentor family shows at most five digits");
        digits = p.digits;
        // Short values are padded with trailing zeros to four places: "5 V" becomes "5000" plus
        // the blank "A", and having no point it matches the row with point -1.
        if (digits.size() < 4)
            digits.resize(4, '0');
        if (digits.size() == 4)
            digits += 'A';  // the fifth digit stays blank
        // The table counts index 0 as after the first digit, so "1.2345" with pointAfter 1 looks
        // up point 0.
        point = p.pointAfter < 0 ? -1 : p.pointAfter - 1;
    }
    const UnitForm& form = findForm(kZentorForms, p.unit, point, p.overload, "Zentor");
    // No coupling word gives '0'.
    const char coupling = p.mode == "AC" ? '1' : p.mode == "DC" ? '2' : p.mode == "AC+DC" ? '3' : '0';
    // Minus adds 4 and AUTO adds 1, so "-OL V DC AUTO" gives status 5 and the whole string
    // "A00001125".
    const int status = (p.negative ? 4 : 0) + (p.autoRange ? 1 : 0);
    return digits + form.range + form.function + coupling + static_cast<char>('0' + status);
}

namespace {

// Only the low four bits count, so 18 (0x12) gives '2'.
char hexNibble(int v)
{
    return "0123456789ABCDEF"[v & 0xF];
}

// The four digit places as the display shows them (blank, digits, or " 0L " for an
// overload) and the point after digit 1 to 3 (0: none).
struct TeskarFace {
    // Starts as four blanks so that places left of a short value stay dark.
    std::string shown = "    ";
    int point = 0;
};

// Right-aligns the digits in four places: "1.23" gives lead 1, shown " 123" and point 1+1 = 2,
// after the displayed "1".
TeskarFace teskarFace(const Parsed& p)
{
    TeskarFace face;
    // An overload ignores the unit's point and always shows " 0L " with the point after digit 2;
    // the minus bit is still set later.
    if (p.overload) {
        face.shown = " 0L ";
        face.point = 2;
        return face;
    }
    if (p.digits.size() > 4)
        throw ReadingError("the Teskar family shows at most four digits");
    const std::size_t lead = 4 - p.digits.size();
    face.shown.replace(lead, p.digits.size(), p.digits);
    if (p.pointAfter >= 0) {
        face.point = static_cast<int>(lead) + p.pointAfter;
        // "1234." would put the point after digit 4 and is rejected.
        if (face.point < 1 || face.point > 3)
            throw ReadingError("the Teskar family has points after digits 1 to 3 only");
    }
    return face;
}

using TeskarBytes = std::array<int, 15>;  // the display bits of bytes 1..14

// Digit k's pattern in nibbles 2k+1 and 2k; the minus sign and the points take bit 8
// of nibble 2 and of nibble 2k+2 after digit k.
void setDigits(TeskarBytes& byte, const TeskarFace& face, bool negative)
{
    // Digit 1 fills bytes 3 and 2 and digit 4 fills bytes 9 and 8, so the digits take bytes 2 to
    // 9.
    for (std::size_t k = 1; k <= 4; ++k) {
        const uint8_t pattern = sevenSegmentPattern(face.shown[k - 1]);
        byte[2 * k + 1] = sevenSegmentHighNibble(pattern);
        byte[2 * k] = sevenSegmentLowNibble(pattern);
    }
    // The sign and point bits are OR-ed only after the loop, because the loop assigns bytes 2 to 9
    // outright and would wipe them.
    if (negative)
        byte[2] |= 8;
    if (face.point > 0)
        byte[static_cast<std::size_t>(2 * face.point + 2)] |= 8;
}

// Byte 1: AC, DC, AUTO, and the serial indicator that a sending meter lights.
int statusNibble(const Parsed& p)
{
    // AC+DC lights both the AC and the DC bit, and bit 1 is always set: "DC AUTO" gives 4|2|1 = 7.
    return (p.mode == "AC" || p.mode == "AC+DC" ? 8 : 0) | (p.mode == "DC" || p.mode == "AC+DC" ? 4 : 0)
           | (p.autoRange ? 2 : 0) | 1;
}

// The unit's symbols, prefixes first; degrees Celsius has a bit of its own.
void setUnitBits(TeskarBytes& byte, const std::string& unit)
{
    // "#" is handled on its own because the symbol table has no entry for it.
    if (unit == "#") {
        byte[14] |= 1;
        return;
    }
    struct Symbol {
        const char* text;
        int at, bit;
    };
    static const Symbol symbols[] = {{"Hz", 13, 2}, {"u", 10, 8}, {"n", 10, 4}, {"k", 10, 2}, {"m", 11, 8},
                                     {"%", 11, 4},  {"M", 11, 2}, {"F", 12, 8}, {"*", 12, 4}, {"A", 13, 8},
                                     {"V", 13, 4}};
    // Greedy from the left, with the first table entry that prefixes the rest winning: "mV" sets
    // bit 8 of byte 11 and bit 4 of byte 13, and "kHz" sets k then Hz.
    std::string rest = unit;
    while (!rest.empty()) {
        bool matched = false;
        for (const Symbol& s : symbols) {
            const std::string text = s.text;
            if (rest.compare(0, text.size(), text) == 0) {
                byte[static_cast<std::size_t>(s.at)] |= s.bit;
                rest.erase(0, text.size());
                matched = true;
                break;
            }
        }
        // A single character with no symbol rejects the whole unit, e.g. "?" for Fahrenheit.
        if (!matched)
            throw ReadingError("the Teskar family shows no unit \"" + unit + "\"");
    }
}

} // namespace

std::string teskarNibbles(const std::string& reading)
{
    const Parsed p = parse(reading);
    const TeskarFace face = teskarFace(p);
    // Zero-initialised, so every bit the setters leave alone is off; index 0 is never used.
    TeskarBytes byte{};
    setDigits(byte, face, p.negative);
    // Byte 1 can be assigned after setDigits because the digits only touch bytes 2 to 9.
    byte[1] = statusNibble(p);
    setUnitBits(byte, p.unit);
    std::string out;
    // Bytes 1 to 14 go out as one hex character each, giving 14 characters.
    for (std::size_t i = 1; i <= 14; ++i)
        out += hexNibble(byte[i]);
    return out;
}

// "1.234 V DC AUTO" gives digits "1234" and point 1, the row range '1' function 'B', status8 0 and
// status10 8+2 = 10, so "11234B00A".
std::string brevastNibbles(const std::string& reading)
{
    const Parsed p = parse(reading);
    // With three places a trailing '0' fills the fourth digit, e.g. "1.25 )V" gives "1250" and
    // point 1.
    const bool shortValue = p.unit == ")V" || p.unit == "&*";  // the fourth digit stays blank
    const std::size_t places = shortValue ? 3 : 4;
    std::string digits = "0000";
    int point = -1;
    // An overload keeps "0000" and no point, and the lookup takes the unit's first row.
    if (!p.overload) {
        if (p.digits.size() > places)
            throw ReadingError("the Brevast family shows at most " + std::to_string(places) + " digits here");
        // Unlike Zentor, short values are right-aligned with leading zeros, so the digit count
        // picks the range: "1.2 V" gives "0012" with point 2+1 = 3, the row with range '3'.
        const std::size_t lead = places - p.digits.size();
        digits = std::string(lead, '0') + p.digits + std::string(4 - places, '0');
        if (p.pointAfter >= 0)
            point = static_cast<int>(lead) + p.pointAfter;
    }
    const UnitForm& form = findForm(kBrevastForms, p.unit, point, p.overload, "Brevast");
    int status8 = (p.negative ? 4 : 0) + (p.overload ? 1 : 0);
    char function = form.function;
    // 'r' and 'c' mark the temperature/rotation rows in the table; they add 8 to the status and go
    // out as function '2' or '4'.
    if (function == 'r' || function == 'c') {
        status8 += 8;
        function = function == 'r' ? '2' : '4';
    }
    // Tested after the lookup, so an unknown unit is reported before this.
    if (p.mode == "AC+DC")
        throw ReadingError("the Brevast family shows no AC+DC");
    // DC adds 8, AC adds 4 and AUTO adds 2; no coupling word leaves both bits clear.
    const int status10 = (p.mode == "DC" ? 8 : 0) + (p.mode == "AC" ? 4 : 0) + (p.autoRange ? 2 : 0);
    return std::string(1, form.range) + digits + function + hexNibble(status8) + '0' + hexNibble(status10);
}

// Checks only the syntax that parse accepts, so the family encoders may still reject a text that
// passes here.
bool isReading(const std::string& text)
{
    try {
        parse(text);
        return true;
    } catch (const ReadingError&) {
        return false;
    }
}

Bytes readingFrame(Family family, const std::string& reading)
{
    // Zentor and Brevast share the line frame; Teskar has its own encoding.
    switch (family) {
    case Family::Zentor: return encodeLineFrame(zentorNibbles(reading));
    case Family::Teskar: return encodeTeskarFrame(teskarNibbles(reading));
    case Family::Brevast: return encodeLineFrame(brevastNibbles(reading));
    }
    // Reached only for a value outside the three enumerators, and yields no bytes.
    return {};
}

std::string hexBytes(const uint8_t* data, std::size_t size)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Three characters per byte cover two digits and a blank, one more than the last byte needs;
    // size 0 gives an empty text.
    text.reserve(3 * size);
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0)
            text += ' ';
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0xF];
    }
    return text;
}

} // namespace valdrin::sim
