#include "qxgamewrapper/HostDebug.h"

namespace qxgamewrapper {

namespace {
HostDebug::Writer& current() {
    static HostDebug::Writer writer;
    return writer;
}
}  // namespace

void HostDebug::textDebug(const std::string& line) {
    auto writer = current();
    if (!writer) return;
    try {
        writer(line);
    } catch (...) {
        // A debug line never takes the host down.
    }
}

HostDebug::Writer HostDebug::setWriter(Writer writer) {
    Writer previous = std::move(current());
    current() = std::move(writer);
    return previous;
}

}  // namespace qxgamewrapper
