// With --hid the companion shows what the window's off-screen history list receives,
// on standard error as each line is added: the cable arriving and leaving, read
// errors and the configuration report, so that a user sees why nothing arrives; the
// report lines, one per input report with meter bytes, only when asked (--verbose).
#pragma once

#include <cstdio>
#include <string>

#include "meter/FcommCore.h"

namespace valdrin {

class ConsoleHistory final : public HistoryObserver {
public:
    ConsoleHistory(std::FILE* err, bool reports) : err_(err), reports_(reports) {}
    void historyLineAdded(const std::string& line, HistoryLine kind) override;

private:
    std::FILE* err_;
    bool reports_;
};

} // namespace valdrin
