#pragma once

#include <string>
#include <vector>

#include "qxgamewrapper/HostDebug.h"

// Keeps every host debug line while it lives, and passes each on to the
// writer the host had installed. Made after the host has started (the host
// installs its writer then); gone, the host's debug output goes nowhere.
class HostDebugCapture {
public:
    HostDebugCapture() : previous_(qxgamewrapper::HostDebug::setWriter(nullptr)) {
        qxgamewrapper::HostDebug::setWriter([this](const std::string& line) {
            lines_.push_back(line);
            if (previous_) previous_(line);
        });
    }
    ~HostDebugCapture() { qxgamewrapper::HostDebug::setWriter(nullptr); }
    HostDebugCapture(const HostDebugCapture&) = delete;
    HostDebugCapture& operator=(const HostDebugCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // The lines that mention `word`, one a line: a trail for a failure's message.
    std::string mentioning(const std::string& word) const {
        std::string out;
        for (const auto& line : lines_)
            if (line.find(word) != std::string::npos) out += line + "\n";
        return out;
    }

private:
    qxgamewrapper::HostDebug::Writer previous_;
    std::vector<std::string> lines_;
};
