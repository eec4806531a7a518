// TFCOMM, the main window FCOMM: widgets only. The logic lives in the core
// (FcommCore) and the connection control. The window is made of panels, each
// holding its widgets (ConnectionRow, LcdArea, RecordingRow, DialArea, the chart
// view, RecallPanel, LimitsPanel, OutsideControls, MainMenu): each widget event
// runs one function of the window (WindowEvents.cpp) that calls the core, and the
// mirror shows the core's state through every panel, touching only what differs
// from what its widgets show: at once after a user's action, and after the meter's
// data at most once a screen frame.
#pragma once

#include "link/ConnectionControl.h"
#include "link/HidControllerClass.h"
#include "link/OwnerThread.h"
#include "link/SerialDrv.h"
#include "meter/FcommCore.h"
#include "record/TableFiles.h"
#include "ui/ConnectionRow.h"
#include "ui/DialArea.h"
#include "ui/LcdArea.h"
#include "ui/LimitsPanel.h"
#include "ui/MainMenu.h"
#include "ui/OutsideControls.h"
#include "ui/RecallPanel.h"
#include "ui/RecordingRow.h"
#include "ui/ReportPreview.h"
#include "ui/WindowEdges.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace valdrin {

class ChartView;

// What the window is built on: the core's edges and the HID system. The program
// passes the real ones; tests pass recording edges and a fake HID system.
struct WindowEdgeSet {
    Messages& messages;
    Beeper& beeper;
    Clock& clock;
    FileDialogs& dialogs;
    std::shared_ptr<HidSystem> hid;
    CoreOptions options;
};

class TFCOMM : public QMainWindow {
public:
    // Builds every control and component; the core's constructor runs FormCreate.
    explicit TFCOMM(WindowEdgeSet edges, QWidget* parent = nullptr);
    ~TFCOMM() override;

    FcommCore& core() { return core_; }
    ConnectionControl& connection() { return *conn_; }
    TSerialPortDriver& COMM2() { return COMM2_; }
    THidDeviceController& HidCtl() { return *HidCtl_; }
    QWidget* clientArea() const { return client_; }

    // Brings the widgets up to the state of the core now.
    void mirror();
    // Mirrors after the meter's data or a timer: at once when the last mirror is a
    // screen frame ago, otherwise once when the frame is over. Never skipped, never
    // more often than the screen shows.
    void requestMirror();
    // Ends the program; tests replace it.
    std::function<void()> terminate;

    void FormResize();
    void BitBtn1Click();
    void BtExit1Click();
    // The table files and the printed report.
    void saveasClick();
    void SpeedButton2Click();
    void BtPrintClick();
    void PrintClick() {}  // the hidden second print button has no command
    ReportPreview& Report1() { return Report1_; }

    static constexpr int kClientWidth = 711;
    static constexpr int kClientHeight = 485;
    static constexpr int kScreenFrameMs = 16;  // about 60 refreshes a second

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Runs a handler at the edge where a widget event enters the logic, then shows
    // its result.
    template <class F>
    void handle(F&& handler)
    {
        core_.guarded(std::forward<F>(handler));
        mirror();
    }
    // The same for the meter's data and the timers: the result is shown at the
    // screen's pace.
    template <class F>
    void handlePaced(F&& handler)
    {
        core_.guarded(std::forward<F>(handler));
        requestMirror();
    }

    void buildClientArea();
    void buildTimers();
    void watchHid();

    // What each widget event runs (WindowEvents.cpp).
    ConnectionRowEvents connectionRowEvents();
    RecordingRowEvents recordingRowEvents();
    RecallPanelEvents recallPanelEvents();
    LimitsPanelEvents limitsPanelEvents();
    OutsideControlsEvents outsideControlsEvents();
    MainMenuEvents mainMenuEvents();
    std::function<void()> runs(void (FcommCore::*handler)());
    std::function<void()> runs(void (ConnectionControl::*handler)());
    std::function<void(const std::string&)> intervalEditChange(IntervalEdit edit);

    TableFileOptions tableFileOptions() const;
    void repaintAll();

    WindowEdgeSet edges_;
    OwnerThread owner_;
    WindowPollTimer pollTimer_;
    FcommCore core_;
    TSerialPortDriver COMM2_;
    std::unique_ptr<THidDeviceController> HidCtl_;
    std::unique_ptr<ConnectionControl> conn_;
    ReportPreview Report1_{this};

    QWidget* client_ = nullptr;
    QTimer ConTimer_, Trecord_, screenTimer_;
    QElapsedTimer sinceMirror_;
    QSocketNotifier* hidNotifier_ = nullptr;

    // The panels; their widgets belong to the client area and the menu bar.
    ConnectionRow connectionRow_;
    LcdArea lcdArea_;
    RecordingRow recordingRow_;
    RecallPanel Panel2_;
    LimitsPanel Panel3_;
    DialArea dialArea_;
    OutsideControls outside_;
    ChartView* Chtshow_ = nullptr;
    MainMenu MainMenu1_;
};

} // namespace valdrin
