// The window's recording and recall handlers, on the core's state.
#include "meter/FcommCore.h"
#include "base/IntegerValue.h"
#include "record/TimeText.h"

namespace valdrin {

void FcommCore::INDataToTable()
{
    const int32_t time = C.recall.RecallCheck ? timeOfDayMs(S.stamp.StampTime) : timeOfDayMs(clock_.now());
    const auto row = recordReading(S.recording, C.recording,
                                   ReadingTexts{S.ReadingValue, S.ReadingMode, S.ReadingUnit, S.ReadingRange},
                                   time, cds1);
    if (row) {
        report_.recorded = true;
        report_.row = *row;
    }
}

void FcommCore::TrecordTimer() { sampleTick(S.recording, C.recording); }

void FcommCore::RecordSITimeChange()
{
    guarded([&] { reloadSampleCountdown(S.recording, C.recording); });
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
        const std::string previous = C.recording.RecordSITime;
        C.recording.RecordSITime = text;
        RecordSITimeChange();
        // A pasted text that is no interval is reported once, here; recording goes
        // on with the last interval instead of failing on every reading.
        if (!intervalText(text))
            C.recording.RecordSITime = previous;
        return;
    }
    std::string& edit = sender == IntervalEdit::TimeH   ? C.recall.TimeH
                        : sender == IntervalEdit::TimeM ? C.recall.TimeM
                        : sender == IntervalEdit::TimeS ? C.recall.TimeS
                                                        : C.recall.TimeInt;
    if (edit == text)
        return;
    edit = text;
    RecordSITimeChange();
}

void FcommCore::RecordSIClick(bool checked) { C.recording.RecordSI = checked; }

bool FcommCore::recordKeyAccepted(char key) { return acceptDigitKey(key); }

void FcommCore::RecordNewClick() { clearRecords(S.recording, cds1, messages_); }

// The row limit menu marks its item in C.
void FcommCore::N10001Click() { chooseRowLimit(S.recording, C.recording, RowLimitItem::N10001); controlsEdited(); }
void FcommCore::N50001Click() { chooseRowLimit(S.recording, C.recording, RowLimitItem::N50001); controlsEdited(); }
void FcommCore::N100001Click() { chooseRowLimit(S.recording, C.recording, RowLimitItem::N100001); controlsEdited(); }
void FcommCore::N500001Click() { chooseRowLimit(S.recording, C.recording, RowLimitItem::N500001); controlsEdited(); }
void FcommCore::N1000001Click() { chooseRowLimit(S.recording, C.recording, RowLimitItem::N1000001); controlsEdited(); }
void FcommCore::limitessClick() { chooseRowLimit(S.recording, C.recording, RowLimitItem::limitess); controlsEdited(); }

void FcommCore::setRowLimit(int32_t rows)
{
    for (std::size_t i = 0; i < kRowLimitValues.size(); ++i)
        if (kRowLimitValues[i] == rows) {
            chooseRowLimit(S.recording, C.recording, static_cast<RowLimitItem>(i));
            controlsEdited();
            return;
        }
    S.recording.MaxRecords = rows;
}

// The recall edits share the interval edit's change handler: a text the core sets
// reloads the sampling countdown as one the user types. The handler reports its own
// error, so the rest of the click or key still runs. The edits' texts are counted
// once the handler is done: a message box on the way runs the window's mirror.
void FcommCore::RecallCheckClick(bool checked)
{
    C.recall.RecallCheck = checked;
    guarded([&] { recallCheckClicked(S.stamp, C.recall, [this] { RecordSITimeChange(); }); });
    controlsEdited();
}

void FcommCore::RecallCheckExit()
{
    guarded([&] { loadStamp(S.stamp, C.recall); });
}

void FcommCore::TimeHKeyUp()
{
    guarded([&] { checkTimeEdits(S.stamp, C.recall, messages_, [this] { RecordSITimeChange(); }); });
    controlsEdited();
}

} // namespace valdrin
