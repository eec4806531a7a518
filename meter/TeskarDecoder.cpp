// LcdDisplayTeskar: fourteen bytes of segment and symbol bits become the LCD state
// and the Reading; the dial and chart switch into and out of frequency mode.
#include <array>

#include "meter/DecoderSteps.h"
#include "meter/FcommCore.h"
#include "meter/FrameChars.h"
#include "meter/SevenSegment.h"

namespace valdrin {

namespace {

// The display bits of the fourteen bytes, byte 1 to 14.
struct TeskarBits {
    std::array<int32_t, 15> nibble{};
    bool on(int byte, int value) const { return (nibble[static_cast<std::size_t>(byte)] & value) != 0; }
};

TeskarBits teskarBits(const std::string& f)
{
    TeskarBits bits;
    for (std::size_t i = 1; i <= 14; ++i)
        bits.nibble[i] = nibbleValue(frameChar(f, i));
    return bits;
}

// The four digit texts; only the third digit knows the letter L, as the overload
// marker "@". A pattern that shows no digit is an empty text.
std::array<char, 4> teskarDigits(const TeskarBits& bits)
{
    std::array<char, 4> d{};
    for (std::size_t k = 1; k <= 4; ++k) {
        const char shown = sevenSegmentChar(sevenSegmentFromNibbles(bits.nibble[2 * k + 1], bits.nibble[2 * k]));
        d[k - 1] = shown != 'L' ? shown : k == 3 ? '@' : '\0';
    }
    return d;
}

// AC (the TRMS elements follow it only with IFMorvane), DC, AUTO, RS232C.
void showStatus(LcdState& lcd, SharedState& s, const TeskarBits& bits, bool trmsFollowsAc)
{
    const bool ac = bits.on(1, 8);
    lcd.show(Lcd::LcdAC, ac);
    if (ac)
        s.ReadingMode = "AC";
    if (trmsFollowsAc) {
        lcd.show(Lcd::LCDTRMST, ac);
        lcd.show(Lcd::LCDTRMS, ac);
    }
    if (bits.on(1, 4))
        s.ReadingMode = "DC";
    showAutoRange(lcd, s.ReadingRange, bits.on(1, 2));
    showSerialLink(lcd, bits.on(1, 1));
}

struct UnitBit {
    int byte;
    int bit;
    Lcd element;
    const char* text;
};

constexpr std::array<UnitBit, 15> kUnitBits = {{
    {10, 8, Lcd::LCDu, "u"},  {10, 4, Lcd::LCDn, "n"},   {10, 2, Lcd::LCDk, "k"},  {10, 1, Lcd::LCDDI, ""},
    {11, 8, Lcd::Lcdm, "m"},  {11, 4, Lcd::LCDBF, "%"},  {11, 2, Lcd::LCDM1, "M"}, {11, 1, Lcd::LCDFm, ""},
    {12, 8, Lcd::LCDF, "F"},  {12, 4, Lcd::LCDohm, "*"}, {12, 2, Lcd::LCDRec, ""}, {12, 1, Lcd::LCDHold, ""},
    {13, 8, Lcd::LCDA, "A"},  {13, 4, Lcd::LcdV, "V"},   {13, 1, Lcd::LCDBATT, ""},
}};

// Unit and symbol bits, prefixes before units; then temperature and frequency.
void showUnits(LcdState& lcd, SharedState& s, const TeskarBits& bits)
{
    for (const UnitBit& u : kUnitBits) {
        const bool set = bits.on(u.byte, u.bit);
        lcd.show(u.element, set);
        if (set)
            s.ReadingUnit += u.text;
    }
    const bool frequency = bits.on(13, 2);
    const bool temperature = bits.on(14, 1) && !frequency;
    lcd.show(Lcd::LCDCS, temperature);
    if (temperature) {
        s.ReadingMode.clear();
        s.ReadingUnit = "#";
    }
    if (frequency) {
        lcd.hide(Lcd::LCDCS);
        s.ReadingUnit += "Hz";
        s.ReadingRange = "AUTO";
    }
    lcd.show(Lcd::LCDHz, frequency);
}

} // namespace

void FcommCore::LcdDisplayTeskar()
{
    connectionStep();
    const TeskarBits bits = teskarBits(state_.LastFrame);
    const std::array<char, 4> d = teskarDigits(bits);

    clearReadingTexts(state_);
    const std::string_view sign = showMinus(lcd_, bits.on(2, 8));
    const std::array<std::string_view, 3> after =
        showPoints(lcd_, {bits.on(4, 8), bits.on(6, 8), bits.on(8, 8)}, LocaleDecimal);
    showStatus(lcd_, state_, bits, controls_.switches.IFMorvane);
    showUnits(lcd_, state_, bits);
    followFrequencyMode(bits.on(13, 2));

    // ReadingValue; an "@" in digit 3 reads L.
    appendDisplay<4>(state_.ReadingValue, sign, {d[0], d[1], d[2] == '@' ? 'L' : d[2], d[3]}, after);
    DecodedDisplay display = decodedDisplay(sign, d);
    setReadingNumber(display, d[1] == '0' && d[2] == '@', state_.FullScale);

    display.ownPointIndex = 0;
    display.resetMax = static_cast<float>(-state_.FullScale);
    display.resetMin = static_cast<float>(state_.FullScale);
    display.barOverloadPosition = state_.BarFull;
    display.digitCaptionsAfterExtremes = true;
    postDecode(display);
}

// Frequency mode; the dial and the value axis follow a change of it.
void FcommCore::followFrequencyMode(bool frequency)
{
    const bool wasFrequency = state_.FrequencyMode;
    state_.FrequencyMode = frequency;
    if (state_.FrequencyMode == wasFrequency)
        return;
    KDsetup();
    if (state_.FrequencyMode)
        state_.chart.setLeftAxis(-5000, 5000);
    else
        state_.chart.setLeftAxis(-state_.FullScale, state_.FullScale);
}

} // namespace valdrin
