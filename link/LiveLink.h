// Live reading for the companion: the window's connection handlers, driven as its
// buttons would drive them, on a serial device or a HID cable, feeding the same
// core until stop. The loop also runs the core's 100 ms link watchdog
// (ConTimerTimer) and its 1000 ms sampling clock (TrecordTimer); it asks
// stopRequested about every 10 ms, where a program may do its own periodic work.
#pragma once

#include "link/HidSystem.h"
#include "meter/FcommCore.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace valdrin {

// What reaches the core from the meter, told first to the program that keeps the raw
// traffic (the companion's --capture): each block of bytes read from the port, each
// input report of the cable. The core sees the same with or without it.
struct LiveTap {
    std::function<void(const uint8_t* data, std::size_t size)> bytes;
    std::function<void(uint8_t reportId, const uint8_t* data, uint16_t size)> report;
};

// With reconnect (the companion's --reconnect) a device that goes away does not end
// the reading: the link tells the program so, with the reason, tries the same device
// again every second, and tells it when the device is back.
struct LiveReconnect {
    std::function<void(const std::string& reason)> wentAway;
    std::function<void()> back;
    // How long a HID cable that went away waits for the next try when no arrival is
    // heard; an arrival tries at once.
    std::chrono::milliseconds cableRetryPeriod{1000};
};

// "COM Connect" on device (2400 8N1, exclusive): every poll's bytes go to the
// core's serial assembler every ComPortPollingDelay (50 ms). Returns 0 once
// stopRequested() holds; 2 with "Could not open " + device + ": " + reason on err
// when the device cannot be opened at the start. A device that goes away later is
// reopened with reconnect, else the polls go on quietly.
int runLivePort(const std::string& device, FcommCore& core, const std::function<bool()>& stopRequested,
                std::ostream& err, const LiveTap& tap = {}, const std::optional<LiveReconnect>& reconnect = {});

// The device list with the HID interface at path (e.g. /dev/hidraw3) selected,
// then "USB Connect" (UsbZentorData), or with teskar "SetFeature" and "Read"
// (UsbTeskarData). A change of the device set, which detaches the handler, presses
// again on path. Returns 0 once stopRequested() holds or the watchdog has ended
// the USB link (only idle reports for too long); 2 with "Could not open " + path +
// ": " + reason on err when it is not a HID device present or cannot be read and
// written. With reconnect the watchdog's end and the cable's removal are its going
// away: pressed again once a second while the device list holds path.
int runLiveHid(const std::string& path, FcommCore& core, bool teskar, const std::function<bool()>& stopRequested,
               std::ostream& err, const LiveTap& tap = {}, const std::optional<LiveReconnect>& reconnect = {});
// The same on a given HID system (the real one above).
int runLiveHid(const std::string& path, FcommCore& core, bool teskar, const std::function<bool()>& stopRequested,
               std::ostream& err, std::shared_ptr<HidSystem> system, const LiveTap& tap = {},
               const std::optional<LiveReconnect>& reconnect = {});

} // namespace valdrin
