// Start-up of the core (the window's create handler without widgets) and the
// handlers of the dial, the chart, the limits and the link watchdog.
#include "meter/FcommCore.h"

#include "base/IntegerValue.h"

namespace valdrin {

namespace {
// One count family's constants, copied into the shared state by setFamily; in each row the dial
// centre is full scale / 100, the bar's full count full scale / 1000 and the dial ticks twice
// that, e.g. 40000 gives 400, 40 and 80.
struct FamilyValues {
    const char* name;
    int32_t fullScale, dialCentre, barFull, dialTicks;
};
// setFamily matches these names exactly; a name not listed here changes nothing.
constexpr FamilyValues kFamilies[] = {
    {"4", 40000, 400, 40, 80},
    {"6", 6000, 600, 60, 120},
    {"34", 3400, 340, 34, 68},
    {"2", 20000, 200, 20, 40},
};
} // namespace

FcommCore::FcommCore(Messages& messages, Beeper& beeper, Clock& clock, CoreOptions options)
    : messages_(messages), beeper_(beeper), clock_(clock), rowsLeaveTable_(options.rowsLeaveTable)
{
    // The switches must be in place before FormCreate, which reads them to pick the serial
    // assembler and the caption.
    controls_.switches = options.switches;
    FormCreate(options);
}

void FcommCore::FormCreate(const CoreOptions& options)
{
    LocaleDecimal = options.LocaleDecimal;
    LongTimeFormat = options.LongTimeFormat;
    state_.stamp.StampTime = clock_.now();
    // Family "4" is set first, so the state holds a listed family's values even when
    // options.CountFamily names none of them.
    setFamily("4");
    state_.PrevUnit = "113";  // matches no unit text: the first frame starts a trace
    cds1.clear();
    state_.recording.RecordNo = 1;
    state_.chart.FollowLastPage = true;
    state_.FrequencyMode = false;
    state_.recording.MaxRecords = 10000;
    state_.chart.prepare();

    // The two switches are tested in turn, so with both set the Teskar assembler and caption win.
    if (controls_.switches.IFQuellix) {
        serialAssembler_ = SerialAssembler::Zentor;
        controls_.Caption = "Valdrin Interface Program V2.00";
    }
    if (controls_.switches.IFTeskar) {
        serialAssembler_ = SerialAssembler::Teskar;
        controls_.Caption = "Teskar Interface Program _Ver: 1.00";
    }

    // Family "4" keeps the limits already loaded. For "6" the edits become "6000" and "-6000", and
    // the extreme texts "6001" and "-6001", the same seeds as RunningMin and RunningMax.
    if (options.CountFamily != "4") {
        setFamily(options.CountFamily);
        // Setting the limit edits runs their change handlers: the limits in force
        // become plus and minus full scale.
        controls_.limits.Setmax = std::to_string(state_.FullScale);
        SetmaxExit();
        controls_.limits.SetMin = std::to_string(-state_.FullScale);
        SetMinExit();
        controls_.limits.MinText = std::to_string(state_.FullScale + 1);
        controls_.limits.MaxText = std::to_string(-(state_.FullScale + 1));
        if (options.CountFamily == "2")
            lcd_.setBarMax(20);
    }

    // The axis spans plus and minus full scale; KDsetup draws the face before KDrun sets the
    // needle at the family's centre.
    state_.chart.setLeftAxis(-state_.FullScale, state_.FullScale);
    KDsetup();
    KDrun(state_.DialCentre);
}

void FcommCore::setFamily(const std::string& family)
{
    for (const FamilyValues& v : kFamilies) {
        if (family != v.name)
            continue;
        state_.CountFamily = v.name;
        state_.FullScale = v.fullScale;
        state_.DialCentre = v.dialCentre;
        state_.BarFull = v.barFull;
        state_.DialTicks = v.dialTicks;
        // The limits start two counts past full scale and the extremes one count past the far end.
        // For "4", RunningMax starts at -40001 and RunningMin at 40001, so any reading within full
        // scale lies above the first and below the second.
        state_.UpperLimit = static_cast<float>(v.fullScale + 2);
        state_.LowerLimit = static_cast<float>(-(v.fullScale + 2));
        state_.RunningMax = static_cast<float>(-(v.fullScale + 1));
        state_.RunningMin = static_cast<float>(v.fullScale + 1);
        return;
    }
}

// --- Dial and chart.

void FcommCore::KDsetup()
{
    // The parameters are rebuilt from the current state on each call, so the face follows the
    // latest limits and check boxes.
    state_.dial.KDsetup(DialParams{state_.CountFamily, state_.FullScale, state_.DialTicks, state_.DialCentre, state_.UpperLimit, state_.LowerLimit,
                              state_.FrequencyMode, controls_.limits.SetMaxB, controls_.limits.SetMinB});
}

void FcommCore::KDrun(int32_t position)
{
    state_.dial.KDrun(position, DialParams{state_.CountFamily, state_.FullScale, state_.DialTicks, state_.DialCentre, state_.UpperLimit,
                                      state_.LowerLimit, state_.FrequencyMode, controls_.limits.SetMaxB, controls_.limits.SetMinB});
}

void FcommCore::ShowSeries(int index) { state_.chart.ShowSeries(index); }
void FcommCore::BtNewClick() { state_.chart.BtNewClick(); }

void FcommCore::btFillClick(FillSender sender, bool checked)
{
    // Only the sender's own state is stored; both paths then re-apply the chart's fill view.
    if (sender == FillSender::RepeatSet)
        controls_.recording.RepeatSet = checked;
    else
        state_.chart.setBtFillChecked(checked);
    state_.chart.btFillClick();
}
void FcommCore::FillClick() { state_.chart.FillClick(); }
void FcommCore::ComboBox1Change(int index) { state_.chart.ComboBox1Change(index); }
void FcommCore::BtFirstClick() { state_.chart.BtFirstClick(); }
void FcommCore::BTPreviousClick() { state_.chart.BTPreviousClick(); }
void FcommCore::BtNextClick() { state_.chart.BtNextClick(); }
void FcommCore::BTlastClick() { state_.chart.BTlastClick(); }
void FcommCore::MaxrecordExit(const std::string& text)
{
    guarded([&] { state_.chart.MaxrecordExit(text); });
}
void FcommCore::TbFdClick(int windowOuterWidth, int windowOuterHeight)
{
    state_.chart.TbFdClick(windowOuterWidth, windowOuterHeight);
}

// --- Limits: a change of the edit or a click on its check box reloads the limit.

void FcommCore::SetmaxExit()
{
    // If limitValue throws, UpperLimit keeps its old value, KDsetup is skipped and guarded reports
    // the error.
    guarded([&] {
        state_.UpperLimit = limitValue(controls_.limits.Setmax);
        KDsetup();
    });
}

void FcommCore::SetMinExit()
{
    guarded([&] {
        state_.LowerLimit = limitValue(controls_.limits.SetMin);
        KDsetup();
    });
}

void FcommCore::SetmaxExit(const std::string& text)
{
    controls_.limits.Setmax = text;
    SetmaxExit();
}

void FcommCore::SetmaxExit(bool armed)
{
    controls_.limits.SetMaxB = armed;
    SetmaxExit();
}

void FcommCore::SetMinExit(const std::string& text)
{
    controls_.limits.SetMin = text;
    SetMinExit();
}

void FcommCore::SetMinExit(bool armed)
{
    controls_.limits.SetMinB = armed;
    SetMinExit();
}

bool FcommCore::SetmaxKeyPress(char key) { return acceptLimitKey(key); }

// --- Link watchdog.

void FcommCore::ConTimerTimer()
{
    // When the count is 0, two calls count it up and the third acts and resets it, so the body
    // below runs on every third call.
    if (state_.WatchdogTicks != 2) {
        ++state_.WatchdogTicks;
        return;
    }
    // The idle count is reset before the link is told, so each crossing of 1900 gives one message.
    // Without an attached link the message is still shown.
    if (state_.UsbIdleReports >= 1900) {
        state_.UsbIdleReports = 0;
        if (link_)
            link_->usbIdleLimit();
        messages_.information("USB interface cable is securely connected, please check if the meter is ready.");
    }
    lcd_.setConnected(false);
    state_.WatchdogTicks = 0;
}

// --- What the link tells the core.

void FcommCore::usbReadingStarted() { state_.UsbIdleReports = 0; }
// Lines that come from the link are tagged as events, not as reports.
void FcommCore::addHistoryLine(std::string line) { addHistory(std::move(line), HistoryLine::Event); }

void FcommCore::addHistory(std::string line, HistoryLine kind)
{
    // The observer sees the line before it is moved into the list.
    if (historyObserver_)
        historyObserver_->historyLineAdded(line, kind);
    HistoryListBox.add(std::move(line));
}
void FcommCore::clearHistory() { HistoryListBox.clear(); }

// --- The table as a whole.

void FcommCore::BtExit1Click() { cds1.clear(); }

bool FcommCore::loadTableFile(const std::string& fileName, bool emptyFirst, Messages& messages,
                              const TableFileOptions& options)
{
    // The rows go into cds1; emptyFirst chooses between replacing the rows and adding to them.
    return LoadTableFile(fileName, cds1, emptyFirst, messages, options);
}

} // namespace valdrin
