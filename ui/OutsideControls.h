// The controls of FCOMM that the user does not see or reach: the hidden labels
// USBtxt and USBtxt1, the USB commands ReadBtn and ClearBtn under the chart and
// InfoBtn, SetFeature, the device list DevListBox and the report log HistoryListBox
// outside the client area, the panels BTCon, BtDiscon and BtExit below it, the
// variant switches, the frame log Memo1, the report layout's panel and the hidden
// RecallDataTest. Their handlers run all the same when code calls them.
#pragma once

#include "link/ConnectionControl.h"
#include "meter/BoundedLines.h"
#include "meter/Controls.h"

#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace valdrin {

class PanelButton;

// Where a view of a bounded line list stands: the lines it has added, the clears it
// has seen.
struct ShownLines {
    unsigned long long added = 0, clears = 0;
};

// What the controls' events run: the window supplies one function per event.
struct OutsideControlsEvents {
    std::function<void()> ReadBtnClick, ClearBtnClick, InfoBtnClick, SetFeatureClick;
    std::function<void()> BTCon1Click, BtDiscon1Click, BtExit1Click;
    std::function<void(int row)> DevListBoxSelect;  // the user's choice of a device line
};

class OutsideControls {
public:
    explicit OutsideControls(OutsideControlsEvents events) : events_(std::move(events)) {}

    // Built in the form's order, in steps.
    void buildUsbLabel(QWidget& client, int index);  // USBtxt, USBtxt1
    void buildUsbCommands(QWidget& client);          // ReadBtn, ClearBtn, InfoBtn
    void buildReportPanel(QWidget& client);
    void buildLinkPanels(QWidget& client);  // BTCon, BtDiscon, BtExit
    void buildSwitchesAndLog(QWidget& client, const VariantSwitches& switches);  // IF..., Memo1
    void buildDeviceControls(QWidget& client);  // SetFeature, DevListBox, HistoryListBox
    void buildRecallDataTest(QWidget& client);

    // FormResize: the three panels keep their distance from the window's right edge.
    void keepFromRightEdge(int windowOuterWidth);

    void show(const Controls& controls);            // USBtxt, USBtxt1
    void show(const ConnectionControls& controls);  // ReadBtn, BTCon, BtDiscon, DevListBox
    // The two logs append the lines added since they last looked, or start over
    // after a clear.
    void showLines(const BoundedLines& history, const BoundedLines& memo);

private:
    QPushButton* button(QWidget& client, const char* name, const char* caption,
                        std::function<void()> OutsideControlsEvents::*event);
    void showDevices(const ConnectionControls& controls);

    OutsideControlsEvents events_;
    std::array<QLabel*, 2> USBtxt_{};
    QPushButton *ReadBtn_ = nullptr, *ClearBtn_ = nullptr, *InfoBtn_ = nullptr, *SetFeature_ = nullptr,
                *RecallDataTest_ = nullptr;
    QFrame* ReportPanel_ = nullptr;
    PanelButton *BTCon_ = nullptr, *BtDiscon_ = nullptr, *BtExit_ = nullptr;
    std::array<QCheckBox*, 9> variantSwitches_{};
    QPlainTextEdit* Memo1_ = nullptr;
    QListWidget *DevListBox_ = nullptr, *HistoryListBox_ = nullptr;
    ShownLines history_, memo_;
};

} // namespace valdrin
