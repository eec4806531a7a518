// valdrin-sim --uhid: the meter's USB cable as a virtual HID device of the kernel's
// uhid interface, for "USB Connect" and valdrin-log --hid without the hardware.
//
// Like the real cable it forwards the meter's bytes only once it has been given its
// line settings: the link sends the configuration report before it reads, and a
// cable without a rate cannot read the meter's line. From then on every frame goes
// out at the meter's pace as the input reports that valdrin-sim --usb writes as
// lines, each frame closed by an idle report.
#pragma once

#include "tools/valdrin-sim/UhidEvents.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace valdrin::sim {

// The input reports of one tick: a frame's reports, data bytes only.
using CableTick = std::vector<std::vector<uint8_t>>;

// The input reports that carry each frame's meter bytes (7 a report), then the
// idle report that closes it.
std::vector<CableTick> cableTicks(const std::vector<std::vector<uint8_t>>& meterFrames);
// Report lines of a capture (report ID first), one a tick.
std::vector<CableTick> cableTicksOfReports(const std::vector<std::vector<uint8_t>>& reports);

struct CablePlan {
    std::vector<CableTick> ticks;
    int repeat = 1;     // each tick sent this often
    bool loop = false;  // the whole sequence again until stopped
    double rate = 20;   // ticks a second
    bool idle = false;  // each tick one idle report instead of a frame, until stopped
    std::optional<long> unplugAfter;   // ticks sent, then the cable goes away
    std::optional<long> replugAfterMs; // and comes back after so long, unconfigured
    std::chrono::milliseconds linger{500};  // after the last tick, before unplugging
    CableIdentity identity;
};

// Opens the uhid node for reading and writing; -1 with a one-line message (without
// the program's name) in error when it is missing or may not be written.
int openUhidNode(const std::string& path, std::string& error);

// Plugs the cable in on an open uhid node (or anything that speaks its events) and
// runs it until the plan is done or stop() holds; it is then unplugged. Lines go
// to log. Returns 0, or 2 when the node refused an event (said on log).
int runUhidCable(int fd, const CablePlan& plan, const std::function<bool()>& stop, std::FILE* log);

} // namespace valdrin::sim
