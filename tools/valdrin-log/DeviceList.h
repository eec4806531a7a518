// The companion's --list: which serial device stands for COM1 to COM4 of the window,
// which HID devices are present with the meter's cable marked, and for each whether
// this user can open it for reading and writing, why not and what to do.
#pragma once

#include "link/HidSystem.h"
#include "link/NodeAccess.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace valdrin {

// One COMn that a serial device stands for.
struct ComRole {
    int number = 0;           // 1..4
    bool byVariable = false;  // VALDRIN_COMn names it; else it is the n-th present device
};

struct ListedSerial {
    std::string path;
    std::vector<ComRole> ports;  // empty: present, but none of COM1..COM4
    NodeAccess access;
    std::string advice;  // what to do when it cannot be opened; may be empty
};

struct ListedHid {
    std::string path;
    std::string description;  // its line in the window's device list
    bool cable = false;       // the line the window selects, the one "USB Connect" reads
    bool usbToSerial = false; // its product string is the cable's, which the udev rule matches
    NodeAccess access;        // the error is what the HID system's open for reading and writing said
    std::string advice;
};

struct DeviceList {
    std::array<std::string, 4> com;  // the device of COM1..COM4, empty for none
    std::vector<ListedSerial> serial;
    std::vector<ListedHid> hid;
    std::vector<std::string> userGroups;  // the groups this process runs with
    std::string hidTrouble;               // why no HID device could be listed; empty when they were
};

// The serial devices are named as the window names them, from lookupEnv and the
// present devices (SerialPortNames); the HID devices are the window's device list on
// the given system, its selection being the cable.
DeviceList listDevices(const std::function<const char*(const char*)>& lookupEnv,
                       const std::vector<std::string>& presentSerial, std::shared_ptr<HidSystem> hid);
// This machine's environment, serial devices and HID system.
DeviceList listDevices();

} // namespace valdrin
