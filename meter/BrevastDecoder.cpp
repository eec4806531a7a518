// LcdDisplayBrevast: a range code, four digit characters, a function code and three
// status nibbles become the LCD state and the Reading; leading zeros are blanked.
#include <array>
#include <string_view>

#include "meter/DecoderSteps.h"
#include "meter/FcommCore.h"
#include "meter/FrameChars.h"

namespace valdrin {

namespace {

// The status nibbles, characters 8 and 10.
struct BrevastStatus {
    int32_t status8 = 0;
    int32_t status10 = 0;
    bool overload() const { return (status8 & 1) != 0; }
    bool bit8() const { return (status8 & 8) != 0; }  // rotation for frequency, Celsius for Fahrenheit
};

// Characters 2 to 11 all go through the bit string: the others must convert too.
BrevastStatus brevastStatus(const std::string& f)
{
    const BrevastStatus status{nibbleValue(frameChar(f, 8)), nibbleValue(frameChar(f, 10))};
    for (std::size_t j = 2; j <= 11; ++j)
        if (j != 8 && j != 10)
            nibbleValue(frameChar(f, j));
    return status;
}

// Digits 1 to 4; the overload bit turns digits 2 and 3 into 0L (the marker "@").
std::array<char, 4> brevastDigits(const std::string& f, bool overload)
{
    std::array<char, 4> d = {frameCharOr0(f, 3), frameCharOr0(f, 4), frameCharOr0(f, 5), frameCharOr0(f, 6)};
    if (overload) {
        d[2] = '@';
        d[1] = '0';
    }
    return d;
}

// Sign, battery, AC, DC, AUTO and the serial indicator; gives the sign text.
std::string_view showStatus(LcdState& lcd, SharedState& s, const BrevastStatus& status)
{
    const std::string_view sign = showMinus(lcd, (status.status8 & 4) != 0);
    lcd.show(Lcd::LCDBATT, (status.status8 & 2) != 0);
    lcd.show(Lcd::LcdAC, (status.status10 & 4) != 0);
    if (status.status10 & 4)
        s.ReadingMode = "AC";
    lcd.show(Lcd::LcdDc1, (status.status10 & 8) != 0);
    if (status.status10 & 8)
        s.ReadingMode = "DC";
    showAutoRange(lcd, s.ReadingRange, (status.status10 & 2) != 0);
    showSerialLink(lcd, (status.status10 & 1) == 0);  // the bit means "off"
    return sign;
}

// Flags that live for one call and are applied to the panel together.
struct Scale {
    bool P1 = false, P2 = false, P3 = false;
    bool kilo = false, mega = false, milli = false, micro = false, nano = false, ampere = false;
    void point(int n)
    {
        P1 = P1 || n == 1;
        P2 = P2 || n == 2;
        P3 = P3 || n == 3;
    }
};

// One range choice: the point (0 = none), the prefix flags and the unit text (nullptr: unchanged).
struct RangeChoice {
    int point;
    bool Scale::*prefix;
    const char* unit;
};

constexpr bool Scale::*kNoPrefix = nullptr;

// The choices by range code of each function row that has them.
constexpr std::array<RangeChoice, 5> kVoltRanges = {{{3, &Scale::milli, "mV"}, {1, kNoPrefix, nullptr},
                                                      {2, kNoPrefix, nullptr}, {3, kNoPrefix, nullptr},
                                                      {0, kNoPrefix, nullptr}}};
constexpr std::array<RangeChoice, 1> kMicroampereRanges = {{{3, kNoPrefix, nullptr}}};
constexpr std::array<RangeChoice, 2> kMilliampereRanges = {{{2, kNoPrefix, nullptr}, {3, kNoPrefix, nullptr}}};
constexpr std::array<RangeChoice, 6> kOhmRanges = {{{3, kNoPrefix, nullptr}, {1, &Scale::kilo, "k*"},
                                                     {2, &Scale::kilo, "k*"}, {3, &Scale::kilo, "k*"},
                                                     {1, &Scale::mega, "M*"}, {2, &Scale::mega, "M*"}}};
// The frequency overlay's choices; the frequency row's, but for its first.
constexpr std::array<RangeChoice, 6> kOverlayRanges = {{{1, &Scale::kilo, "kHz"}, {2, &Scale::kilo, "kHz"},
                                                         {3, &Scale::kilo, "kHz"}, {1, &Scale::mega, "MHz"},
                                                         {2, &Scale::mega, "MHz"}, {3, &Scale::mega, "MHz"}}};
constexpr std::array<RangeChoice, 6> kRotationRanges = {{{2, &Scale::kilo, "kRPM"}, {3, &Scale::kilo, "kRPM"},
                                                          {1, &Scale::mega, "MRPM"}, {2, &Scale::mega, "MRPM"},
                                                          {3, &Scale::mega, "MRPM"}, {0, &Scale::mega, "MRPM"}}};
constexpr std::array<RangeChoice, 8> kFaradRanges = {{{1, &Scale::nano, "nF"}, {2, &Scale::nano, "nF"},
                                                       {3, &Scale::nano, "nF"}, {1, &Scale::micro, "uF"},
                                                       {2, &Scale::micro, "uF"}, {3, &Scale::micro, "uF"},
                                                       {1, &Scale::milli, "mF"}, {2, &Scale::milli, "mF"}}};

// Range code 0 of the frequency row reads kilohertz on the Dornel and Brevast meters.
std::array<RangeChoice, 6> hertzRanges(bool dornelOrBrevast)
{
    std::array<RangeChoice, 6> choices = kOverlayRanges;
    choices[0] = dornelOrBrevast ? RangeChoice{1, &Scale::kilo, "kHz"} : RangeChoice{0, kNoPrefix, "Hz"};
    return choices;
}

// What the function rows write: the panel, the unit text and the scale flags. Only a
// row that uses the range code (character 2) converts it.
struct FunctionRows {
    LcdState& lcd;
    std::string& unit;
    const std::string& frame;
    Scale scale{};

    template <std::size_t N>
    void byRange(const std::array<RangeChoice, N>& choices)
    {
        const int32_t range = charValue(frameChar(frame, 2));
        if (range < 0 || static_cast<std::size_t>(range) >= N)
            return;
        const RangeChoice& c = choices[static_cast<std::size_t>(range)];
        scale.point(c.point);
        if (c.prefix)
            scale.*(c.prefix) = true;
        if (c.unit)
            unit = c.unit;
    }
};

// Function rows, in this order; a row that does not match does its last column.
// Volts (B), microamperes (D), milliamperes (9), amperes (F).
void voltAndAmpereRows(FunctionRows& r, char fn)
{
    if (fn == 'B') {
        r.lcd.show(Lcd::LcdV);
        r.unit = "V";
        r.byRange(kVoltRanges);
    } else {
        r.lcd.hide(Lcd::LcdV);
    }
    if (fn == 'D') {
        r.scale.micro = r.scale.ampere = true;
        r.unit = "uA";
        r.byRange(kMicroampereRanges);
    } else {
        r.lcd.hide(Lcd::LCDu);
    }
    if (fn == '9') {
        r.scale.milli = r.scale.ampere = true;
        r.unit = "mA";
        r.byRange(kMilliampereRanges);
    }
    if (fn == 'F') {
        r.scale.ampere = true;
        r.scale.point(2);
        r.unit = "A";
    }
}

// Ohms (3), then frequency or, with status bit 8, rotation (2).
void ohmAndFrequencyRows(FunctionRows& r, char fn, bool bit8, bool dornelOrBrevast)
{
    if (fn == '3') {
        r.lcd.show(Lcd::LCDohm);
        r.unit = "*";
        r.byRange(kOhmRanges);
    } else {
        r.lcd.hide(Lcd::LCDohm);
    }
    if (fn == '2' && !bit8) {
        r.lcd.show(Lcd::LCDHz);
        r.lcd.hide(Lcd::LcdRPM);
        r.byRange(hertzRanges(dornelOrBrevast));
    } else if (fn == '2') {
        r.lcd.show(Lcd::LcdRPM);
        r.lcd.hide(Lcd::LCDHz);
        r.byRange(kRotationRanges);
    } else {
        r.lcd.hide(Lcd::LcdRPM);
        r.lcd.hide(Lcd::LCDHz);
    }
}

// Temperature (4, Celsius with status bit 8), continuity (5), diode (1), capacitance (6).
void temperatureDiodeAndFaradRows(FunctionRows& r, char fn, bool bit8, bool dornel)
{
    r.lcd.show(Lcd::LCDCS, fn == '4' && bit8);
    r.lcd.show(Lcd::LCDFS, fn == '4' && !bit8);
    if (fn == '4')
        r.unit = bit8 ? "#" : "?";
    if (fn == '5') {
        r.lcd.show(Lcd::LCDFm);
        r.scale.point(3);
        r.unit = "&";
        if (dornel) {
            r.lcd.show(Lcd::LCDohm);
            r.unit = "&*";
        }
    } else {
        r.lcd.hide(Lcd::LCDFm);
    }
    if (fn == '1') {
        r.lcd.show(Lcd::LCDDI);
        r.scale.point(1);
        r.lcd.show(Lcd::LcdV);
        r.unit = ")";
    } else {
        r.lcd.hide(Lcd::LCDDI);
    }
    if (fn == '6') {
        r.lcd.show(Lcd::LCDF);
        r.byRange(kFaradRanges);
    } else {
        r.lcd.hide(Lcd::LCDF);
    }
}

// The frequency pair "01" in characters 8 and 9 shows frequency whatever the function.
void frequencyOverlay(FunctionRows& r)
{
    if (frameCharOr0(r.frame, 8) != '0' || frameCharOr0(r.frame, 9) != '1')
        return;
    r.scale = Scale{};
    r.lcd.hide(Lcd::LcdV);
    r.lcd.show(Lcd::LCDHz);
    r.lcd.hide(Lcd::LcdRPM);
    r.byRange(kOverlayRanges);
}

// The function code (character 7) and the range code: unit elements and text, and
// the scale flags still to be applied.
Scale showFunction(LcdState& lcd, std::string& unit, const std::string& f, bool bit8, const VariantSwitches& v)
{
    FunctionRows rows{lcd, unit, f};
    const char fn = frameCharOr0(f, 7);
    voltAndAmpereRows(rows, fn);
    ohmAndFrequencyRows(rows, fn, bit8, v.IFDornel || v.IFBrevast);
    temperatureDiodeAndFaradRows(rows, fn, bit8, v.IFDornel);
    frequencyOverlay(rows);
    return rows.scale;
}

// The scale's points and prefix elements; gives the texts after digits 1 to 3.
std::array<std::string_view, 3> showScale(LcdState& lcd, const Scale& s, std::string_view decimal)
{
    const std::array<std::string_view, 3> after = showPoints(lcd, {s.P1, s.P2, s.P3}, decimal);
    lcd.show(Lcd::LCDk, s.kilo);
    lcd.show(Lcd::LCDM1, s.mega);
    lcd.show(Lcd::Lcdm, s.milli);
    lcd.show(Lcd::LCDu, s.micro);
    lcd.show(Lcd::LCDA, s.ampere);
    lcd.show(Lcd::LCDn, s.nano);
    return after;
}

// Diode, then continuity: the fourth digit stays empty and the unit text ends in the
// element's sign; continuity puts out the last point.
void showDiodeOrContinuity(LcdState& lcd, std::string& unit, std::array<char, 4>& d,
                           std::array<std::string_view, 3>& after)
{
    if (lcd.shown(Lcd::LCDDI)) {
        d[3] = '\0';
        unit += "V";
    }
    if (lcd.shown(Lcd::LCDFm)) {
        d[3] = '\0';
        after[2] = {};
        lcd.hide(Lcd::LcdP3);
        unit += "*";
        lcd.show(Lcd::LCDohm);
    }
}

// ReadingValue; leading zeros stay in the text, the overload reads 0L.
void brevastValue(std::string& value, std::string_view sign, const std::array<char, 4>& d,
                  const std::array<std::string_view, 3>& after)
{
    if (d[2] == '@')
        appendDisplay<4>(value, sign, {'\0', '0', 'L', '\0'}, after);
    else
        appendDisplay<4>(value, sign, d, after);
}

// Leading-zero blanking on the panel: without a point up to three leading zeros go,
// a point after digit 2 or 3 keeps the zeros after it; the overload blanks digits 1 and 4.
void showVisibleDigits(LcdState& lcd, const std::array<char, 4>& d, const Scale& s, bool overload)
{
    std::array<bool, 4> visible = {true, true, true, true};
    if (!s.P1 && !s.P2 && !s.P3) {
        if (d[0] == '0' && d[1] == '0' && d[2] == '0')
            visible[0] = visible[1] = visible[2] = false;
        else if (d[0] == '0' && d[1] == '0')
            visible[0] = visible[1] = false;
        else if (d[0] == '0')
            visible[0] = false;
    }
    if (s.P2 && d[0] == '0')
        visible[0] = false;
    if (s.P3 && d[0] == '0' && d[1] == '0')
        visible[0] = visible[1] = false;
    if (s.P3 && d[0] == '0')
        visible[0] = false;
    if (overload)
        visible[0] = visible[3] = false;
    constexpr std::array<Lcd, 4> digitElements = {Lcd::LcdDa, Lcd::LcdDb, Lcd::LcdDc, Lcd::LcdDd};
    for (std::size_t i = 0; i < 4; ++i)
        lcd.show(digitElements[i], visible[i]);
}

} // namespace

void FcommCore::LcdDisplayBrevast()
{
    const std::string& f = state_.LastFrame;

    connectionStep();
    const BrevastStatus status = brevastStatus(f);
    Memo1.add(f);  // the frame log
    std::array<char, 4> d = brevastDigits(f, status.overload());

    clearReadingTexts(state_);
    const std::string_view sign = showStatus(lcd_, state_, status);
    const Scale scale = showFunction(lcd_, state_.ReadingUnit, f, status.bit8(), controls_.switches);
    std::array<std::string_view, 3> after = showScale(lcd_, scale, LocaleDecimal);
    showDiodeOrContinuity(lcd_, state_.ReadingUnit, d, after);
    brevastValue(state_.ReadingValue, sign, d, after);

    // ReadingNumber: this family's overload counts one more than full scale.
    DecodedDisplay display = decodedDisplay(sign, d);
    setReadingNumber(display, d[2] == '@', state_.FullScale + 1);
    showVisibleDigits(lcd_, d, scale, status.overload());

    display.ownPointIndex = 0;
    display.resetMax = static_cast<float>(-(state_.FullScale + 1));
    display.resetMin = static_cast<float>(state_.FullScale + 1);
    display.barOverloadPosition = frameCharOr0(f, 7) == '1' ? 25 : state_.BarFull;
    display.digitCaptionsAfterExtremes = true;
    postDecode(display);
}

} // namespace valdrin
