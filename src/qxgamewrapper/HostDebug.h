#pragma once

#include <functional>
#include <string>

namespace qxgamewrapper {

// The host's one debug output. The host document installs the writer that
// the setting "dbg" asks for; without one a line goes nowhere. Never fails.
class HostDebug {
public:
    using Writer = std::function<void(const std::string& line)>;
    static void textDebug(const std::string& line);
    // Returns the writer it replaces; null removes it.
    static Writer setWriter(Writer writer);
};

}  // namespace qxgamewrapper
