/*
 * Echoes each history line to err at once, dropping report lines unless reports were requested.
 */
#include "ConsoleHistory.h"

namespace valdrin {

void ConsoleHistory::historyLineAdded(const std::string& line, HistoryLine kind)
{
    if (kind == HistoryLine::Report && !reports_)
        return;
    std::fprintf(err_, "valdrin-log: hid: %s\n", line.c_str());
    std::fflush(err_);
}

} // namespace valdrin
