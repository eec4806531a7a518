// The device list of --list as text for a person, or as one JSON document for scripts.
#pragma once

#include "DeviceList.h"

#include <string>

namespace valdrin {

// One line a device: its path, the COMn it stands for or its description, and
// whether it opens; under one that does not, what to do. The COMn without a device
// close the serial part.
std::string deviceListText(const DeviceList& list);

// One JSON object on one line:
//   {"ports":{"COM1":path or null, ..., "COM4":...},
//    "serial":[{"path","com":[{"port":"COM1","by":"VALDRIN_COM1" or "order"}],<access>}],
//    "hid":[{"path","description","cable","usbToSerial",<access>}],
//    "userGroups":[...], "hidTrouble" (only when the HID devices could not be listed)}
// <access>: "readWrite", the node's "owner", "group" and "mode" when it exists, and
// when it cannot be opened "error" (the system's text), "reason" and "advice".
std::string deviceListJson(const DeviceList& list);

} // namespace valdrin
