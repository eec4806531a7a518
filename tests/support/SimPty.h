// valdrin-sim started on a pseudo-terminal of its own (--pty): its output pipe, and
// the pseudo-terminal's path that it prints first (empty when it printed none).
#pragma once

#include <cstdio>
#include <string>

namespace valdrin::test {

struct SimOnPty {
    std::FILE* pipe = nullptr;
    std::string path;
};

inline SimOnPty startSimOnPty(const std::string& command)
{
    SimOnPty sim;
    sim.pipe = ::popen(command.c_str(), "r");
    char line[256] = {};
    if (sim.pipe && std::fgets(line, sizeof line, sim.pipe)) {
        sim.path = line;
        sim.path.erase(sim.path.find_last_not_of('\n') + 1);
    }
    return sim;
}

} // namespace valdrin::test
