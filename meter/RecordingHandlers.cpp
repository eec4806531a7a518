// The window's recording and recall handlers, on the core's state.
#include "meter/FcommCore.h"
#include "base/IntegerValue.h"
#include "record/TimeText.h"

namespace valdrin {

void FcommCore::INDataToTable()
{
    const int32_t time = controls_.recall.RecallCheck ? timeOfDayMs(state_.stamp.StampTime) : timeOfDayMs(clock_.now());
    const auto row = recordReading(state_.recording, controls_.recording,
                                   ReadingTexts{state_.ReadingValue, state_.ReadingMode, state_.ReadingUnit, state_.ReadingRange},
                                   time, cds1);
    if (row) {
        report_.recorded = true;
        report_.row = *row;
    }
}

void FcommCore::TrecordTimer() { sampleTick(state_.recording, controls_.recording); }

void FcommCore::RecordSITimeChange()
{
    guarded([&] { reloadSampleCountdown(state_.recording, controls_.recording); });
}

namespace {
// What the interval edit may hold: a whole number, or "", "+" and "-" (no interval).
bool intervalText(const std::string& text)
{
    int32_t value = 0;
    return text.empty() || text == "+" || text == "-" || tryIntegerValue(text, value);
}
} // namespace

void FcommCore::RecordSITimeChange(IntervalEdit sender, const std::string& text)
{
    if (sender == IntervalEdit::RecordSITime) {
        const std::string previous = controls_.recording.RecordSITime;
        controls_.recording.RecordSITime = text;
        RecordSITimeChange();
        // A pasted text that is no interval is reported once, here; recording goes
        // on with the last interval instead of failing on every reading.
        if (!intervalText(text))
            controls_.recording.RecordSITime = previous;
        return;
    }
    std::string& edit = sender == IntervalEdit::TimeH   ? controls_.recall.TimeH
                        : sender == IntervalEdit::TimeM ? controls_.recall.TimeM
                        : sender == IntervalEdit::TimeS ? controls_.recall.TimeS
                                                        : controls_.recall.TimeInt;
    if (edit == text)
        return;
    edit = text;
    RecordSITimeChange();
}

void FcommCore::RecordSIClick(bool checked) { controls_.recording.RecordSI = checked; }

bool FcommCore::recordKeyAccepted(char key) { return acceptDigitKey(key); }

void FcommCore::RecordNewClick() { clearRecords(state_.recording, cds1, messages_); }

// The row limit menu marks its item in the controls.
void FcommCore::N10001Click() { chooseRowLimit(state_.recording, controls_.recording, RowLimitItem::N10001); }
void FcommCore::N50001Click() { chooseRowLimit(state_.recording, controls_.recording, RowLimitItem::N50001); }
void FcommCore::N100001Click() { chooseRowLimit(state_.recording, controls_.recording, RowLimitItem::N100001); }
void FcommCore::N500001Click() { chooseRowLimit(state_.recording, controls_.recording, RowLimitItem::N500001); }
void FcommCore::N1000001Click() { chooseRowLimit(state_.recording, controls_.recording, RowLimitItem::N1000001); }
void FcommCore::limitessClick() { chooseRowLimit(state_.recording, controls_.recording, RowLimitItem::limitess); }

void FcommCore::setRowLimit(int32_t rows)
{
    for (std::size_t i = 0; i < kRowLimitValues.size(); ++i)
        if (kRowLimitValues[i] == rows) {
            chooseRowLimit(state_.recording, controls_.recording, static_cast<RowLimitItem>(i));
            return;
        }
    state_.recording.MaxRecords = rows;
}

// The recall edits share the interval edit's change handler: a text the core sets
// reloads the sampling countdown as one the user types. The handler reports its own
// error, so the rest of the click or key still runs.
void FcommCore::RecallCheckClick(bool checked)
{
    controls_.recall.RecallCheck = checked;
    guarded([&] { recallCheckClicked(state_.stamp, controls_.recall, [this] { RecordSITimeChange(); }); });
}

void FcommCore::RecallCheckExit()
{
    guarded([&] { loadStamp(state_.stamp, controls_.recall); });
}

void FcommCore::TimeHKeyUp()
{
    guarded([&] { checkTimeEdits(state_.stamp, controls_.recall, messages_, [this] { RecordSITimeChange(); }); });
}

} // namespace valdrin
