#include "qxgamewrapper/Signaller.h"

namespace qxgamewrapper {

void Signaller::bind(Callback callback) { callbacks.push_back(std::move(callback)); }

void Signaller::dispatch(const std::string& command) {
    // A callback may bind another: it hears the next command, not this one.
    const auto bound = callbacks;
    for (const auto& callback : bound) {
        if (callback) callback(command);
    }
}

}  // namespace qxgamewrapper
