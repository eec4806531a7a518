// LcdDisplayZentor: nine coded nibbles (five digits, range, function, coupling,
// status) become the LCD state and the Reading.
#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "meter/DecoderSteps.h"
#include "meter/FcommCore.h"
#include "meter/FrameChars.h"

namespace valdrin {

namespace {

constexpr int8_t kAnyRange = -1;
constexpr int8_t kNone = -1;

struct RangeRow {
    int8_t range;      // kAnyRange matches every range code
    Lcd prefix;        // Lcd::Count: no prefix element
    const char* unit;  // ReadingUnit, prefix first
    int8_t point;      // point index, kNone for "none"
};

struct FunctionRow {
    std::initializer_list<valdrin::Lcd> shown;
    std::initializer_list<RangeRow> ranges;  // tried in order
    RangeRow other;                          // a range code no row lists
};

constexpr Lcd kNoPrefix = Lcd::Count;

const std::array<FunctionRow, 16>& functionTable()
{
    static const std::array<FunctionRow, 16> table = {{
        /* 0 */ {{}, {}, {kAnyRange, kNoPrefix, "", kNone}},
        /* 1 */ {{Lcd::LcdV}, {{1, kNoPrefix, "V", 0}, {2, kNoPrefix, "V", 1}, {3, kNoPrefix, "V", 2}, {4, kNoPrefix, "V", 3}}, {kAnyRange, kNoPrefix, "V", kNone}},
        /* 2 */ {{Lcd::LcdV}, {{1, kNoPrefix, "V", 0}, {2, kNoPrefix, "V", 1}, {3, kNoPrefix, "V", 2}, {4, kNoPrefix, "V", 3}}, {kAnyRange, kNoPrefix, "V", kNone}},
        /* 3 */ {{Lcd::LcdV, Lcd::Lcdm}, {}, {kAnyRange, kNoPrefix, "mV", 2}},
        /* 4 */ {{Lcd::LCDohm}, {{1, kNoPrefix, "*", 2}, {2, Lcd::LCDk, "k*", 0}, {3, Lcd::LCDk, "k*", 1}, {4, Lcd::LCDk, "k*", 2}, {5, Lcd::LCDM1, "M*", 0}, {6, Lcd::LCDM1, "M*", 1}}, {kAnyRange, kNoPrefix, "*", kNone}},
        /* 5 */ {{Lcd::LCDF}, {{1, Lcd::LCDn, "nF", 1}, {2, Lcd::LCDn, "nF", 2}, {3, Lcd::LCDu, "uF", 0}, {4, Lcd::LCDu, "uF", 1}, {5, Lcd::LCDu, "uF", 2}, {6, Lcd::Lcdm, "mF", 0}, {7, Lcd::Lcdm, "mF", 1}}, {kAnyRange, kNoPrefix, "F", kNone}},
        /* 6 */ {{Lcd::LCDCS}, {}, {kAnyRange, kNoPrefix, "#", 3}},
        /* 7 */ {{Lcd::LCDA}, {{0, Lcd::LCDu, "uA", 2}, {1, Lcd::LCDu, "uA", 3}}, {kAnyRange, kNoPrefix, "A", kNone}},
        /* 8 */ {{Lcd::LCDA}, {{0, Lcd::Lcdm, "mA", 1}, {1, Lcd::Lcdm, "mA", 2}}, {kAnyRange, kNoPrefix, "A", kNone}},
        /* 9 */ {{Lcd::LCDA}, {}, {kAnyRange, kNoPrefix, "A", 1}},
        /* A */ {{Lcd::LCDFm, Lcd::LCDohm}, {}, {kAnyRange, kNoPrefix, "*&", 2}},
        /* B */ {{Lcd::LCDDI, Lcd::LcdV}, {}, {kAnyRange, kNoPrefix, "V)", 0}},
        /* C */ {{Lcd::LCDHz}, {{0, kNoPrefix, "Hz", 1}, {1, kNoPrefix, "Hz", 2}, {2, Lcd::LCDk, "kHz", 0}, {3, Lcd::LCDk, "kHz", 1}, {4, Lcd::LCDk, "kHz", 2}, {5, Lcd::LCDM1, "MHz", 0}, {6, Lcd::LCDM1, "MHz", 1}, {7, Lcd::LCDM1, "MHz", 2}}, {kAnyRange, kNoPrefix, "Hz", kNone}},
        /* D */ {{Lcd::LCDFS}, {}, {kAnyRange, kNoPrefix, "?", 3}},
        /* E */ {{Lcd::lcdW}, {}, {kAnyRange, kNoPrefix, "W", 3}},
        /* F */ {{Lcd::LCDBF}, {}, {kAnyRange, kNoPrefix, "mA%", 2}},
    }};
    return table;
}

// Function codes whose coupling code 0 still reads as DC.
constexpr bool dcWithoutCoupling(int32_t function)
{
    return function == 0 || function == 1 || function == 3 || function == 7 || function == 8 || function == 9;
}

// What the decoder has read so far: the five digit texts, the point index, the sign.
struct ZentorRead {
    std::array<char, 5> digits{};
    std::optional<int32_t> point;
    std::string_view sign;

    bool l0() const { return digits[2] == '@' && digits[3] == '0'; }
    bool overload() const { return digits[2] == '0' && digits[3] == '@'; }
};

// Digits 1 to 5; "A" as the first character marks the overload display (0L) or,
// with "C" after it, the L0 display. The overload marker is "@".
std::array<char, 5> zentorDigits(const std::string& f)
{
    if (frameCharOr0(f, 1) == 'A')
        return frameCharOr0(f, 2) == 'C' ? std::array<char, 5>{0, 0, '@', '0', 0}
                                         : std::array<char, 5>{0, 0, '0', '@', 0};
    if (frameCharOr0(f, 4) == 'B')
        return {'0', '0', '0', '0', '0'};
    const char fifth = frameCharOr0(f, 5);
    return {frameCharOr0(f, 1), frameCharOr0(f, 2), frameCharOr0(f, 3), frameCharOr0(f, 4),
            fifth != 'A' ? fifth : '\0'};
}

void hideUnitElements(LcdState& lcd)
{
    for (Lcd e : {Lcd::LcdV, Lcd::Lcdm, Lcd::LCDohm, Lcd::LCDk, Lcd::LCDM1, Lcd::LCDF, Lcd::LCDn, Lcd::LCDu,
                  Lcd::LCDCS, Lcd::LCDA, Lcd::LCDHz, Lcd::LCDBF, Lcd::LCDFm, Lcd::LCDDI, Lcd::LCDFS, Lcd::lcdW})
        lcd.hide(e);
}

// The function's elements, the range's prefix and the unit text; the point index of
// the range, if it has one.
std::optional<int32_t> showFunction(LcdState& lcd, std::string& unit, int32_t function, int32_t range)
{
    if (function < 0 || function > 15)
        return std::nullopt;
    const FunctionRow& row = functionTable()[static_cast<std::size_t>(function)];
    for (Lcd e : row.shown)
        lcd.show(e);
    const RangeRow* chosen = &row.other;
    for (const RangeRow& r : row.ranges)
        if (r.range == range) {
            chosen = &r;
            break;
        }
    if (chosen->prefix != kNoPrefix)
        lcd.show(chosen->prefix);
    unit = chosen->unit;
    if (chosen->point == kNone)
        return std::nullopt;
    return chosen->point;
}

// Coupling (character 8), read once its elements are hidden.
void showCoupling(LcdState& lcd, std::string& mode, const std::string& f, int32_t function)
{
    for (Lcd e : {Lcd::LcdAC, Lcd::LCDJa, Lcd::LcdDc1, Lcd::LCDTRMST, Lcd::LCDTRMS})
        lcd.hide(e);
    mode.clear();
    switch (charValue(frameChar(f, 8))) {
    case 0:
        if (dcWithoutCoupling(function))
            mode = "DC";
        break;
    case 1:
        for (Lcd e : {Lcd::LcdAC, Lcd::LCDTRMST, Lcd::LCDTRMS})
            lcd.show(e);
        mode = "AC";
        break;
    case 2:
        lcd.show(Lcd::LcdDc1);
        mode = "DC";
        break;
    case 3:
        for (Lcd e : {Lcd::LcdAC, Lcd::LCDTRMST, Lcd::LCDTRMS, Lcd::LCDJa, Lcd::LcdDc1})
            lcd.show(e);
        mode = "AC+DC";
        break;
    default: break;
    }
}

// Status bits: 8 unused, 4 minus, 2 suppresses AUTO, 1 AUTO. Gives the sign text.
std::string_view showStatus(LcdState& lcd, std::string& range, int32_t status)
{
    if (status >= 8)
        status -= 8;
    const std::string_view sign = showMinus(lcd, status >= 4);
    if (status >= 4)
        status -= 4;
    lcd.show(Lcd::LcdAuto, status == 1);
    if (status == 1)
        range = "AUTO";
    return sign;
}

// A frequency function with the minus bit is a percentage.
void showPercentage(LcdState& lcd, std::string& unit, ZentorRead& read)
{
    if (!lcd.shown(Lcd::LCDHz) || !lcd.shown(Lcd::LcdFH))
        return;
    read.point = 2;
    lcd.hide(Lcd::LCDk);
    lcd.hide(Lcd::LCDM1);
    lcd.hide(Lcd::LCDHz);
    lcd.show(Lcd::LCDBF);
    lcd.hide(Lcd::LcdFH);
    read.sign = {};
    unit = "%";
}

// The decimal point: the text that stands after each of digits 1 to 4. The L0
// display lights the last point.
std::array<std::string_view, 4> showPoint(LcdState& lcd, const ZentorRead& read, std::string_view decimal)
{
    constexpr std::array<Lcd, 4> points = {Lcd::LcdP0, Lcd::LcdP1, Lcd::LcdP2, Lcd::LcdP3};
    std::array<std::string_view, 4> after{};
    for (Lcd e : points)
        lcd.hide(e);
    if (read.point && *read.point >= 0 && *read.point <= 3) {
        after[static_cast<std::size_t>(*read.point)] = decimal;
        lcd.show(points[static_cast<std::size_t>(*read.point)]);
    }
    if (read.l0()) {
        after[3] = decimal;
        lcd.show(Lcd::LcdP3);
        after[2] = {};
        lcd.hide(Lcd::LcdP2);
    }
    return after;
}

// ReadingValue: the overload marker reads L; the L0 display keeps its own text.
void zentorValue(std::string& value, const ZentorRead& read, const std::array<std::string_view, 4>& after)
{
    const std::array<char, 5>& d = read.digits;
    if (d[3] == '@' || d[2] != '@')
        appendDisplay<5>(value, read.sign, {d[0], d[1], d[2], d[3] == '@' ? 'L' : d[3], d[4]}, after);
    else
        value = "L0.";
}

} // namespace

void FcommCore::LcdDisplayZentor()
{
    const std::string& f = state_.LastFrame;

    connectionStep();
    ZentorRead read;
    read.digits = zentorDigits(f);
    controls_.USBtxt = f;
    lcd_.setCaptions(read.digits);

    clearReadingTexts(state_);
    hideUnitElements(lcd_);
    // The range code is converted for every frame, used or not.
    const int32_t range = charValue(frameChar(f, 6));
    const int32_t function = nibbleValue(frameChar(f, 7));
    read.point = showFunction(lcd_, state_.ReadingUnit, function, range);
    showCoupling(lcd_, state_.ReadingMode, f, function);
    read.sign = showStatus(lcd_, state_.ReadingRange, charValue(frameChar(f, 9)));
    showPercentage(lcd_, state_.ReadingUnit, read);

    zentorValue(state_.ReadingValue, read, showPoint(lcd_, read, LocaleDecimal));
    DecodedDisplay display = decodedDisplay(read.sign, read.digits);
    if (read.l0()) {
        state_.ReadingNumber = 0;
        display.overload = Overload::L0;
    } else {
        setReadingNumber(display, read.overload(), state_.FullScale);
    }

    // This family's inputs to the post-decode block.
    display.ownPointIndex = read.point;
    display.pointZeroCounts = true;
    display.resetMax = static_cast<float>(-state_.FullScale);
    display.resetMin = static_cast<float>(state_.FullScale);
    display.timeStampStep = true;
    display.barOverloadPosition = state_.BarFull;
    postDecode(display);
}

} // namespace valdrin
