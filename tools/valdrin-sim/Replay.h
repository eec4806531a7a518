// A capture played back: the raw bytes of a port cut where the meter paused between
// frames, or the report lines of the USB cable one by one, so that a session is
// reproduced at the meter's own pace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace valdrin::sim {

using Chunk = std::vector<uint8_t>;

// One report as a line: hex pairs in capitals separated by blanks, report ID first.
std::string usbReportLine(const std::vector<uint8_t>& report);

// The port's bytes cut after each line feed; without any line feed (the Teskar
// family's frames) 14 bytes at a time. Trailing bytes make a last, shorter chunk.
std::vector<Chunk> serialChunks(const std::vector<uint8_t>& capture);

// One chunk per report line, written as the simulator's own --usb output; blank
// lines are skipped. False with error set on a line that is not hex pairs.
bool usbChunks(const std::string& capture, std::vector<Chunk>& chunks, std::string& error);

// The whole file, false with error set when it cannot be read.
bool readCapture(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

} // namespace valdrin::sim
