// The window's logic without widgets: owns the shared state block, the LCD state,
// the reading table, the chart and dial models and the plain state of every control
// the handlers read or write. Every event enters through the handler of its name,
// with the widget's new value where it has one; the window shows what the accessors
// give, and the companion calls the same handlers for its options (docs/design.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "meter/BoundedLines.h"
#include "meter/Controls.h"
#include "meter/CoreLink.h"
#include "base/Edges.h"
#include "meter/LcdState.h"
#include "meter/PostDecode.h"
#include "meter/SharedState.h"
#include "record/ReadingTable.h"
#include "record/TableFiles.h"

namespace valdrin {

// The serial receive handler that start-up attaches.
enum class SerialAssembler : uint8_t { None, Zentor, Teskar, Brevast };

// What one decoder call did, for observers such as the companion's JSON lines.
struct FrameReport {
    std::optional<int32_t> point;  // point index; empty for "none" or when not reached
    bool trace = false;            // the frame started a new trace
    std::optional<int32_t> dial;   // position passed to KDrun
    std::optional<int32_t> chart;  // value added to both series
    bool recorded = false;
    std::size_t row = 0;           // index of the appended row when recorded
    std::optional<std::string> error;  // the conversion error that ended the frame
};

class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void frameDecoded(const class FcommCore& core, const FrameReport& report) = 0;
};

// What a line of the history list HistoryListBox tells: one input report that carried
// meter bytes (many a second), or anything else (a device arriving or leaving, a read
// error, the cable's configuration report).
enum class HistoryLine : uint8_t { Report, Event };

// Told of every line added to the history list, as it is added (the companion shows
// them on standard error, where the window has its off-screen list).
class HistoryObserver {
public:
    virtual ~HistoryObserver() = default;
    virtual void historyLineAdded(const std::string& line, HistoryLine kind) = 0;
};

struct CoreOptions {
    std::string LocaleDecimal = ".";
    std::string LongTimeFormat = "%H:%M:%S";
    std::string CountFamily = "4";  // a constant of the build
    VariantSwitches switches;
    // For a program that keeps the recorded rows elsewhere (the companion's --stream
    // writes each to a file): a recorded row leaves the table once the observer has
    // been told of it, and the rows recorded count as none, so the table stays empty
    // and its row limit is never reached. Numbering (RecordNo) goes on by the rules.
    bool rowsLeaveTable = false;
};

// Which control's click ran btFillClick: the chart's "Fill" box or "Repeat".
enum class FillSender : uint8_t { BtFill, RepeatSet };
// Which edit's change ran RecordSITimeChange: the interval edit or a recall edit.
enum class IntervalEdit : uint8_t { RecordSITime, TimeH, TimeM, TimeS, TimeInt };

class FcommCore {
public:
    FcommCore(Messages& messages, Beeper& beeper, Clock& clock, CoreOptions options = {});
    FcommCore(const FcommCore&) = delete;
    FcommCore& operator=(const FcommCore&) = delete;

    // --- What the programs read. Nothing outside the core writes its state: every
    // change enters through a handler below.
    const SharedState& shared() const { return state_; }
    const LcdState& lcd() const { return lcd_; }
    const Controls& controls() const { return controls_; }
    const ReadingTable& table() const { return cds1; }
    const BoundedLines& history() const { return HistoryListBox; }  // USB report and device event log
    const BoundedLines& frameLog() const { return Memo1; }          // frame log of the Brevast decoder
    const std::string& localeDecimal() const { return LocaleDecimal; }
    const std::string& longTimeFormat() const { return LongTimeFormat; }
    SerialAssembler serialAssembler() const { return serialAssembler_; }

    // Counts since start-up: decoder calls and those that ended in an error.
    uint64_t framesDecoded() const { return framesDecoded_; }
    uint64_t frameErrors() const { return frameErrors_; }
    const FrameReport& lastReport() const { return report_; }

    // The build that serves the Brevast family attaches its assembler to the serial link.
    void attachSerialAssembler(SerialAssembler assembler) { serialAssembler_ = assembler; }
    // Told of every decoder call (the companion's JSON lines); null for none.
    void setObserver(FrameObserver* observer) { observer_ = observer; }
    // Told of every line added to the history list; null for none.
    void setHistoryObserver(HistoryObserver* observer) { historyObserver_ = observer; }
    // The meter's link, which the watchdog asks to let go of an idle USB cable.
    void attachLink(CoreLink* link) { link_ = link; }

    // --- Edges where events enter the core; each reports a conversion error itself.
    void OnReceiveData(const uint8_t* data, int32_t size);  // the attached serial assembler
    void HZentorRData(const uint8_t* data, int32_t size);
    void HTeskarRData(const uint8_t* data, int32_t size);
    void HBrevastRData(const uint8_t* data, int32_t size);
    void UsbZentorData(uint8_t reportId, const uint8_t* data, uint16_t size);
    void UsbTeskarData(uint8_t reportId, const uint8_t* data, uint16_t size);

    // --- Decoders: read LastFrame, set the LCD state and the Reading, run the block.
    void LcdDisplayZentor();
    void LcdDisplayTeskar();
    void LcdDisplayBrevast();

    // --- Dial and chart.
    void BtNewClick();
    // A click on "Fill" or on "Repeat", with the box's new state: re-applies the
    // view that "Fill" selects.
    void btFillClick(FillSender sender, bool checked);
    void FillClick();
    void ComboBox1Change(int index);
    void BtFirstClick();
    void BTPreviousClick();
    void BtNextClick();
    void BTlastClick();
    void MaxrecordExit(const std::string& text);  // the edit's new text
    void TbFdClick(int windowOuterWidth, int windowOuterHeight);

    // --- Recording.
    void TrecordTimer();
    // A new text of the interval edit or of a recall edit: each shares this change
    // handler, which reloads the sampling countdown from the interval edit. A text
    // of the interval edit that is no interval is reported once and the last
    // interval stays; a recall edit runs it only when its text really changed.
    void RecordSITimeChange(IntervalEdit sender, const std::string& text);
    // A click on "Sampling Interval", with its new state.
    void RecordSIClick(bool checked);
    static bool RecordSITimeKeyPress(char key) { return recordKeyAccepted(key); }
    void RecordNewClick();
    void N10001Click();
    void N50001Click();
    void N100001Click();
    void N500001Click();
    void N1000001Click();
    void limitessClick();
    // A row limit by number: the menu's item when it has one, else that many rows.
    void setRowLimit(int32_t rows);

    // --- Limits.
    // A new text of the limit edit, or a click on its check box with its new state:
    // either reloads the limit and redraws the dial.
    void SetmaxExit(const std::string& text);
    void SetmaxExit(bool armed);
    void SetMinExit(const std::string& text);
    void SetMinExit(bool armed);
    // A literal is a text, not a check state (a pointer would convert to bool).
    void SetmaxExit(const char* text) { SetmaxExit(std::string(text)); }
    void SetMinExit(const char* text) { SetMinExit(std::string(text)); }
    static bool SetmaxKeyPress(char key);

    // --- Recall.
    void RecallCheckClick(bool checked);
    void RecallCheckExit();
    void TimeHKeyUp();

    // --- Link watchdog, every 100 ms. When the USB cable has sent only idle reports
    // for too long, the attached link lets go of it.
    void ConTimerTimer();

    // --- What the link tells the core besides the meter's bytes.
    void usbReadingStarted();                 // "USB Connect" pressed: the idle count starts over
    void addHistoryLine(std::string line);    // a report, a device event or a read error
    void clearHistory();

    // The window's exit: the table is closed with its rows, nothing is saved.
    void BtExit1Click();
    // Loads a table file into the table (rows added, or in place of them).
    bool loadTableFile(const std::string& fileName, bool emptyFirst, Messages& messages,
                       const TableFileOptions& options = {});

    // Runs a handler at the edge: a conversion error goes to the application's error
    // handler and the program goes on.
    template <class F>
    void guarded(F&& handler)
    {
        try {
            handler();
        } catch (const std::exception& e) {
            messages_.applicationError(e.what());
        }
    }

    Messages& messages() { return messages_; }
    Clock& clock() { return clock_; }

private:
    friend struct CoreTestAccess;  // tests only: states no event reaches in a test's time

    static bool recordKeyAccepted(char key);
    void FormCreate(const CoreOptions& options);
    void setFamily(const std::string& family);
    void decodeFrame(void (FcommCore::*decoder)());
    void assembleLine(const uint8_t* data, int32_t size, bool zentor);
    void unpackUsb(uint8_t reportId, const uint8_t* data, uint16_t size, bool zentor);
    void connectionStep();
    bool overloadNumber(DecodedDisplay& display, bool overloaded, int32_t magnitude);
    void postDecode(const DecodedDisplay& display);
    // Steps of the decoders, the post-decode block and the USB unpacker that write the
    // core's state; the steps that only read are free functions beside them.
    void setReadingNumber(DecodedDisplay& display, bool overloaded, int32_t magnitude);
    void followFrequencyMode(bool frequency);
    void limitAlarm();
    void traceOrExtremes(const DecodedDisplay& display, int32_t point);
    void showExtremes(const DecodedDisplay& display);
    void moveDial(const DecodedDisplay& display);
    void addChartValue(const DecodedDisplay& display);
    void closeUsbFrame(bool zentor);
    void addHistory(std::string line, HistoryLine kind);
    void RecordSITimeChange();
    void SetmaxExit();
    void SetMinExit();
    // Steps the handlers share: the dial's face and needle, the chart's series, the
    // recording of a reading.
    void KDsetup();
    void KDrun(int32_t position);
    void ShowSeries(int index);
    void INDataToTable();

    Messages& messages_;
    Beeper& beeper_;
    Clock& clock_;
    FrameReport report_;

    SharedState state_;  // the shared state block
    LcdState lcd_;
    Controls controls_;
    ReadingTable cds1;
    BoundedLines HistoryListBox{10000};
    BoundedLines Memo1{10000};
    std::string LocaleDecimal;
    std::string LongTimeFormat;
    SerialAssembler serialAssembler_ = SerialAssembler::None;
    FrameObserver* observer_ = nullptr;
    HistoryObserver* historyObserver_ = nullptr;
    bool rowsLeaveTable_ = false;
    CoreLink* link_ = nullptr;
    uint64_t framesDecoded_ = 0;
    uint64_t frameErrors_ = 0;
};

} // namespace valdrin
