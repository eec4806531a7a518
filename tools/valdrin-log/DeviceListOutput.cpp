/*
 * Formats a DeviceList either as indented text or as a single JSON line. Both walk the serial
 * devices, then the HID devices, then the trouble or group information, and take the access
 * wording from nodeAccessReason. The JSON is assembled by hand. The field helper always ends with
 * a comma, and accessFields closes each object with readWrite, which is written without one.
 */
#include "DeviceListOutput.h"

#include "JsonText.h"

#include <cstdio>
#include <cstring>

namespace valdrin {

namespace {

std::string comName(int number) { return "COM" + std::to_string(number); }

std::string accessText(const NodeAccess& access)
{
    return access.readWrite() ? "can be opened for reading and writing"
                              : "cannot be opened: " + nodeAccessReason(access);
}

void deviceLines(std::string& out, const std::string& path, const std::string& role, const NodeAccess& access,
                 const std::string& advice)
{
    // A device listed without a path is shown as "(no path)", so that the line still lines up.
    out += "  " + (path.empty() ? std::string("(no path)") : path) + "  " + role + ": " + accessText(access) + "\n";
    // The advice line is written only for a device that cannot be opened and only when advice
    // exists.
    if (!access.readWrite() && !advice.empty())
        out += "    to open it: " + advice + "\n";
}

std::string portsText(const std::vector<ComRole>& ports)
{
    if (ports.empty())
        return "none of COM1..COM4";
    std::string text;
    for (const ComRole& p : ports) {
        // Example: COM1 set by the variable and COM3 by order give "COM1 (VALDRIN_COM1), COM3".
        text += (text.empty() ? "" : ", ") + comName(p.number);
        if (p.byVariable)
            text += " (VALDRIN_" + comName(p.number) + ")";
    }
    return text;
}

// Names, paths and product strings are UTF-8, or the locale's 8-bit text.
void quoted(std::string& out, const std::string& text) { appendJsonUtf8(out, text); }

void field(std::string& out, const char* name, const std::string& value)
{
    quoted(out, name);
    out += ':';
    quoted(out, value);
    out += ',';
}

void textArray(std::string& out, const std::vector<std::string>& texts)
{
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i)
            out += ',';
        quoted(out, texts[i]);
    }
    out += ']';
}

// The access fields of a device, the object's last ones (no comma after them).
void accessFields(std::string& out, const NodeAccess& access, const std::string& advice)
{
    if (access.found) {
        char mode[8];
        // Example: a mode of 0660 prints as "0660". Eight bytes hold up to seven octal digits plus
        // the terminator.
        std::snprintf(mode, sizeof mode, "%04o", access.mode);
        field(out, "owner", access.owner);
        field(out, "group", access.group);
        field(out, "mode", mode);
    }
    // The error, reason and advice fields are written only for a node that cannot be opened.
    // readWrite follows them with no comma, which ends the object.
    if (!access.readWrite()) {
        field(out, "error", std::strerror(access.error));
        field(out, "reason", nodeAccessReason(access));
        field(out, "advice", advice);
    }
    out += "\"readWrite\":";
    out += access.readWrite() ? "true" : "false";
}

} // namespace

std::string deviceListText(const DeviceList& list)
{
    std::string out = "Serial devices (COM n: VALDRIN_COMn, else the n-th present ttyUSB*, ttyACM*, ttyS*):\n";
    for (const ListedSerial& s : list.serial)
        deviceLines(out, s.path, portsText(s.ports), s.access, s.advice);
    std::string unmapped;
    // Every COMn whose slot is empty is gathered onto one closing line, for example "COM3, COM4:
    // no device".
    for (int n = 1; n <= 4; ++n)
        if (list.com[static_cast<std::size_t>(n - 1)].empty())
            unmapped += (unmapped.empty() ? "" : ", ") + comName(n);
    if (!unmapped.empty())
        out += "  " + unmapped + ": no device\n";

    out += "HID devices:\n";
    // When the HID devices could not be listed, the trouble text takes the place of "none". Lines
    // kept from before the failure are still printed below it.
    if (!list.hidTrouble.empty())
        out += "  cannot be listed: " + list.hidTrouble + "\n";
    else if (list.hid.empty())
        out += "  none\n";
    for (const ListedHid& h : list.hid)
        deviceLines(out, h.path, h.description + (h.cable ? ", the meter's cable" : ""), h.access, h.advice);
    return out;
}

std::string deviceListJson(const DeviceList& list)
{
    std::string out = "{\"ports\":{";
    for (int n = 1; n <= 4; ++n) {
        const std::string& path = list.com[static_cast<std::size_t>(n - 1)];
        quoted(out, comName(n));
        out += ':';
        if (path.empty())
            out += "null";
        else
            quoted(out, path);
        // After COM4 the ports object is closed, and a comma is added because "serial" follows.
        out += n < 4 ? "," : "},";
    }
    out += "\"serial\":[";
    for (std::size_t i = 0; i < list.serial.size(); ++i) {
        const ListedSerial& s = list.serial[i];
        out += i ? ",{" : "{";
        field(out, "path", s.path);
        out += "\"com\":[";
        for (std::size_t k = 0; k < s.ports.size(); ++k) {
            out += k ? ",{" : "{";
            field(out, "port", comName(s.ports[k].number));
            out += "\"by\":";
            // "by" holds either the variable's name or the word "order", which mirrors byVariable.
            quoted(out, s.ports[k].byVariable ? "VALDRIN_" + comName(s.ports[k].number) : "order");
            out += '}';
        }
        out += "],";
        accessFields(out, s.access, s.advice);
        out += '}';
    }
    out += "],\"hid\":[";
    for (std::size_t i = 0; i < list.hid.size(); ++i) {
        const ListedHid& h = list.hid[i];
        out += i ? ",{" : "{";
        field(out, "path", h.path);
        field(out, "description", h.description);
        out += std::string("\"cable\":") + (h.cable ? "true" : "false") + ",\"usbToSerial\":"
               + (h.usbToSerial ? "true" : "false") + ",";
        accessFields(out, h.access, h.advice);
        out += '}';
    }
    out += "],\"userGroups\":";
    textArray(out, list.userGroups);
    // hidTrouble is the only optional key at the top level, so it is preceded by its own comma.
    if (!list.hidTrouble.empty()) {
        out += ',';
        quoted(out, "hidTrouble");
        out += ':';
        quoted(out, list.hidTrouble);
    }
    out += "}\n";
    return out;
}

} // namespace valdrin
