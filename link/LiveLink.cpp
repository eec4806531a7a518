#include "link/LiveLink.h"

#include "link/ConnectionControl.h"
#include "link/HidControllerClass.h"
#include "link/HidapiSystem.h"
#include "link/OwnerThread.h"
#include "link/PollTimer.h"
#include "link/PortReconnect.h"
#include "link/SerialDrv.h"

#include <algorithm>
#include <chrono>
#include <poll.h>

namespace valdrin {

namespace {
using SteadyClock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kWatchdogPeriod{100};
constexpr std::chrono::milliseconds kSamplingPeriod{1000};
// How long the loop waits at most, so that a stop request is seen soon.
constexpr std::chrono::milliseconds kLoopSlice{10};

// The window's two timers of the core, run by a hand-written loop.
struct CoreTimers {
    SteadyClock::time_point watchdogDue = SteadyClock::now() + kWatchdogPeriod;
    SteadyClock::time_point samplingDue = SteadyClock::now() + kSamplingPeriod;

    void runDue(FcommCore& core, SteadyClock::time_point now)
    {
        if (now >= watchdogDue) {
            watchdogDue = now + kWatchdogPeriod;
            core.guarded([&] { core.ConTimerTimer(); });
        }
        if (now >= samplingDue) {
            samplingDue = now + kSamplingPeriod;
            core.guarded([&] { core.TrecordTimer(); });
        }
    }
    SteadyClock::time_point next() const { return std::min(watchdogDue, samplingDue); }
};

// The window's link parts without widgets: its serial component COMM2, its HID
// controller HidCtl and the connection handlers on them, in the order the window
// builds them (and the reverse order it ends them).
struct LinkParts {
    OwnerThread owner;
    LoopPollTimer pollTimer;
    TSerialPortDriver COMM2{pollTimer};
    THidDeviceController HidCtl;
    ConnectionControl control;

    // Without a HID system the device list stays empty.
    LinkParts(FcommCore& core, std::shared_ptr<HidSystem> hid)
        : HidCtl(owner, std::move(hid))
        , control(core, COMM2, HidCtl)
    {
    }

    // The owner's loop: poll timer, HID deliveries, device-change notification and
    // the core's timers, until stop() holds. afterDeviceChange runs after each
    // notification taken.
    void run(FcommCore& core, const std::function<bool()>& stop, const std::function<void()>& afterDeviceChange)
    {
        CoreTimers timers;
        const int notifications = HidCtl.NotificationFd();
        while (!stop()) {
            const SteadyClock::time_point now = SteadyClock::now();
            pollTimer.runDue(now);
            timers.runDue(core, now);
            if (notifications >= 0) {
                pollfd p{notifications, POLLIN, 0};
                if (::poll(&p, 1, 0) > 0) {
                    HidCtl.ProcessNotification();
                    afterDeviceChange();
                }
            }
            SteadyClock::time_point wake = std::min(timers.next(), now + kLoopSlice);
            if (pollTimer.running())
                wake = std::min(wake, pollTimer.due());
            owner.waitAndProcess(std::chrono::ceil<std::chrono::milliseconds>(
                std::max(wake - SteadyClock::now(), SteadyClock::duration::zero())));
        }
    }
};

// Selects the line of DevListBox whose claimed device is the interface at path and
// returns that device; null when no line holds it.
THidDevice* selectPath(ConnectionControl& control, const std::string& path)
{
    const std::vector<DevListLine>& lines = control.controls().DevListBox;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const THidClaim& device = lines[i].device;
        if (device && device->PnPInfo().InterfacePath == path) {
            control.DevListBoxClick(static_cast<int>(i));
            return device.get();
        }
    }
    return nullptr;
}

// Presses the USB link's button; true when it stayed down (the device can be read).
bool pressUsb(ConnectionControl& control, bool teskar)
{
    if (teskar) {
        // "Read" alone does not configure the cable.
        control.SetFeatureClick();
        if (!control.controls().ReadBtn)
            control.ClickReadBtn();
        return control.controls().ReadBtn;
    }
    if (control.controls().USBCon)
        control.ClickUSBCon();  // released first, as the user would
    control.ClickUSBCon();
    return control.controls().USBCon;
}

// The tap before the core's own handler of the port's bytes.
void tapPort(TSerialPortDriver& COMM2, const LiveTap& tap)
{
    if (!tap.bytes)
        return;
    COMM2.SetOnReceiveData([toCore = COMM2.OnReceiveData(), bytes = tap.bytes](TSerialPortDriver& port,
                                                                               const uint8_t* data, int32_t size) {
        bytes(data, static_cast<std::size_t>(size));
        toCore(port, data, size);
    });
}

// The tap before the handler that a press of the USB button gave the device; it
// keeps that handler's name, which the controller compares.
void tapReports(THidDevice* device, const LiveTap& tap)
{
    if (!tap.report || !device || !device->DataHandler())
        return;
    const THidDataEvent toCore = device->DataHandler();
    device->SetDataHandler({toCore.Code, [toCore, report = tap.report](THidDevice& d, uint8_t id, const uint8_t* data,
                                                                      uint16_t size) {
                               report(id, data, size);
                               toCore.Call(d, id, data, size);
                           }});
}

// A change of the device set rebuilds the list, which selects the plain cable, and
// detaches the handler: the user would select path and press again.
void pressAgainAfterChange(ConnectionControl& control, const std::string& path, bool teskar, const LiveTap& tap)
{
    const THidDevice* device = selectPath(control, path);
    if (device && !device->DataHandler()) {
        pressUsb(control, teskar);
        tapReports(control.currentDevice(), tap);
    }
}

// With reconnect: the cable at path going away (the watchdog let go of it, or it
// left the device list) and pressed again once a second, and at once when the device
// list changes (an arrival), while the list holds it.
struct CableWatch {
    ConnectionControl& control;
    const std::string& path;
    bool teskar;
    const LiveTap& tap;
    const LiveReconnect& hooks;
    unsigned idleLimits;                              // the watchdog's count at the last press
    std::optional<SteadyClock::time_point> retryDue;  // while the cable is away

    void check(SteadyClock::time_point now)
    {
        if (retryDue)
            retry(now);
        else if (control.usbIdleLimits() != idleLimits)
            wentAway(now, "the cable sent only idle reports");
    }
    void deviceChanged(SteadyClock::time_point now)
    {
        if (retryDue) {
            retryDue = now;
            retry(now);
            return;
        }
        if (selectPath(control, path))
            pressAgainAfterChange(control, path, teskar, tap);
        else
            wentAway(now, "removed");
    }
    // The button stays as it is: the press of a retry releases it first.
    void wentAway(SteadyClock::time_point now, const std::string& reason)
    {
        retryDue = now + hooks.cableRetryPeriod;
        if (hooks.wentAway)
            hooks.wentAway(reason);
    }
    void retry(SteadyClock::time_point now)
    {
        if (now < *retryDue)
            return;
        retryDue = now + hooks.cableRetryPeriod;
        if (!selectPath(control, path) || !pressUsb(control, teskar))
            return;
        tapReports(control.currentDevice(), tap);
        idleLimits = control.usbIdleLimits();
        retryDue.reset();
        if (hooks.back)
            hooks.back();
    }
};

} // namespace

int runLivePort(const std::string& device, FcommCore& core, const std::function<bool()>& stopRequested,
                std::ostream& err, const LiveTap& tap, const std::optional<LiveReconnect>& reconnect)
{
    LinkParts link(core, nullptr);
    tapPort(link.COMM2, tap);
    link.COMM2.SetComPortDevice(device);
    link.control.ClickCOMCon();
    if (!link.control.controls().COMCon) {
        err << "Could not open " << device << ": " << link.COMM2.LastOpenError() << '\n';
        return 2;
    }
    if (!reconnect) {
        link.run(core, stopRequested, [] {});
        link.control.ClickCOMCon();
        return 0;
    }
    PortReconnect watch(link.control, link.COMM2, *reconnect);
    // Each slice of the loop looks at the line before it asks the program.
    const auto stop = [&] {
        watch.check(PortReconnect::Clock::now());
        return stopRequested();
    };
    link.run(core, stop, [] {});
    if (!watch.away())
        link.control.ClickCOMCon();
    return 0;
}

int runLiveHid(const std::string& path, FcommCore& core, bool teskar, const std::function<bool()>& stopRequested,
               std::ostream& err, const LiveTap& tap, const std::optional<LiveReconnect>& reconnect)
{
    return runLiveHid(path, core, teskar, stopRequested, err, std::make_shared<HidapiSystem>(), tap, reconnect);
}

int runLiveHid(const std::string& path, FcommCore& core, bool teskar, const std::function<bool()>& stopRequested,
               std::ostream& err, std::shared_ptr<HidSystem> system, const LiveTap& tap,
               const std::optional<LiveReconnect>& reconnect)
{
    std::unique_ptr<LinkParts> link;
    try {
        link = std::make_unique<LinkParts>(core, std::move(system));
    } catch (const EControllerError& e) {
        err << "Could not open " << path << ": " << e.what() << '\n';
        return 2;
    }
    ConnectionControl& control = link->control;
    if (!selectPath(control, path)) {
        err << "Could not open " << path << ": not a HID device present\n";
        return 2;
    }
    if (!pressUsb(control, teskar)) {
        err << "Could not open " << path
            << ": Permission denied (the udev rule in packaging/ grants the logged-in user access to the cable)\n";
        return 2;
    }
    tapReports(control.currentDevice(), tap);

    if (reconnect) {
        CableWatch watch{control, path, teskar, tap, *reconnect, control.usbIdleLimits(), std::nullopt};
        const auto stop = [&] {
            watch.check(SteadyClock::now());
            return stopRequested();
        };
        link->run(core, stop, [&] { watch.deviceChanged(SteadyClock::now()); });
        return 0;
    }
    // The watchdog's end of the USB link ends the run, as the end of input would.
    const unsigned idleLimits = control.usbIdleLimits();
    const auto stop = [&] { return control.usbIdleLimits() != idleLimits || stopRequested(); };
    link->run(core, stop, [&] { pressAgainAfterChange(control, path, teskar, tap); });
    return 0;
}

} // namespace valdrin
