/*
 * Builds the uhid events the cable writes: a HID report descriptor with a single vendor-defined
 * application collection holding input, output and feature reports of byte-sized fields, and the
 * create, destroy, input and reply events around it. Each event starts fully zeroed through blank,
 * so any field not set stays zero. Payloads longer than an event's buffer are cut to fit, and the
 * recorded size matches what was copied.
 */
#include "tools/valdrin-sim/UhidEvents.h"

#include <algorithm>
#include <cstring>

namespace valdrin::sim {

namespace {
// Short items: prefix (tag, type, size), then the data little-endian.
constexpr uint8_t kUsagePageVendor[] = {0x06, 0x00, 0xFF};  // Usage Page (vendor-defined 0xFF00)
constexpr uint8_t kUsage1[] = {0x09, 0x01};                  // Usage (1)
constexpr uint8_t kCollectionApplication[] = {0xA1, 0x01};
constexpr uint8_t kLogicalBytes[] = {0x15, 0x00, 0x26, 0xFF, 0x00};  // Logical Minimum 0, Maximum 255
constexpr uint8_t kReportSize8[] = {0x75, 0x08};
constexpr uint8_t kReportCount = 0x95;  // followed by one byte
constexpr uint8_t kInputData = 0x81, kOutputData = 0x91, kFeatureData = 0xB1;  // followed by 0x02: data, variable
constexpr uint8_t kEndCollection = 0xC0;

// The array reference lets N come from the item's declared size, so each item is copied whole.
template <std::size_t N>
void put(std::vector<uint8_t>& out, const uint8_t (&item)[N])
{
    out.insert(out.end(), item, item + N);
}

// count bytes of one kind of report: the usage, the count, the main item.
void putReport(std::vector<uint8_t>& out, uint8_t mainItem, std::size_t count)
{
    put(out, kUsage1);
    out.push_back(kReportCount);
    // The count is stored in a single byte; the cast keeps only its low eight bits.
    out.push_back(static_cast<uint8_t>(count));
    out.push_back(mainItem);
    out.push_back(0x02);
}

uhid_event blank(uint32_t type)
{
    uhid_event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.type = type;
    return ev;
}
} // namespace

std::vector<uint8_t> cableReportDescriptor()
{
    std::vector<uint8_t> d;
    // The global items come first so that each report declared after them inherits the vendor
    // page, the 0 to 255 range and the 8-bit size.
    put(d, kUsagePageVendor);
    put(d, kUsage1);
    put(d, kCollectionApplication);
    put(d, kLogicalBytes);
    put(d, kReportSize8);
    putReport(d, kInputData, kCableInputBytes);
    putReport(d, kOutputData, kCableOutputBytes);
    putReport(d, kFeatureData, kCableFeatureBytes);
    d.push_back(kEndCollection);
    return d;
}

uhid_event createEvent(const CableIdentity& identity, const std::vector<uint8_t>& descriptor)
{
    uhid_event ev = blank(UHID_CREATE2);
    uhid_create2_req& c = ev.u.create2;
    // One byte stays zero: the kernel takes the name as a terminated text.
    std::memcpy(c.name, identity.name.data(), std::min(identity.name.size(), sizeof c.name - 1));
    // A descriptor longer than rd_data is cut, and rd_size records the cut length.
    const std::size_t size = std::min(descriptor.size(), sizeof c.rd_data);
    std::memcpy(c.rd_data, descriptor.data(), size);
    c.rd_size = static_cast<uint16_t>(size);
    c.bus = identity.bus;
    c.vendor = identity.vendor;
    c.product = identity.product;
    c.version = identity.version;
    return ev;
}

uhid_event destroyEvent() { return blank(UHID_DESTROY); }

uhid_event inputEvent(const std::vector<uint8_t>& report)
{
    uhid_event ev = blank(UHID_INPUT2);
    const std::size_t size = std::min(report.size(), sizeof ev.u.input2.data);
    std::memcpy(ev.u.input2.data, report.data(), size);
    ev.u.input2.size = static_cast<uint16_t>(size);
    return ev;
}

uhid_event getReportReply(uint32_t id, uint16_t err, const std::vector<uint8_t>& data)
{
    uhid_event ev = blank(UHID_GET_REPORT_REPLY);
    uhid_get_report_reply_req& r = ev.u.get_report_reply;
    r.id = id;
    r.err = err;
    // On error no data goes back and the size is 0, whatever data holds.
    const std::size_t size = err != 0 ? 0 : std::min(data.size(), sizeof r.data);
    std::memcpy(r.data, data.data(), size);
    r.size = static_cast<uint16_t>(size);
    return ev;
}

uhid_event setReportReply(uint32_t id, uint16_t err)
{
    uhid_event ev = blank(UHID_SET_REPORT_REPLY);
    ev.u.set_report_reply.id = id;
    ev.u.set_report_reply.err = err;
    return ev;
}

} // namespace valdrin::sim
