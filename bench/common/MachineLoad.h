#pragma once

#include <cstdio>
#include <fstream>
#include <string>

namespace qv::bench {

// The load averages over 1, 5 and 15 minutes, as the kernel reports them: on a busy machine,
// real times wait for a core.
inline std::string machineLoad() {
    std::ifstream file("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    if (!(file >> one >> five >> fifteen)) return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

}  // namespace qv::bench
