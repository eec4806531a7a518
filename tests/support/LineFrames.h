// Zentor or Brevast frames as the meter writes them on the wire. The first is
// preceded by the line feed that ended the meter's previous frame, so that an
// assembler that has seen nothing yet accepts it too.
#pragma once

#include <initializer_list>
#include <string_view>

#include "meter/FrameEncoding.h"

namespace valdrin::test {

inline Bytes lineFrames(std::initializer_list<std::string_view> frames, bool afterLineFeed = true)
{
    Bytes bytes = afterLineFeed ? Bytes{0x0A} : Bytes{};
    for (std::string_view f : frames) {
        const Bytes b = encodeLineFrame(f);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

} // namespace valdrin::test
