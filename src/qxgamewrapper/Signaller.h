#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qxgamewrapper {

// The fan-out of module commands to the app controller: every bound
// callback gets each command, in binding order. Nothing is ever unbound.
class Signaller {
public:
    using Callback = std::function<void(const std::string& command)>;

    void bind(Callback callback);
    void dispatch(const std::string& command);

private:
    std::vector<Callback> callbacks;
};

}  // namespace qxgamewrapper
