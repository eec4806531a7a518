#include "link/HidReportDescriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace valdrin {

namespace {
struct GlobalState {
    uint32_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

uint16_t byteLength(const std::map<uint32_t, uint32_t>& bitsPerId)
{
    uint32_t longest = 0;
    for (const auto& [id, bits] : bitsPerId)
        longest = std::max(longest, (bits + 7) / 8);
    return longest == 0 ? 0 : static_cast<uint16_t>(longest + 1);
}

// One short item: its type (0 main, 1 global, 2 local), tag and data.
struct ShortItem {
    int type = 0;
    int tag = 0;
    uint32_t value = 0;
};

// The next short item from at on, long items passed over; false at the end of the
// descriptor or at an item cut by it.
bool nextShortItem(const uint8_t* data, std::size_t size, std::size_t& at, ShortItem& item)
{
    while (at < size) {
        const uint8_t prefix = data[at++];
        if (prefix == 0xFE) {  // long item: size, tag, data
            if (at >= size)
                return false;
            at += 2 + data[at];
            continue;
        }
        const std::size_t length = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (at + length > size)
            return false;
        item.value = 0;
        for (std::size_t i = 0; i < length; ++i)
            item.value |= static_cast<uint32_t>(data[at + i]) << (8 * i);
        at += length;
        item.type = (prefix >> 2) & 3;
        item.tag = prefix >> 4;
        return true;
    }
    return false;
}

// The descriptor's items taken in order: the global state with its stack, the usage
// of the first top-level collection and the report bits of each report ID.
class DescriptorWalk {
public:
    void take(const ShortItem& item)
    {
        if (item.type == 1)
            takeGlobal(item);
        else if (item.type == 2)
            takeLocal(item);
        else if (item.type == 0)
            takeMain(item);
    }
    HidReportLayout layout()
    {
        layout_.caps.InputReportByteLength = byteLength(inputBits_);
        layout_.caps.OutputReportByteLength = byteLength(outputBits_);
        layout_.caps.FeatureReportByteLength = byteLength(featureBits_);
        return layout_;
    }

private:
    void takeGlobal(const ShortItem& item)
    {
        switch (item.tag) {
        case 0x0: global_.usagePage = item.value; break;
        case 0x7: global_.reportSize = item.value; break;
        case 0x8:
            global_.reportId = item.value;
            layout_.numbered = true;
            break;
        case 0x9: global_.reportCount = item.value; break;
        case 0xA: stack_.push_back(global_); break;
        case 0xB:
            if (!stack_.empty()) {
                global_ = stack_.back();
                stack_.pop_back();
            }
            break;
        default: break;
        }
    }
    void takeLocal(const ShortItem& item)
    {
        if (item.tag == 0x0 && usage_ == 0)
            usage_ = item.value;
    }
    void takeMain(const ShortItem& item)
    {
        const uint32_t bits = global_.reportSize * global_.reportCount;
        switch (item.tag) {
        case 0x8: inputBits_[global_.reportId] += bits; break;
        case 0x9: outputBits_[global_.reportId] += bits; break;
        case 0xB: featureBits_[global_.reportId] += bits; break;
        case 0xA:
            if (depth_ == 0 && !topUsageSeen_) {
                layout_.caps.UsagePage = static_cast<uint16_t>(global_.usagePage);
                layout_.caps.Usage = static_cast<uint16_t>(usage_ & 0xFFFF);
                topUsageSeen_ = true;
            }
            ++depth_;
            break;
        case 0xC: depth_ = std::max(0, depth_ - 1); break;
        default: break;
        }
        usage_ = 0;  // local items end with each main item
    }

    HidReportLayout layout_;
    GlobalState global_;
    std::vector<GlobalState> stack_;
    uint32_t usage_ = 0;
    bool topUsageSeen_ = false;
    int depth_ = 0;
    std::map<uint32_t, uint32_t> inputBits_, outputBits_, featureBits_;
};
} // namespace

HidReportLayout parseReportDescriptor(const uint8_t* data, std::size_t size)
{
    DescriptorWalk walk;
    std::size_t at = 0;
    ShortItem item;
    while (nextShortItem(data, size, at, item))
        walk.take(item);
    return walk.layout();
}

} // namespace valdrin
