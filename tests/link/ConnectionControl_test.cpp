// The connection handlers on a real serial driver (pseudo-terminal), the HID
// controller over a fake HID system, and the core.
#include "tests/support/LineFrames.h"
#include "tests/support/CoreTestAccess.h"
#include "link/ConnectionControl.h"
#include "link/SerialLine.h"

#include "tests/support/FakeHidSystem.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/Pty.h"
#include "meter/FrameEncoding.h"
#include "tests/support/CoreFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace valdrin {
namespace {

using test::FakeDevice;
using test::hidDevice;

// Expected word for word as the only information text when USB Connect finds no cable to claim, so
// any change to the message must be matched here.
const char kNotConnected[] = "USB interface cable is not securely connected, please check and re-try.";
// The information text the watchdog shows when it ends a USB link because the meter sent only idle
// reports.
const char kMeterNotReady[] = "USB interface cable is securely connected, please check if the meter is ready.";
// The history line the core logs each time the configuration feature report is sent; both
// connecting and releasing USB Connect must end the history with it.
const char kFeatureLine[] = "60 09 00 00 03 00 00 00 00 00 ";

// Builds a core, a pseudo-terminal, a serial driver on a loop poll timer, an owner thread and a
// fake HID system. The controller and the connection handlers are made only by start(), so a test
// can plug fake devices first and have them listed.
class Connection : public ::testing::Test {
protected:
    // The controller comes first because ConnectionControl keeps a reference to it; the port is
    // then pointed at the pseudo-terminal's slave so that COM Connect opens a real serial device.
    void start()
    {
        controller = std::make_unique<THidDeviceController>(owner, fake);
        control = std::make_unique<ConnectionControl>(core, port, *controller);
        port.SetComPortDevice(pty.slavePath());
    }
    // Returns the text of each device list line in list order, for comparison with an expected
    // vector.
    std::vector<std::string> listTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& line : control->controls().DevListBox)
            texts.push_back(line.text);
        return texts;
    }
    // Reports from the HID reader reach the core only when the owner thread's queue is processed,
    // so tests wait through this helper; it returns false if the predicate never held.
    template <class Pred>
    bool pumpUntil(Pred pred)
    {
        return test::pumpUntil(owner, pred);
    }

    // The core and the recording message box come from one fixture; the two references below are
    // short names for them.
    test::CoreFixture f;
    FcommCore& core = f.core;
    test::RecordingMessages& messages = f.messages;
    test::Pty pty;
    LoopPollTimer timer;
    // The driver is driven by the timer, whose period and running state the serial tests check.
    TSerialPortDriver port{timer};
    OwnerThread owner;
    std::shared_ptr<test::FakeHidSystem> fake = std::make_shared<test::FakeHidSystem>();
    std::unique_ptr<THidDeviceController> controller;
    // Members are destroyed in reverse order, so the handlers go before the controller whose
    // devices they still hold claimed.
    std::unique_ptr<ConnectionControl> control;
};

// No device is plugged, so there is nothing to claim: the button stays up, the port stays closed
// and the plain Connect button stays visible.
TEST_F(Connection, UsbConnectWithoutADeviceTellsTheUserAndLeavesTheButtonUp)
{
    start();
    control->ClickUSBCon();
    EXPECT_FALSE(control->controls().USBCon);
    EXPECT_EQ(messages.texts("information"), std::vector<std::string>{kNotConnected});
    EXPECT_FALSE(port.ComPortOpen());
    EXPECT_TRUE(control->controls().BTConVisible);
}

// Five devices cover the list texts: a plain cable, another product, a cable with a serial
// appended in parentheses, and an empty product string that falls back to vendor and product IDs
// as four upper-case hex digits each, so 0x1A shows as 001A.
TEST_F(Connection, DeviceListDescribesEachDeviceAndSelectsTheLastPlainCable)
{
    FakeDevice numbered = hidDevice("2");
    numbered.serial = u"0042";
    FakeDevice anonymous = hidDevice("3", u"");
    anonymous.attributes.VendorID = 0x1A;
    anonymous.attributes.ProductID = 0xE008;
    fake->plug(hidDevice("0"));
    fake->plug(hidDevice("1", u"Keyboard"));
    fake->plug(hidDevice("4"));
    fake->plug(numbered);
    fake->plug(anonymous);
    start();
    const std::vector<std::string> expected = {"USB to Serial", "Keyboard", "USB to Serial",
                                               "USB to Serial (Serial=0042)", "Device VID=001A PID=E008"};
    EXPECT_EQ(listTexts(), expected);
    // Entries 0 and 2 are plain "USB to Serial" lines; the selection is the later one, and entry 3
    // with its serial text is not taken.
    EXPECT_EQ(control->controls().DevListBoxSelected, 2) << "the later of two plain cables";
    // Building the list claims every device in it, not only the selected one.
    for (const auto& line : control->controls().DevListBox)
        EXPECT_TRUE(line.device && line.device->Claimed());
}

// A product string differing only in case is not taken as a cable, so nothing is selected and the
// index is -1.
TEST_F(Connection, NoCableNoSelection)
{
    fake->plug(hidDevice("0", u"usb to serial"));
    start();
    EXPECT_EQ(control->controls().DevListBoxSelected, -1) << "the comparison is case-sensitive";
}

// Connecting claims the selected cable, attaches the Zentor handler, starts its reader and sends
// one configuration feature report, which is also logged.
TEST_F(Connection, UsbConnectConfiguresTheCableAndDecodesItsReports)
{
    fake->plug(hidDevice("0"));
    start();
    control->ClickUSBCon();
    ASSERT_TRUE(control->controls().USBCon);
    ASSERT_NE(control->currentDevice(), nullptr);
    EXPECT_EQ(control->currentDevice()->DataHandler().Code, "UsbZentorData");
    EXPECT_TRUE(control->currentDevice()->ReaderRunning());
    ASSERT_EQ(fake->features().size(), 1u);
    EXPECT_EQ(fake->features()[0], (std::vector<uint8_t>{0x00, 0x60, 0x09, 0, 0, 0x03, 0, 0, 0, 0}));
    ASSERT_FALSE(core.history().empty());
    EXPECT_EQ(core.history().back(), kFeatureLine);

    // The bytes arrive through the fake's reader thread; the reading shows only after the owner
    // thread has delivered the reports, hence the wait.
    fake->queueMeterBytes("/dev/hidraw0", encodeLineFrame("123451121"), 3);
    ASSERT_TRUE(pumpUntil([&] { return core.shared().ReadingValue == "1.2345"; }));
    EXPECT_EQ(core.shared().ReadingUnit, "V");
    EXPECT_EQ(core.history().back(), "R 00  F2 0D 0A 00 00 00 00 00 ");

    // Releasing sends the configuration report again and stops the reader.
    control->ClickUSBCon();
    // Releasing sends a second feature report, so the fake has seen two in all.
    EXPECT_FALSE(control->controls().USBCon);
    EXPECT_EQ(fake->features().size(), 2u);
    EXPECT_EQ(core.history().back(), kFeatureLine);
    EXPECT_FALSE(control->currentDevice()->ReaderRunning());
}

// Read and USB Connect are in one group: pressing Read releases USB Connect, swaps the data
// handler to the Teskar one and leaves the reader running.
TEST_F(Connection, ReadAttachesTheTeskarUnpackerAndReplacesZentor)
{
    fake->plug(hidDevice("0"));
    start();
    control->ClickUSBCon();
    control->ClickReadBtn();
    EXPECT_FALSE(control->controls().USBCon) << "group 1 releases the other buttons";
    EXPECT_TRUE(control->controls().ReadBtn);
    EXPECT_EQ(control->currentDevice()->DataHandler().Code, "UsbTeskarData");
    EXPECT_TRUE(control->currentDevice()->ReaderRunning());
}

// A cable without read/write access is still listed and selected, but both Connect and Read leave
// their buttons up and show one error naming the device path, the system's error text and a
// pointer into packaging.
TEST_F(Connection, ACableWithoutAccessReleasesTheButtonAndSaysWhy)
{
    FakeDevice locked = hidDevice("5");
    locked.readWrite = false;
    fake->plug(locked);
    start();
    ASSERT_EQ(control->controls().DevListBoxSelected, 0);
    for (bool read : {false, true}) {
        // Cleared each round so the single-error check counts only this click's messages.
        messages.shown.clear();
        // The loop runs USB Connect first, then Read, on the same device.
        read ? control->ClickReadBtn() : control->ClickUSBCon();
        EXPECT_FALSE(control->controls().USBCon);
        EXPECT_FALSE(control->controls().ReadBtn);
        const std::vector<std::string> errors = messages.texts("error");
        ASSERT_EQ(errors.size(), 1u);
        const std::string& text = errors[0];
        EXPECT_NE(text.find("/dev/hidraw5"), std::string::npos) << text;
        EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
        EXPECT_NE(text.find("packaging/"), std::string::npos) << text;
    }
}

// A queued read error with code 5 reaches the log as the error text followed by the code in hex;
// the direct call shows 0x1F written as "1F".
TEST_F(Connection, ReadErrorsAreLogged)
{
    fake->plug(hidDevice("0"));
    start();
    control->ClickUSBCon();
    fake->queueReadError("/dev/hidraw0", 5);
    ASSERT_TRUE(pumpUntil([&] { return core.history().back().rfind("READ ERROR: ", 0) == 0; }));
    EXPECT_EQ(core.history().back(), "READ ERROR: Input/output error (5)");
    EXPECT_EQ(readErrorLine("Access is denied.", 0x1F), "READ ERROR: Access is denied. (1F)");
}

// A device change while connected rebuilds the list: the button stays down, the old handler is
// detached so the reader stops, and the rebuilt list claims the device again.
TEST_F(Connection, AChangeOfTheDeviceSetDetachesTheHandlerButLeavesTheButton)
{
    fake->plug(hidDevice("0"));
    start();
    control->ClickUSBCon();
    fake->plug(hidDevice("1", u"Keyboard"));
    controller->DeviceChange();
    EXPECT_TRUE(control->controls().USBCon);
    // The history names the arriving device by its product string.
    EXPECT_EQ(core.history().back(), "Arrival of Keyboard");
    ASSERT_EQ(control->controls().DevListBox.size(), 2u);
    EXPECT_FALSE(control->controls().DevListBox[0].device->ReaderRunning());
    EXPECT_TRUE(control->controls().DevListBox[0].device->Claimed()) << "the rebuilt list claims again";

    // The keyboard plugged as "1" is removed by its instance name, and the log again names it by
    // product.
    fake->unplug("usb-1");
    controller->DeviceChange();
    ASSERT_GE(core.history().size(), 2u);
    EXPECT_EQ(core.history().back(), "Removal of Keyboard");
    EXPECT_EQ(control->controls().DevListBox.size(), 1u);
}

// Destroying the handlers hands their claimed devices back and clears their data handlers; a new
// ConnectionControl on the same controller lists and selects as at start, with no reader running
// until Connect.
TEST_F(Connection, ANewConnectionControlOnTheSameControllerListsTheDevicesAgain)
{
    fake->plug(hidDevice("0"));
    fake->plug(hidDevice("1", u"Keyboard"));
    start();
    control->ClickUSBCon();
    ASSERT_TRUE(control->currentDevice() && control->currentDevice()->ReaderRunning());
    EXPECT_EQ(controller->ClaimedCount(), 2);

    // The handlers end before the controller, which must still be there to take back its devices.
    control.reset();
    EXPECT_EQ(controller->ClaimedCount(), 0) << "the list's devices went back";
    EXPECT_EQ(controller->UnclaimedCount(), 2);
    for (const auto& device : controller->Devices())
        EXPECT_FALSE(device->DataHandler()) << "no handler of the ended handlers stays";

    control = std::make_unique<ConnectionControl>(core, port, *controller);
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"USB to Serial", "Keyboard"}));
    EXPECT_EQ(control->controls().DevListBoxSelected, 0);
    EXPECT_FALSE(control->controls().DevListBox[0].device->ReaderRunning());
}

// Connecting opens the pseudo-terminal and moves each control into its connected state; the poll
// timer then runs at 50 ms.
TEST_F(Connection, SerialConnectAndDisconnectMoveTheControls)
{
    start();
    control->ClickCOMCon();
    ASSERT_TRUE(port.ComPortOpen());
    EXPECT_TRUE(control->controls().COMCon);
    EXPECT_FALSE(control->controls().BTConVisible);
    EXPECT_TRUE(control->controls().BtDisconVisible);
    EXPECT_FALSE(control->controls().BtCOMEnabled);
    EXPECT_FALSE(control->controls().ComSetup1Enabled);
    EXPECT_TRUE(control->controls().START1Checked && !control->controls().START1Enabled);
    EXPECT_TRUE(control->controls().STOP1Enabled && !control->controls().STOP1Checked);
    EXPECT_EQ(timer.period().count(), 50);
    uint32_t rate = 0;
    int bits = 0;
    // The line settings are read back from the real handle, so the check covers what the driver
    // set on the terminal, here 2400 baud.
    ASSERT_TRUE(readSerialLine(port.Handle(), rate, bits));
    EXPECT_EQ(rate, 2400u);

    // A second click closes the port and puts each control back in its disconnected state.
    control->ClickCOMCon();
    EXPECT_FALSE(port.ComPortOpen());
    EXPECT_TRUE(control->controls().BTConVisible);
    EXPECT_FALSE(control->controls().BtDisconVisible);
    EXPECT_TRUE(control->controls().BtCOMEnabled && control->controls().ComSetup1Enabled);
    EXPECT_TRUE(!control->controls().START1Checked && control->controls().START1Enabled);
    EXPECT_TRUE(control->controls().STOP1Checked && !control->controls().STOP1Enabled);
}

// A path that cannot be opened leaves the Connect button visible, the port panel enabled, the
// timer stopped, and one error naming the port, the path and the system's reason.
TEST_F(Connection, APortThatDoesNotOpenIsNotShownAsConnected)
{
    start();
    port.SetComPortDevice("/dev/valdrin-no-such-port");
    control->ClickCOMCon();
    EXPECT_FALSE(control->controls().COMCon);
    EXPECT_TRUE(control->controls().BTConVisible);
    EXPECT_TRUE(control->controls().BtCOMEnabled);
    EXPECT_FALSE(timer.running());
    EXPECT_EQ(messages.texts("error"),
              std::vector<std::string>{"Could not open COM1 /dev/valdrin-no-such-port: No such file or directory"});
}

// Clicking the one visible panel button advances the port: from COM1 through COM2, COM3 and COM4
// back to COM1. After each click exactly the new port's button is visible and its menu item
// checked, so the enum's values serve as indices 0 to 3.
TEST_F(Connection, ThePortPanelCyclesAndRestsWhileConnected)
{
    start();
    const std::vector<TSerialPortNumber> order = {pnCOM2, pnCOM3, pnCOM4, pnCOM1};
    for (TSerialPortNumber expected : order) {
        int visible = 0;
        // Finds the index of the visible button; it stays 0 if none is visible.
        for (int i = 0; i < 4; ++i)
            if (control->controls().BtCOMVisible[static_cast<std::size_t>(i)])
                visible = i;
        control->BtCOMClick(visible);
        EXPECT_EQ(port.ComPort(), expected);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(control->controls().BtCOMVisible[static_cast<std::size_t>(i)], i == expected);
            EXPECT_EQ(control->controls().COMChecked[static_cast<std::size_t>(i)], i == expected);
        }
    }
    // While connected the panel rests: clicking leaves the port at COM1.
    control->ClickCOMCon();
    ASSERT_TRUE(port.ComPortOpen());
    control->BtCOMClick(0);
    EXPECT_EQ(port.ComPort(), pnCOM1);
    EXPECT_TRUE(control->controls().BtCOMVisible[0]);
}

// One decoded frame sets the indicator; with no further frames the watchdog's 100 ms ticks keep it
// for two ticks and clear it at the third, and CONokN is always its opposite.
TEST_F(Connection, WatchdogTurnsTheIndicatorEveryThirdTickWithoutFrames)
{
    start();
    const Bytes stream = test::lineFrames({"123451121"});
    core.OnReceiveData(stream.data(), static_cast<int32_t>(stream.size()));
    ASSERT_TRUE(core.lcd().CONok);
    // 100 ms ticks after the frame: shown for two, off at the third, and so on.
    const bool expectedOk[] = {true, true, false, false, false, false};
    for (bool ok : expectedOk) {
        core.ConTimerTimer();
        EXPECT_EQ(core.lcd().CONok, ok);
        EXPECT_EQ(core.lcd().CONokN, !ok);
    }
}

// The idle report count decides the end of the link: 1899 leaves it running, 1900 ends it.
TEST_F(Connection, WatchdogEndsTheUsbLinkAtNineteenHundredIdleReports)
{
    fake->plug(hidDevice("0"));
    start();
    control->ClickUSBCon();
    THidDevice* device = control->currentDevice();
    ASSERT_TRUE(device && device->ReaderRunning());
    const struct {
        int idle;
        bool ends;
    } cases[] = {{1899, false}, {1900, true}};
    for (const auto& c : cases) {
        // The core's shared state is set directly, so the test need not send 1900 reports.
        CoreTestAccess::shared(core).UsbIdleReports = c.idle;
        // Presetting the tick count lets a single ConTimerTimer call reach the idle check.
        CoreTestAccess::shared(core).WatchdogTicks = 2;
        core.ConTimerTimer();
        EXPECT_EQ(!control->controls().USBCon, c.ends) << c.idle;
        EXPECT_EQ(!device->ReaderRunning(), c.ends) << c.idle;
        // The count of information messages is cumulative across the cases: none after 1899, one
        // after 1900.
        EXPECT_EQ(messages.texts("information").size(), c.ends ? 1u : 0u) << c.idle;
    }
    EXPECT_EQ(messages.texts("information").back(), kMeterNotReady);
    // Ending the link resets the idle report count to zero.
    EXPECT_EQ(core.shared().UsbIdleReports, 0);
}

// The feature report click writes to the history so that there is something for Clear to remove.
TEST_F(Connection, ClearEmptiesTheLog)
{
    fake->plug(hidDevice("0"));
    start();
    control->SetFeatureClick();
    ASSERT_FALSE(core.history().empty());
    control->ClearBtnClick();
    EXPECT_TRUE(core.history().empty());
}

// Table-driven: each case starts from new handlers, controller and fake system, runs its setup,
// then checks that its controls are not yet in the target state and are after the action, so the
// handler must have written them.
TEST_F(Connection, EveryHandlerWritesItsControls)
{
    // The fixture's members are reached through this test's own class.
    using Self = std::remove_reference_t<decltype(*this)>;
    struct Case {
        const char* name;
        std::vector<FakeDevice> devices;  // present at start
        std::function<void(Self&)> before, act;
        // Holds when the controls show the state that this case's action should leave.
        std::function<bool(const ConnectionControls&)> changed;  // what the handler wrote
    };
    // A setup that does nothing, for cases whose starting state is already right.
    const auto none = [](Self&) {};
    const std::vector<FakeDevice> cable{hidDevice("0")};
    const Case cases[] = {
        {"COM Connect", {}, none, [](Self& t) { t.control->ClickCOMCon(); },
         [](const ConnectionControls& c) { return c.COMCon && c.BtDisconVisible; }},
        {"COM Connect released", {}, [](Self& t) { t.control->ClickCOMCon(); },
         [](Self& t) { t.control->ClickCOMCon(); },
         [](const ConnectionControls& c) { return !c.COMCon && c.BTConVisible; }},
        {"port panel", {}, none, [](Self& t) { t.control->BtCOMClick(0); },
         [](const ConnectionControls& c) { return c.BtCOMVisible[1] && c.COMChecked[1]; }},
        {"port menu", {}, none, [](Self& t) { t.control->COM31Click(); },
         [](const ConnectionControls& c) { return c.COMChecked[2]; }},
        {"USB Connect", cable, none, [](Self& t) { t.control->ClickUSBCon(); },
         [](const ConnectionControls& c) { return c.USBCon; }},
        {"Read", cable, none, [](Self& t) { t.control->ClickReadBtn(); },
         [](const ConnectionControls& c) { return c.ReadBtn; }},
        {"cable arrives", {}, none,
         [](Self& t) {
             // The arrival reaches the list only through DeviceChange, as a system notification
             // would.
             t.fake->plug(hidDevice("0"));
             t.controller->DeviceChange();
         },
         [](const ConnectionControls& c) { return c.DevListBox.size() == 1 && c.DevListBoxSelected == 0; }},
        {"cable removed", cable, none,
         [](Self& t) {
             t.fake->unplug("usb-0");
             t.controller->DeviceChange();
         },
         [](const ConnectionControls& c) { return c.DevListBox.empty() && c.DevListBoxSelected == -1; }},
        {"watchdog ends the USB link", cable,
         [](Self& t) {
             // Connecting first makes USB Connect down before the watchdog tick, so the check
             // before the action fails as it must.
             t.control->ClickUSBCon();
             CoreTestAccess::shared(t.core).UsbIdleReports = 1900;
             CoreTestAccess::shared(t.core).WatchdogTicks = 2;
         },
         [](Self& t) { t.core.ConTimerTimer(); }, [](const ConnectionControls& c) { return !c.USBCon; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handlers go before the controller, since they hold claims on its devices.
        control.reset();
        controller.reset();
        // A case that left the port open would change the starting state of the next.
        if (port.ComPortOpen())
            port.CloseComPort();
        // A new fake system per case makes the case's own devices the only ones present.
        fake = std::make_shared<test::FakeHidSystem>();
        for (const FakeDevice& d : c.devices)
            fake->plug(d);
        start();
        c.before(*this);
        EXPECT_FALSE(c.changed(control->controls()));
        c.act(*this);
        EXPECT_TRUE(c.changed(control->controls()));
    }
}

// "COM Connect" on a port that cannot be opened: the box says why and the button
// is up again, as the window then shows it.
TEST(ConnectionControl, APortThatCannotBeOpenedLeavesCOMConnectUp)
{
    // Built without the fixture, from only the pieces ConnectionControl needs; the port is never
    // pointed at a pseudo-terminal.
    test::CoreFixture f;
    LoopPollTimer timer;
    TSerialPortDriver port{timer};
    OwnerThread owner;
    THidDeviceController controller(owner, std::make_shared<test::FakeHidSystem>());
    ConnectionControl control(f.core, port, controller);
    port.SetComPortDevice("/dev/valdrin-no-such-port");
    control.ClickCOMCon();
    // Exactly one error is shown for the failed open.
    ASSERT_EQ(f.messages.texts("error").size(), 1u);
    EXPECT_FALSE(control.controls().COMCon);
}

} // namespace
} // namespace valdrin
