// A fresh core with recording edges, and ways to feed it frames as a meter sends them.
#pragma once

#include <string_view>
#include <vector>

#include "tests/support/LineFrames.h"
#include "meter/FcommCore.h"
#include "meter/FrameEncoding.h"
#include "meter/SevenSegment.h"
#include "tests/support/RecordingEdges.h"

namespace valdrin::test {

struct CoreFixture {
    RecordingMessages messages;
    CountingBeeper beeper;
    FixedClock clock;
    FcommCore core;

    explicit CoreFixture(CoreOptions options = {}) : core(messages, beeper, clock, std::move(options)) {}

    void serial(const Bytes& bytes) { core.OnReceiveData(bytes.data(), static_cast<int32_t>(bytes.size())); }

    // Zentor or Brevast frames after a line feed, so that the first one is accepted too.
    void zentor(std::initializer_list<std::string_view> frames) { lineFrames(frames, &FcommCore::HZentorRData); }
    void brevast(std::initializer_list<std::string_view> frames) { lineFrames(frames, &FcommCore::HBrevastRData); }
    void lineFrames(std::initializer_list<std::string_view> frames, void (FcommCore::*assembler)(const uint8_t*, int32_t))
    {
        // The line feed only where no previous frame left one in the accumulator.
        const Bytes bytes = test::lineFrames(frames, core.shared().FrameDataChars.empty());
        (core.*assembler)(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    void teskar(std::initializer_list<std::string_view> frames)
    {
        Bytes bytes;
        for (std::string_view f : frames) {
            const Bytes b = encodeTeskarFrame(f);
            bytes.insert(bytes.end(), b.begin(), b.end());
        }
        core.HTeskarRData(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    void usbReport(std::vector<uint8_t> data, bool teskarFamily = false, uint8_t id = 0)
    {
        if (teskarFamily)
            core.UsbTeskarData(id, data.data(), static_cast<uint16_t>(data.size()));
        else
            core.UsbZentorData(id, data.data(), static_cast<uint16_t>(data.size()));
    }

    // A frame's meter bytes as the cable carries them, report by report.
    void usbFrame(const Bytes& meterBytes, bool teskarFamily = false, std::size_t perReport = 7)
    {
        for (const UsbReport& r : encodeUsbFrame(meterBytes, perReport))
            usbReport(r.data, teskarFamily, r.reportId);
    }

    std::string digits() const
    {
        std::string out;
        for (std::size_t i = 0; i < 5; ++i) {
            const char c = core.lcd().digitCaptions[i];
            out += c ? c : '_';
        }
        return out;
    }
    bool shown(Lcd e) const { return core.lcd().shown(e); }
};

} // namespace valdrin::test

namespace valdrin::test {

// A Teskar frame built from what its display shows.
struct TeskarFrame {
    int nibble[15] = {};

    // Digit k (1..4): '0'..'9', 'L', or ' ' for blank.
    TeskarFrame& digit(int k, char d)
    {
        const uint8_t pattern = sevenSegmentPattern(d);
        nibble[2 * k + 1] |= sevenSegmentHighNibble(pattern);
        nibble[2 * k] |= sevenSegmentLowNibble(pattern);
        return *this;
    }
    TeskarFrame& digits(std::string_view four)
    {
        for (int k = 1; k <= 4; ++k)
            digit(k, four[static_cast<std::size_t>(k - 1)]);
        return *this;
    }
    TeskarFrame& bit(int byte, int value)
    {
        nibble[byte] |= value;
        return *this;
    }
    std::string nibbles() const
    {
        std::string out;
        for (int i = 1; i <= 14; ++i)
            out += "0123456789ABCDEF"[nibble[i]];
        return out;
    }
};

} // namespace valdrin::test
