// The lines of a JSON-lines row stream: one object a line. A reading:
// {"time":"2026-12-13T05:40:01.250+00:00","no":1,"mode":"DC","value":"04.700",
//  "unit":"kΩ","unitcode":"k*","range":"AUTO","number":4.700}
// ("number" null when the value is no number); the start of a run that continues a file:
// {"time":"...","event":"start","source":"--port /dev/ttyUSB0"}.
#pragma once

#include <string>

#include "StreamRow.h"

namespace valdrin {

// The object with its line end.
std::string jsonlRow(const StreamRow& row);

} // namespace valdrin
