/*
 * Collects what --list reports. Serial devices are mapped to COM1 to COM4 the way the window does
 * it, and every present device is checked for access. The HID devices come from a
 * ConnectionControl built on a fresh core and controller, the same way the window fills its device
 * list, with the selected line marked as the cable. Nodes that cannot be opened for reading and
 * writing are given advice. Any device may appear in both lists.
 */
#include "DeviceList.h"

#include "ConsoleEdges.h"
#include "base/SystemClock.h"
#include "link/ConnectionControl.h"
#include "link/HidapiSystem.h"
#include "link/OwnerThread.h"
#include "link/PollTimer.h"
#include "link/SerialDrv.h"
#include "link/SerialPortNames.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace valdrin {

namespace {

const char kRule[] = "70-valdrin-usb-serial.rules";

// The folders udev reads rules from.
bool ruleInstalled()
{
    // The error_code overload of exists() reports unreadable folders through ec instead of
    // throwing. Such a folder simply counts as not holding the rule.
    std::error_code ec;
    for (const char* folder : {"/etc/udev/rules.d/", "/usr/lib/udev/rules.d/", "/lib/udev/rules.d/"})
        if (std::filesystem::exists(std::string(folder) + kRule, ec))
            return true;
    return false;
}

// What to do about a cable that cannot be read and written: its udev rule.
std::string cableAdvice()
{
    if (ruleInstalled())
        return std::string("the udev rule ") + kRule
               + " is installed and gives access to the user logged in at this seat: plug the cable in again";
    return std::string("install the udev rule packaging/") + kRule + " (sudo install -m 644 packaging/" + kRule
           + " /etc/udev/rules.d/ && sudo udevadm control --reload && sudo udevadm trigger"
             " --subsystem-match=hidraw), then plug the cable in again";
}

// Finds the entry for a path or appends a new one. A device that stands for several COMn therefore
// appears once, with each role listed under ports.
ListedSerial& entryFor(DeviceList& list, const std::string& path)
{
    const auto it = std::find_if(list.serial.begin(), list.serial.end(),
                                 [&](const ListedSerial& s) { return s.path == path; });
    if (it != list.serial.end())
        return *it;
    list.serial.push_back({path, {}, {}, {}});
    return list.serial.back();
}

void listSerial(DeviceList& list, const std::function<const char*(const char*)>& lookupEnv,
                const std::vector<std::string>& present)
{
    for (int n = 1; n <= 4; ++n) {
        const std::string path = comPortDevice(n, lookupEnv, present);
        // list.com is filled even when the path is empty, so an empty string there marks a COMn
        // with no device.
        list.com[static_cast<std::size_t>(n - 1)] = path;
        if (path.empty())
            continue;
        // Where the variable names what the order gives anyway, the order says it.
        const bool byVariable = path != comPortDevice(n, {}, present);
        entryFor(list, path).ports.push_back({n, byVariable});
    }
    // Present devices that hold no COMn role are still listed, with no ports.
    for (const std::string& path : present)
        entryFor(list, path);
    for (ListedSerial& s : list.serial) {
        s.access = checkNodeAccess(s.path);
        s.advice = serialAccessAdvice(s.access);
    }
}

// The window's device list, built as the window builds it: every HID device present
// described and claimed, the cable's line selected.
void listHid(DeviceList& list, const std::shared_ptr<HidSystem>& system)
{
    if (!system || !system->available()) {
        list.hidTrouble = "the system's HID support (hidraw and udev) is not available";
        return;
    }
    ConsoleMessages messages(stderr);  // building the list raises none
    SilentBeeper beeper;
    SystemClock clock;
    FcommCore core(messages, beeper, clock);
    OwnerThread owner;
    LoopPollTimer pollTimer;
    TSerialPortDriver COMM2(pollTimer);
    try {
        THidDeviceController HidCtl(owner, system);
        ConnectionControl control(core, COMM2, HidCtl);
        const ConnectionControls& controls = control.controls();
        // The line at index controls.DevListBoxSelected is the cable. A value that matches no
        // index marks none.
        for (std::size_t i = 0; i < controls.DevListBox.size(); ++i) {
            const DevListLine& line = controls.DevListBox[i];
            ListedHid h;
            h.description = line.text;
            h.cable = static_cast<int>(i) == controls.DevListBoxSelected;
            if (!line.device) {
                // Unclaimed: held by another list, which a fresh controller never has.
                h.access.error = EBUSY;
                list.hid.push_back(std::move(h));
                continue;
            }
            h.path = line.device->PnPInfo().InterfacePath;
            h.usbToSerial = line.device->ProductString() == u"USB to Serial";
            h.access = nodeFacts(h.path);
            // When the device cannot be read and written, a trial open supplies the system's own
            // error. An open that fails but reports error 0 is shown as EACCES.
            if (!line.device->CanReadWrite()) {
                uint32_t error = 0;
                if (!system->open(h.path, HidAccess::ReadWrite, error))
                    h.access.error = error != 0 ? static_cast<int>(error) : EACCES;
            }
            // Advice about the udev rule is given only to a cable that cannot be opened,
            // identified by the product string.
            if (!h.access.readWrite() && h.usbToSerial)
                h.advice = cableAdvice();
            list.hid.push_back(std::move(h));
        }
    } catch (const EControllerError& e) {
        // Lines pushed before the controller threw stay in the list next to the trouble text.
        list.hidTrouble = e.what();
    }
}

} // namespace

DeviceList listDevices(const std::function<const char*(const char*)>& lookupEnv,
                       const std::vector<std::string>& presentSerial, std::shared_ptr<HidSystem> hid)
{
    DeviceList list;
    // Any path would serve here. "/" is used only to obtain the process's groups.
    list.userGroups = nodeFacts("/").userGroups;  // the user's groups come with any node's facts
    listSerial(list, lookupEnv, presentSerial);
    listHid(list, hid);
    return list;
}

DeviceList listDevices()
{
    return listDevices([](const char* name) { return std::getenv(name); }, presentSerialDevices(),
                       std::make_shared<HidapiSystem>());
}

} // namespace valdrin
