// The virtual cable's side of the kernel's uhid interface: the device it announces
// and the events it writes, built as plain values so that they can be checked
// without a kernel. Each event is written to /dev/uhid as one whole struct.
#pragma once

#include <cstddef>
#include <cstdint>
#include <linux/uhid.h>
#include <string>
#include <vector>

namespace valdrin::sim {

// What the cable tells the kernel about itself. hidraw gives a uhid device no USB
// parent, so the name is also its product string, the text the window's device
// list selects; the link does not look at the vendor and product identifiers.
struct CableIdentity {
    std::string name = "USB to Serial";
    uint16_t bus = 0x03;  // BUS_USB
    uint16_t vendor = 0x1A86;
    uint16_t product = 0xE008;
    uint16_t version = 0x0100;
};

// Report lengths without a report ID: the cable numbers none of its reports.
inline constexpr std::size_t kCableInputBytes = 8;    // count byte, up to seven meter bytes
inline constexpr std::size_t kCableOutputBytes = 8;
inline constexpr std::size_t kCableFeatureBytes = 9;  // the line settings: rate, then 3, zeros

// A vendor-defined collection with one input, one output and one feature report,
// all of bytes, none numbered.
std::vector<uint8_t> cableReportDescriptor();

uhid_event createEvent(const CableIdentity& identity, const std::vector<uint8_t>& descriptor);
uhid_event destroyEvent();
// One input report of the unnumbered device: its data bytes only.
uhid_event inputEvent(const std::vector<uint8_t>& report);
// data as the requester reads it: the report number first.
uhid_event getReportReply(uint32_t id, uint16_t err, const std::vector<uint8_t>& data);
uhid_event setReportReply(uint32_t id, uint16_t err);

} // namespace valdrin::sim
