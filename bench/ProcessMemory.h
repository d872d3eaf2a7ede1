#pragma once

#include <fstream>
#include <string>

// This process's memory figures from /proc/self: the benchmarks' way to
// measure a peak above a base in the same run.
class ProcessMemory {
public:
    // A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
    static double statusBytes(const std::string& field) {
        std::ifstream in("/proc/self/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) * 1024.0;
        return 0;
    }
    // Starts the high-water mark (VmHWM) again from the current resident set.
    static void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
};
