// The one door of a test into the core's state, for what no sequence of events
// reaches in a test's time, or no longer reaches at all: a count near its top, a
// chart that holds points before the first frame, an axis that a redraw must put
// back, a text in the interval edit that the edit itself would refuse, a table of
// many rows.
#pragma once

#include "meter/FcommCore.h"

namespace valdrin {

struct CoreTestAccess {
    static SharedState& shared(FcommCore& core) { return core.state_; }
    static Controls& controls(FcommCore& core) { return core.controls_; }
    static ReadingTable& table(FcommCore& core) { return core.cds1; }
};

} // namespace valdrin
