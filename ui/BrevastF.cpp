#include "ui/BrevastF.h"

#include "ui/ChartView.h"
#include "ui/SystemText.h"
#include "ui/WindowIcons.h"
#include "ui/WindowWidgets.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QSocketNotifier>

namespace valdrin {

namespace {
// "Are you ensure to exit the program" and the full-width question mark.
const char kExitQuestion[] = "Are you ensure to exit the program\xEF\xBC\x9F";
} // namespace

TFCOMM::TFCOMM(WindowEdgeSet edges, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , edges_(std::move(edges))
    , core_(edges_.messages, edges_.beeper, edges_.clock, edges_.options)
    , COMM2_(pollTimer_)
    , connectionRow_(connectionRowEvents())
    , recordingRow_(recordingRowEvents())
    , Panel2_(recallPanelEvents())
    , Panel3_(limitsPanelEvents())
    , outside_(outsideControlsEvents())
    , MainMenu1_(mainMenuEvents())
{
    setObjectName(QStringLiteral("FCOMM"));
    setWindowIcon(barChartIcon());
    terminate = [] { QCoreApplication::exit(0); };

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("FCOMMClient"));
    client_->setFixedSize(kClientWidth, kClientHeight);
    client_->setFont(pixelFont({Face::MsSansSerif, 11, true}));
    paintColours(client_, kGrey);
    setCentralWidget(client_);

    buildClientArea();
    MainMenu1_.build(*menuBar());
    // The window keeps the size of its client area and menu bar: not resizable.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Reader threads hand their reports to the GUI loop and wait until they ran.
    owner_.setWakeup([this] {
        QMetaObject::invokeMethod(
            this, [this] { handlePaced([this] { owner_.processPending(); }); }, Qt::QueuedConnection);
    });
    HidCtl_ = std::make_unique<THidDeviceController>(owner_, edges_.hid);
    conn_ = std::make_unique<ConnectionControl>(core_, COMM2_, *HidCtl_);
    watchHid();
    buildTimers();

    mirror();
    adjustSize();
    // The window has its size now: the create-time resize places the outside panels.
    FormResize();
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

TFCOMM::~TFCOMM()
{
    pollTimer_.afterTick = nullptr;
    screenTimer_.stop();
    ConTimer_.stop();
    Trecord_.stop();
    // The link goes before the controller: it hands the claimed devices back.
    conn_.reset();
    HidCtl_.reset();
    // The views read the core while they go, so they go before it.
    delete takeCentralWidget();
}

// The client area's controls in the form's order (ui/WindowLayout.h): a later one
// lies over the earlier ones and follows them when Tab moves the focus.
void TFCOMM::buildClientArea()
{
    QWidget& w = *client_;
    const Controls& c = core_.controls();
    outside_.buildUsbLabel(w, 0);
    recordingRow_.buildToolButtons(w);
    outside_.buildUsbCommands(w);
    connectionRow_.buildConnectButtons(w);
    outside_.buildUsbLabel(w, 1);
    Panel2_.build(w, c.recall);
    outside_.buildReportPanel(w);
    recordingRow_.buildRepeatAndGrid(w, c.recording, core_.table(), core_.longTimeFormat());
    lcdArea_.buildPanel(w, core_.lcd());
    Panel3_.build(w, c.limits);
    lcdArea_.buildBar(w, core_.lcd());
    dialArea_.build(w, core_);
    connectionRow_.buildPortPanel(w, 1);
    outside_.buildLinkPanels(w);
    for (int port : {0, 2, 3})
        connectionRow_.buildPortPanel(w, port);
    recordingRow_.buildInterval(w, c.recording);
    outside_.buildSwitchesAndLog(w, c.switches);
    Chtshow_ = new ChartView(core_, edges_.messages, edges_.dialogs, client_);
    outside_.buildDeviceControls(w);
    connectionRow_.buildExitButton(w);
    outside_.buildRecallDataTest(w);
}

void TFCOMM::buildTimers()
{
    ConTimer_.setObjectName(QStringLiteral("ConTimer"));
    // The watchdog runs from the event loop, not inside the timer's own slot: the
    // USB-idle message box it may open would hold the timer (Qt does not fire a timer
    // again while its slot runs), and the link picture would stop following the link.
    QObject::connect(&ConTimer_, &QTimer::timeout, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { handlePaced([this] { core_.ConTimerTimer(); }); }, Qt::QueuedConnection);
    });
    ConTimer_.start(100);
    Trecord_.setObjectName(QStringLiteral("Trecord"));
    QObject::connect(&Trecord_, &QTimer::timeout, this,
                     [this] { handlePaced([this] { core_.TrecordTimer(); }); });
    Trecord_.start(1000);
    pollTimer_.afterTick = [this] { requestMirror(); };
    screenTimer_.setSingleShot(true);
    QObject::connect(&screenTimer_, &QTimer::timeout, this, [this] { mirror(); });
}

void TFCOMM::requestMirror()
{
    if (screenTimer_.isActive())
        return;  // the frame's mirror is already due
    const qint64 since = sinceMirror_.isValid() ? sinceMirror_.elapsed() : kScreenFrameMs;
    if (since >= kScreenFrameMs)
        mirror();
    else
        screenTimer_.start(static_cast<int>(kScreenFrameMs - since));
}

// Every panel compares the core's state with what its widgets show and touches only
// what differs, with the widgets' signals blocked (the core already ran what the
// change means). What grows is followed by counting: the grid's model announces the
// appended rows in one batch and the logs append their new lines, so a mirror costs
// the same with ten rows or ten million. The dial and the chart redraw what their
// models changed.
void TFCOMM::mirror()
{
    screenTimer_.stop();
    sinceMirror_.start();
    const FcommCore& core = core_;
    lcdArea_.show(core.lcd());
    dialArea_.show(core.lcd());
    recordingRow_.show(core.controls().recording);
    MainMenu1_.show(core.controls().recording);
    Panel2_.show(core.controls().recall);
    Panel3_.show(core.controls().limits);
    outside_.show(core.controls());
    if (const QString title = qtText(core.controls().Caption); windowTitle() != title)
        setWindowTitle(title);
    connectionRow_.show(conn_->controls());
    outside_.show(conn_->controls());
    MainMenu1_.show(conn_->controls());
    outside_.showLines(core.history(), core.frameLog());
    recordingRow_.showTable();
    dialArea_.refresh();
    Chtshow_->refresh();
    MainMenu1_.show(core.shared().chart.controls());
}

// Devices coming and going: the controller's notification socket, watched by the
// GUI loop.
void TFCOMM::watchHid()
{
    const int fd = HidCtl_->NotificationFd();
    if (fd < 0)
        return;
    hidNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    QObject::connect(hidNotifier_, &QSocketNotifier::activated, this,
                     [this] { handle([this] { HidCtl_->ProcessNotification(); }); });
}

void TFCOMM::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

// The three off-screen panels keep their distance from the window's right edge.
void TFCOMM::FormResize() { outside_.keepFromRightEdge(frameGeometry().width()); }

void TFCOMM::BitBtn1Click()
{
    if (!edges_.messages.question(kExitQuestion))
        return;
    BtExit1Click();
}

// Nothing is saved: the table is closed with its rows.
void TFCOMM::BtExit1Click()
{
    core_.BtExit1Click();
    terminate();
}

} // namespace valdrin
