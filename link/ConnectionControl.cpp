/*
 * Joins the serial port driver and the HID device controller to FcommCore: received serial bytes
 * and HID reports go to core_, history lines and messages report what happened, and controls_
 * holds the button, port and device-list state a view mirrors. The constructor installs every
 * callback and registers with core_; the destructor removes them. Claimed devices are owned by the
 * device list lines and CurrentDevice is a plain pointer into that list, so it is reset before the
 * list is cleared. Of COMCon, USBCon and ReadBtn, toggleInGroup leaves at most one down.
 */
#include "link/ConnectionControl.h"

#include "link/LocalText.h"

#include <cstdio>
#include <cstring>

namespace valdrin {

namespace {
const char kNotConnected[] = "USB interface cable is not securely connected, please check and re-try.";
const char kUsbToSerial[] = "USB to Serial";
} // namespace

std::string readErrorLine(const std::string& systemText, uint32_t error)
{
    char code[16];
    // %X prints the code in upper-case hex, at most eight digits for 32 bits, so 16 bytes suffice;
    // error 13 gives "(D)".
    std::snprintf(code, sizeof code, "%X", error);
    return "READ ERROR: " + systemText + " (" + code + ")";
}

std::array<uint8_t, 11> cableFeatureReport()
{
    std::array<uint8_t, 11> buffer{};
    buffer[1] = 0x60;  // 2400 = 0x00000960, little-endian in bytes 1 to 4
    buffer[2] = 0x09;
    buffer[5] = 0x03;
    return buffer;
}

ConnectionControl::ConnectionControl(FcommCore& core, TSerialPortDriver& COMM2, THidDeviceController& HidCtl)
    : core_(core)
    , COMM2_(COMM2)
    , HidCtl_(HidCtl)
{
    // COM1 at 2400 baud is the starting choice; SelectPort changes the port later, and BtCOMHint
    // shows the device behind the current port.
    COMM2_.SetComPort(pnCOM1);
    COMM2_.SetComPortSpeed(br2400);
    COMM2_.SetOnReceiveData(
        [this](TSerialPortDriver&, const uint8_t* data, int32_t size) { core_.OnReceiveData(data, size); });
    controls_.BtCOMHint = COMM2_.ComPortDeviceName();

    // The destructor detaches this object from core_ first, so core_ keeps no pointer to it
    // afterwards.
    core_.attachLink(this);

    // Each event pairs a name with a lambda capturing this; the destructor replaces every one with
    // an empty event.
    HidCtl_.SetOnArrival({"HidCtlArrival", [this](THidDevice& d) { HidCtlArrival(d); }});
    HidCtl_.SetOnEnumerate({"HidCtlEnumerate", [this](THidDevice& d, int32_t i) { return HidCtlEnumerate(d, i); }});
    HidCtl_.SetOnDeviceDataError(
        {"HidCtlDeviceDataError", [this](THidDevice& d, uint32_t e) { HidCtlDeviceDataError(d, e); }});
    HidCtl_.SetOnRemoval({"HidCtlRemoval", [this](THidDevice& d) { HidCtlRemoval(d); }});
    HidCtl_.SetOnDeviceChange({"HidCtlDeviceChange", [this](THidDeviceController&) { HidCtlDeviceChange(); }});
}

ConnectionControl::~ConnectionControl()
{
    core_.attachLink(nullptr);
    HidCtl_.SetOnDeviceChange({});
    HidCtl_.SetOnArrival({});
    HidCtl_.SetOnEnumerate({});
    HidCtl_.SetOnDeviceDataError({});
    HidCtl_.SetOnRemoval({});
    CurrentDevice = nullptr;
    // A device keeps its data handler when handed back, and ours end here.
    for (DevListLine& line : controls_.DevListBox)
        if (line.device)
            line.device->SetDataHandler({});
    controls_.DevListBox.clear();  // hands the claimed devices back
    COMM2_.SetOnReceiveData({});
}

THidDataEvent ConnectionControl::ZentorHandler()
{
    return {"UsbZentorData",
            [this](THidDevice&, uint8_t id, const uint8_t* data, uint16_t size) { core_.UsbZentorData(id, data, size); }};
}

THidDataEvent ConnectionControl::TeskarHandler()
{
    return {"UsbTeskarData",
            [this](THidDevice&, uint8_t id, const uint8_t* data, uint16_t size) { core_.UsbTeskarData(id, data, size); }};
}

// ---------------------------------------------------------------- group 1

// A click toggles the button; one put down releases the other two without their
// handlers.
void ConnectionControl::toggleInGroup(bool& button)
{
    // The new state is taken before all three are released. Example: COMCon down, click USBCon:
    // down is true, all three go up, then USBCon goes down. Clicking the button already down
    // leaves all three up.
    const bool down = !button;
    controls_.COMCon = controls_.USBCon = controls_.ReadBtn = false;
    button = down;
}

void ConnectionControl::ClickCOMCon()
{
    toggleInGroup(controls_.COMCon);
    COMConClick();
}

void ConnectionControl::ClickUSBCon()
{
    toggleInGroup(controls_.USBCon);
    USBConClick();
}

void ConnectionControl::ClickReadBtn()
{
    toggleInGroup(controls_.ReadBtn);
    ReadBtnClick();
}

// ---------------------------------------------------------------- serial link

void ConnectionControl::COMConClick()
{
    if (controls_.COMCon)
        BTCon1Click();
    else
        BtDiscon1Click();
}

void ConnectionControl::BTCon1Click()
{
    // A port that does not open is not shown as connected: the user learns why
    // instead of waiting for frames that cannot come.
    if (!COMM2_.OpenComPort()) {
        const std::string device = COMM2_.ComPortDeviceName();
        core_.messages().error("Could not open " + COMM2_.ComPortName() + (device.empty() ? "" : " " + device)
                               + ": " + COMM2_.LastOpenError());
        // Releases the group button, so the view shows the link as not connected.
        controls_.COMCon = false;
        return;
    }
    // While connected, port setup and the COM panels are disabled, so BtCOMClick ignores clicks
    // and the port cannot change under the open link.
    controls_.ComSetup1Enabled = false;
    controls_.START1Checked = true;
    controls_.START1Enabled = false;
    controls_.STOP1Enabled = true;
    controls_.STOP1Checked = false;
    controls_.BTConVisible = false;
    controls_.BtDisconVisible = true;
    controls_.BtCOMEnabled = false;
}

void ConnectionControl::BtDiscon1Click()
{
    controls_.ComSetup1Enabled = true;
    controls_.START1Checked = false;
    controls_.START1Enabled = true;
    controls_.STOP1Enabled = false;
    controls_.STOP1Checked = true;
    COMM2_.CloseComPort();
    controls_.BTConVisible = true;
    controls_.BtDisconVisible = false;
    controls_.BtCOMEnabled = true;
}

void ConnectionControl::SelectPort(int index)
{
    // Only the selected port of the four is checked and has its panel visible.
    for (int i = 0; i < 4; ++i) {
        controls_.COMChecked[static_cast<std::size_t>(i)] = i == index;
        controls_.BtCOMVisible[static_cast<std::size_t>(i)] = i == index;
    }
    COMM2_.SetComPort(static_cast<TSerialPortNumber>(index));
    controls_.BtCOMHint = COMM2_.ComPortDeviceName();
}

void ConnectionControl::BtCOMClick(int panel)
{
    // A disabled panel takes no clicks (the link is connected).
    if (!controls_.BtCOMEnabled || panel < 0 || panel > 3)
        return;
    // The visible panel is the selected port, so a click moves to the next one, wrapping: panel 3
    // selects port 0.
    SelectPort((panel + 1) % 4);
}

// ---------------------------------------------------------------- USB link

THidDevice* ConnectionControl::SelectedDevice() const
{
    if (controls_.DevListBox.empty() || controls_.DevListBoxSelected < 0
        || static_cast<std::size_t>(controls_.DevListBoxSelected) >= controls_.DevListBox.size())
        return nullptr;
    return controls_.DevListBox[static_cast<std::size_t>(controls_.DevListBoxSelected)].device.get();
}

void ConnectionControl::TellNoAccess(THidDevice& device)
{
    // On Linux a cable without access is the common case; silence would leave the
    // user stuck.
    core_.messages().error("Could not open " + device.PnPInfo().InterfacePath
                           + ": Permission denied. The udev rule in packaging/ "
                             "(70-valdrin-usb-serial.rules) grants the logged-in user access to the cable.");
}

void ConnectionControl::USBConClick()
{
    // ReadBtn is already up here, so this only detaches the reading handler from the selected
    // device when it can be read. SetFeatureClick then sends the cable setup or releases USBCon
    // when no device is selected, and the Zentor handler is attached only if USBCon is still down.
    ReadBtnClick();
    SetFeatureClick();
    core_.usbReadingStarted();
    if (selectReadable(controls_.USBCon))
        CurrentDevice->SetDataHandler(controls_.USBCon ? ZentorHandler() : THidDataEvent{});
}

void ConnectionControl::usbIdleLimit()
{
    // Counts the limits, releases USBCon and clears the current device's data handler.
    ++usbIdleLimits_;
    controls_.USBCon = false;
    if (CurrentDevice)
        CurrentDevice->SetDataHandler({});
}

void ConnectionControl::DevListBoxClick(int row) { controls_.DevListBoxSelected = row; }

void ConnectionControl::ReadBtnClick()
{
    if (selectReadable(controls_.ReadBtn))
        CurrentDevice->SetDataHandler(controls_.ReadBtn ? TeskarHandler() : THidDataEvent{});
}

// CurrentDevice := the selected device. Without read and write access the button is
// released (saying why when it was being pressed) and nothing is read.
bool ConnectionControl::selectReadable(bool& button)
{
    CurrentDevice = SelectedDevice();
    if (!CurrentDevice)
        return false;
    if (!CurrentDevice->CanReadWrite()) {
        // A released button needs no explanation, so TellNoAccess runs only while the button is
        // being pressed.
        if (button)
            TellNoAccess(*CurrentDevice);
        button = false;
        return false;
    }
    return true;
}

void ConnectionControl::SetFeatureClick()
{
    // Cleared first so a failed lookup leaves no earlier device current.
    CurrentDevice = nullptr;
    THidDevice* selected = SelectedDevice();
    if (!selected) {
        core_.messages().information(kNotConnected);
        controls_.USBCon = false;
        return;
    }
    CurrentDevice = selected;
    const std::array<uint8_t, 11> buffer = cableFeatureReport();
    CurrentDevice->SendFeatureReport(buffer.data(), 10);
    std::string line;
    char pair[4];
    // Logs bytes 1 to 10 as two hex digits and a space each, which fits pair[4] with its
    // terminator: here "60 09 00 00 03 00 00 00 00 00 ".
    for (std::size_t i = 1; i <= 10; ++i) {
        std::snprintf(pair, sizeof pair, "%.2X ", buffer[i]);
        line += pair;
    }
    core_.addHistoryLine(line);
}

// ---------------------------------------------------------------- device list

std::string ConnectionControl::DescribeDevice(THidDevice& device)
{
    std::string text;
    const std::u16string product = device.ProductString();
    // The product string, converted to the local 8-bit encoding, names the device; without one the
    // ids are shown, e.g. vendor 1 and product 2 give "Device VID=0001 PID=0002".
    if (!product.empty()) {
        text = toLocal8Bit(product);
    } else {
        char ids[40];
        std::snprintf(ids, sizeof ids, "Device VID=%.4X PID=%.4X", device.VendorID(), device.ProductID());
        text = ids;
    }
    const std::u16string serial = device.SerialString();
    if (!serial.empty())
        text += " (Serial=" + toLocal8Bit(serial) + ")";
    return text;
}

void ConnectionControl::HidCtlArrival(THidDevice& HidDev)
{
    core_.addHistoryLine("Arrival of " + DescribeDevice(HidDev));
}

void ConnectionControl::HidCtlRemoval(THidDevice& HidDev)
{
    core_.addHistoryLine("Removal of " + DescribeDevice(HidDev));
}

void ConnectionControl::HidCtlDeviceDataError(THidDevice&, uint32_t Error)
{
    // The error code is read as an errno value for its text; readErrorLine appends it in hex.
    core_.addHistoryLine(readErrorLine(std::strerror(static_cast<int>(Error)), Error));
}

bool ConnectionControl::HidCtlEnumerate(THidDevice& HidDev, int32_t Idx)
{
    DevListLine line;
    line.text = DescribeDevice(HidDev);
    // ClaimByIndex fills line.device, and the list line owns the device from then on.
    HidCtl_.ClaimByIndex(line.device, Idx);
    controls_.DevListBox.push_back(std::move(line));
    return true;
}

void ConnectionControl::HidCtlDeviceChange()
{
    // Releasing ReadBtn and running its handler detaches the reading handler from the selected
    // device, when it can be read, before the list and with it every device is destroyed.
    controls_.ReadBtn = false;
    ReadBtnClick();
    CurrentDevice = nullptr;
    controls_.DevListBox.clear();  // destroys the device objects: they go back to HidCtl
    controls_.DevListBoxSelected = -1;
    HidCtl_.EnumerateDevices();
    // Selects the line named "USB to Serial", the last one when several match; without a match
    // nothing stays selected (-1).
    for (std::size_t i = 0; i < controls_.DevListBox.size(); ++i)
        if (controls_.DevListBox[i].text == kUsbToSerial)
            controls_.DevListBoxSelected = static_cast<int>(i);
}

void ConnectionControl::ClearBtnClick()
{
    core_.clearHistory();
}

void ConnectionControl::InfoBtnClick()
{
    THidDevice* device = SelectedDevice();
    if (!device)
        return;
    const HidCaps caps = device->Capabilities();
    char facts[160];
    std::snprintf(facts, sizeof facts, "VID=%.4X PID=%.4X Version=%.4X\nInput report %u bytes, feature report %u bytes",
                  device->VendorID(), device->ProductID(), device->VersionNumber(), caps.InputReportByteLength,
                  caps.FeatureReportByteLength);
    core_.messages().information(DescribeDevice(*device) + "\n" + device->PnPInfo().InterfacePath + "\n" + facts);
}

} // namespace valdrin
