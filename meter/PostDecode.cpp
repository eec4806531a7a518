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
    lcd_.setConnected(true);
    state_.WatchdogTicks = 0;
}

// An overload display counts as plus or minus the magnitude, by its sign text; a
// minus on its own and the overload marker alone are the only two forms.
bool FcommCore::overloadNumber(DecodedDisplay& display, bool overloaded, int32_t magnitude)
{
    if (!overloaded || (display.sign != "" && display.sign != "-"))
        return false;
    const bool negative = display.sign == "-";
    state_.ReadingNumber = static_cast<float>(negative ? -magnitude : magnitude);
    display.overload = negative ? Overload::Negative : Overload::Positive;
    return true;
}

// ReadingNumber: plus or minus the magnitude on an overload, else all the digits.
void FcommCore::setReadingNumber(DecodedDisplay& display, bool overloaded, int32_t magnitude)
{
    if (!overloadNumber(display, overloaded, magnitude))
        state_.ReadingNumber = static_cast<float>(digitsValue(display, 0, display.digitCount, true));
}

void FcommCore::postDecode(const DecodedDisplay& display)
{
    limitAlarm();
    const int32_t point = pointIndex(display, lcd_);
    if (point != kNoPoint)
        report_.point = point;
    traceOrExtremes(display, point);
    showExtremes(display);
    moveDial(display);
    if (display.timeStampStep)
        advanceStamp(state_.stamp, controls_.recall, clock_);
    INDataToTable();
    lcd_.setBar(barPosition(display));
    addChartValue(display);
}

void FcommCore::limitAlarm()
{
    const bool alarm = beyondLimits(state_, controls_.limits);
    if (alarm)
        beeper_.beep();
    lcd_.setOltext(alarm);
}

// A new trace when the unit text or the point changes; otherwise the extremes.
void FcommCore::traceOrExtremes(const DecodedDisplay& display, int32_t point)
{
    if (state_.ReadingUnit != state_.PrevUnit || point != state_.PrevPointIndex) {
        report_.trace = true;
        ShowSeries(state_.chart.controls().BtFillChecked ? 0 : 1);
        BtNewClick();
        state_.PrevUnit = state_.ReadingUnit;
        state_.RunningMax = display.resetMax;
        state_.RunningMin = display.resetMin;
    } else {
        if (state_.ReadingNumber >= state_.RunningMax) {
            state_.MaxValueText = state_.ReadingValue;
            state_.RunningMax = state_.ReadingNumber;
        }
        if (state_.ReadingNumber <= state_.RunningMin) {
            state_.MinValueText = state_.ReadingValue;
            state_.RunningMin = state_.ReadingNumber;
        }
    }
    // The point index that the next frame compares with.
    state_.PrevPointIndex = point;
}

void FcommCore::showExtremes(const DecodedDisplay& display)
{
    controls_.limits.MaxText = state_.MaxValueText;
    controls_.limits.MinText = state_.MinValueText;
    controls_.limits.MaxTextU = state_.ReadingUnit;
    controls_.limits.MinTextU = state_.ReadingUnit;
    if (display.digitCaptionsAfterExtremes)
        for (std::size_t i = 0; i < 4; ++i)
            lcd_.setCaption(static_cast<Digit>(i + 1), display.digits[i]);
}

void FcommCore::moveDial(const DecodedDisplay& display)
{
    const int32_t position = dialPosition(display, state_.DialTicks, state_.DialCentre);
    report_.dial = position;
    KDrun(position);
}

// The chart value goes to the line series, the chart follows the last page, then the
// value goes to the area series.
void FcommCore::addChartValue(const DecodedDisplay& display)
{
    const int32_t value = chartValue(display, state_.FullScale);
    report_.chart = value;
    state_.chart.addPoint(1, value);
    state_.chart.followLastPage();
    state_.chart.addPoint(0, value);
}

} // namespace valdrin
