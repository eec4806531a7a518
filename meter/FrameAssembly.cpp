// Frame assembly: serial blocks and USB reports become frames in LastFrame, each
// checked by its family's framing rule before its decoder runs.
#include "meter/FcommCore.h"
#include "meter/FrameChars.h"

#include <limits>

namespace valdrin {

namespace {
// Accumulators keep at most this many characters: the framing tests and the decoders
// look only at the first few, and a stream that never ends a frame must not grow
// them without limit. Longer accumulations still fail the Teskar index test.
constexpr std::size_t kMaxAccumulation = 64;
constexpr std::string_view kTeskarIndex = "123456789ABCDE";

void appendBounded(std::string& text, char c)
{
    if (text.size() < kMaxAccumulation)
        text += c;
}

// The report log line: "R %.2x  " then "%.2x " per data byte, uppercase.
std::string reportLogLine(uint8_t reportId, const uint8_t* data, uint16_t size)
{
    std::string line = "R ";
    line += kHexDigits[reportId >> 4];
    line += kHexDigits[reportId & 0xF];
    line += "  ";
    for (uint16_t i = 0; i < size; ++i) {
        line += kHexDigits[data[i] >> 4];
        line += kHexDigits[data[i] & 0xF];
        line += ' ';
    }
    return line;
}

// Meter bytes 1 to count of a report, two hex characters each. Only the first
// frame's bytes are ever taken; a cable that never sends an idle report must not
// grow the accumulator.
void appendMeterBytes(std::string& chars, const uint8_t* data, uint16_t size, int count)
{
    for (int k = 1; k <= count && k < size; ++k) {
        if (chars.size() + 2 > kMaxAccumulation)
            break;
        chars += kHexDigits[data[k] >> 4];
        chars += kHexDigits[data[k] & 0xF];
    }
}

// A frame's meter bytes: the high nibbles are the index, the low ones the frame.
struct UsbFrame {
    std::string index;
    std::string data;
};

UsbFrame splitUsbFrame(const std::string& chars, std::size_t length)
{
    UsbFrame frame;
    for (std::size_t i = 0; i < length && 2 * i + 1 < chars.size(); ++i) {
        frame.index += chars[2 * i];
        frame.data += chars[2 * i + 1];
    }
    return frame;
}
} // namespace

void FcommCore::decodeFrame(void (FcommCore::*decoder)())
{
    report_ = FrameReport{};
    ++framesDecoded_;
    try {
        (this->*decoder)();
    } catch (const std::exception& e) {
        // The frame ends here; what it set so far stays, the rest is skipped.
        ++frameErrors_;
        report_.error = e.what();
    }
    // Told once the frame is done: the observer sees the error after the box.
    if (report_.error)
        messages_.applicationError(*report_.error);
    if (observer_)
        observer_->frameDecoded(*this, report_);
    if (rowsLeaveTable_ && report_.recorded) {
        cds1.clear();
        state_.recording.RecordCount = 0;
    }
}

void FcommCore::OnReceiveData(const uint8_t* data, int32_t size)
{
    switch (serialAssembler_) {
    case SerialAssembler::Zentor: HZentorRData(data, size); break;
    case SerialAssembler::Teskar: HTeskarRData(data, size); break;
    case SerialAssembler::Brevast: HBrevastRData(data, size); break;
    case SerialAssembler::None: break;
    }
}

void FcommCore::HTeskarRData(const uint8_t* data, int32_t size)
{
    for (int32_t i = 0; i < size; ++i) {
        const uint8_t byte = data[i];
        appendBounded(state_.FrameDataChars, kHexDigits[byte & 0xF]);
        appendBounded(state_.FrameIndexChars, kHexDigits[byte >> 4]);
        if ((byte >> 4) == 0xE) {
            state_.LastFrame = state_.FrameDataChars;
            if (state_.FrameIndexChars == kTeskarIndex)
                decodeFrame(&FcommCore::LcdDisplayTeskar);
            state_.FrameIndexChars.clear();
            state_.FrameDataChars.clear();
        }
    }
}

void FcommCore::HZentorRData(const uint8_t* data, int32_t size) { assembleLine(data, size, true); }
void FcommCore::HBrevastRData(const uint8_t* data, int32_t size) { assembleLine(data, size, false); }

// Zentor and Brevast: the carriage return ends a frame, so the accumulation of a
// good frame begins with the previous frame's line feed.
void FcommCore::assembleLine(const uint8_t* data, int32_t size, bool zentor)
{
    for (int32_t i = 0; i < size; ++i) {
        const uint8_t byte = data[i];
        appendBounded(state_.FrameDataChars, kHexDigits[byte & 0xF]);
        appendBounded(state_.FrameIndexChars, kHexDigits[byte >> 4]);
        if (byte != 0x0D)
            continue;
        const std::string& chars = state_.FrameDataChars;
        const bool framed = chars.size() >= 11 && chars[0] == 'A' && chars[10] == 'D';
        if (zentor) {
            state_.LastFrame.assign(chars, 1, 9);
            state_.LastFrame += "DA";
            controls_.USBtxt = state_.LastFrame;
            if (framed)
                decodeFrame(&FcommCore::LcdDisplayZentor);
        } else {
            state_.LastFrame = chars;
            if (framed)
                decodeFrame(&FcommCore::LcdDisplayBrevast);
        }
        state_.FrameIndexChars.clear();
        state_.FrameDataChars.clear();
    }
}

void FcommCore::UsbZentorData(uint8_t reportId, const uint8_t* data, uint16_t size)
{
    unpackUsb(reportId, data, size, true);
}

void FcommCore::UsbTeskarData(uint8_t reportId, const uint8_t* data, uint16_t size)
{
    unpackUsb(reportId, data, size, false);
}

void FcommCore::unpackUsb(uint8_t reportId, const uint8_t* data, uint16_t size, bool zentor)
{
    // The count character: the low nibble of data byte 0. The count stops at its top:
    // without a watchdog to reset it (the companion) a cable idles for ever.
    if (size > 0 && state_.UsbIdleReports < std::numeric_limits<int32_t>::max())
        ++state_.UsbIdleReports;
    const char count = size > 0 ? kHexDigits[data[0] & 0xF] : '\0';

    // A report that carries meter bytes.
    if (count >= '1' && count <= '9') {
        state_.UsbIdleReports = 0;
        state_.UsbFrameReady = true;
        appendMeterBytes(state_.UsbFrameChars, data, size, count - '0');
        addHistory(reportLogLine(reportId, data, size), HistoryLine::Report);
        return;
    }

    // An idle report closes the frame held so far.
    if (state_.UsbFrameReady)
        closeUsbFrame(zentor);
    state_.UsbFrameReady = false;
}

void FcommCore::closeUsbFrame(bool zentor)
{
    const UsbFrame frame = splitUsbFrame(state_.UsbFrameChars, zentor ? 11 : 14);
    state_.LastFrame = frame.data;
    state_.UsbFrameChars.clear();
    state_.UsbFrameReady = false;  // before decoding: a failing frame leaves the link clean
    if (zentor) {
        controls_.USBtxt = frame.index;
        controls_.USBtxt1 = state_.LastFrame.size() >= 10 ? state_.LastFrame.substr(9, 2) : std::string();
        if (controls_.USBtxt1 == "DA")
            decodeFrame(&FcommCore::LcdDisplayZentor);
    } else {
        controls_.USBtxt = state_.LastFrame;
        if (frame.index == kTeskarIndex)
            decodeFrame(&FcommCore::LcdDisplayTeskar);
    }
}

} // namespace valdrin
