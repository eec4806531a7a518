// The post-decode block, once for all three families; each decoder passes its own
// inputs (overload class, own point index, reset bounds, time stamp step or not).
#include "meter/FcommCore.h"
#include "base/IntegerValue.h"

namespace valdrin {

namespace {

constexpr int32_t kNoPoint = -1;

// Limit alarm: strict comparisons in single precision.
bool beyondLimits(const SharedState& s, const LimitControls& limits)
{
    return (s.ReadingNumber > s.UpperLimit && limits.SetMaxB) || (s.ReadingNumber < s.LowerLimit && limits.SetMinB);
}

// The highest lit point wins over the decoder's own index.
int32_t pointIndex(const DecodedDisplay& display, const LcdState& lcd)
{
    int32_t point = display.ownPointIndex.value_or(kNoPoint);
    if (display.pointZeroCounts && lcd.shown(Lcd::LcdP0))
        point = 0;
    if (lcd.shown(Lcd::LcdP1))
        point = 1;
    if (lcd.shown(Lcd::LcdP2))
        point = 2;
    if (lcd.shown(Lcd::LcdP3))
        point = 3;
    return point;
}

int32_t dialPosition(const DecodedDisplay& display, int32_t dialTicks, int32_t dialCentre)
{
    switch (display.overload) {
    case Overload::Positive: return 10 * dialTicks;
    case Overload::Negative: return 0;
    case Overload::L0: return 5 * dialTicks;
    case Overload::None: break;
    }
    return digitsValue(display, 0, 3, true) + dialCentre;
}

// The bar graph is never at 0 while frames arrive.
int32_t barPosition(const DecodedDisplay& display)
{
    switch (display.overload) {
    case Overload::Positive:
    case Overload::Negative: return display.barOverloadPosition;
    case Overload::L0: return 1;
    case Overload::None: break;
    }
    const int32_t n = digitsValue(display, 0, 2, false);
    return n < 2 ? 1 : n;
}

int32_t chartValue(const DecodedDisplay& display, int32_t fullScale)
{
    switch (display.overload) {
    case Overload::Positive:
    case Overload::Negative: return display.sign == "-" ? -fullScale : fullScale;
    case Overload::L0: return 0;
    case Overload::None: break;
    }
    return digitsValue(display, 0, display.digitCount, true);
}

} // namespace

int32_t digitsValue(const DecodedDisplay& display, std::size_t from, std::size_t count, bool withSign)
{
    char text[8];
    std::size_t length = 0;
    if (withSign)
        for (char c : display.sign)
            text[length++] = c;
    for (std::size_t i = from; i < from + count && i < display.digitCount; ++i)
        if (display.digits[i])
            text[length++] = display.digits[i];
    return IntegerValue(std::string_view(text, length));
}

// Every decoder begins here, before it reads the frame: frames are arriving.
void FcommCore::connectionStep()
{
    Lcd.setConnected(true);
    S.WatchdogTicks = 0;
}

// An overload display counts as plus or minus the magnitude, by its sign text; a
// minus on its own and the overload marker alone are the only two forms.
bool FcommCore::overloadNumber(DecodedDisplay& display, bool overloaded, int32_t magnitude)
{
    if (!overloaded || (display.sign != "" && display.sign != "-"))
        return false;
    const bool negative = display.sign == "-";
    S.ReadingNumber = static_cast<float>(negative ? -magnitude : magnitude);
    display.overload = negative ? Overload::Negative : Overload::Positive;
    return true;
}

// ReadingNumber: plus or minus the magnitude on an overload, else all the digits.
void FcommCore::setReadingNumber(DecodedDisplay& display, bool overloaded, int32_t magnitude)
{
    if (!overloadNumber(display, overloaded, magnitude))
        S.ReadingNumber = static_cast<float>(digitsValue(display, 0, display.digitCount, true));
}

void FcommCore::postDecode(const DecodedDisplay& display)
{
    limitAlarm();
    const int32_t point = pointIndex(display, Lcd);
    if (point != kNoPoint)
        report_.point = point;
    traceOrExtremes(display, point);
    showExtremes(display);
    moveDial(display);
    if (display.timeStampStep)
        advanceStamp(S.stamp, C.recall, clock_);
    INDataToTable();
    Lcd.setBar(barPosition(display));
    addChartValue(display);
}

void FcommCore::limitAlarm()
{
    const bool alarm = beyondLimits(S, C.limits);
    if (alarm)
        beeper_.beep();
    Lcd.setOltext(alarm);
}

// A new trace when the unit text or the point changes; otherwise the extremes.
void FcommCore::traceOrExtremes(const DecodedDisplay& display, int32_t point)
{
    if (S.ReadingUnit != S.PrevUnit || point != S.PrevPointIndex) {
        report_.trace = true;
        ShowSeries(S.chart.controls().BtFillChecked ? 0 : 1);
        BtNewClick();
        S.PrevUnit = S.ReadingUnit;
        S.RunningMax = display.resetMax;
        S.RunningMin = display.resetMin;
    } else {
        if (S.ReadingNumber >= S.RunningMax) {
            S.MaxValueText = S.ReadingValue;
            S.RunningMax = S.ReadingNumber;
        }
        if (S.ReadingNumber <= S.RunningMin) {
            S.MinValueText = S.ReadingValue;
            S.RunningMin = S.ReadingNumber;
        }
    }
    // The point index that the next frame compares with.
    S.PrevPointIndex = point;
}

void FcommCore::showExtremes(const DecodedDisplay& display)
{
    setControlText(C.limits.MaxText, S.MaxValueText);
    setControlText(C.limits.MinText, S.MinValueText);
    setControlText(C.limits.MaxTextU, S.ReadingUnit);
    setControlText(C.limits.MinTextU, S.ReadingUnit);
    if (display.digitCaptionsAfterExtremes)
        for (std::size_t i = 0; i < 4; ++i)
            Lcd.setCaption(static_cast<Digit>(i + 1), display.digits[i]);
}

void FcommCore::moveDial(const DecodedDisplay& display)
{
    const int32_t position = dialPosition(display, S.DialTicks, S.DialCentre);
    report_.dial = position;
    KDrun(position);
}

// The chart value goes to the line series, the chart follows the last page, then the
// value goes to the area series.
void FcommCore::addChartValue(const DecodedDisplay& display)
{
    const int32_t value = chartValue(display, S.FullScale);
    report_.chart = value;
    S.chart.addPoint(1, value);
    S.chart.followLastPage();
    S.chart.addPoint(0, value);
}

} // namespace valdrin
