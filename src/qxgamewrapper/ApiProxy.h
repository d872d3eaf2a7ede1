#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Value.h"

namespace platform::runtime {
class Dynamic;
}

namespace qxgamewrapper {

// The host's handle on a loaded module's game API class: its statics and
// host-facing operations by name, and the command callback the host hands it.
class ApiProxy {
public:
    ApiProxy(std::shared_ptr<platform::runtime::Dynamic> apiClass, platform::runtime::Value apiCallback);

    // The hand-over of the command callback ("__containerReady").
    void tellGameAPIReady();
    // One container message, always with the argument list [0].
    void notifyGame(const std::string& message);
    // "__dispose", when the class has it.
    void dispose();

    const std::shared_ptr<platform::runtime::Dynamic>& apiClass() const { return apiClass_; }
    const platform::runtime::Value& apiCallback() const { return apiCallback_; }

private:
    std::shared_ptr<platform::runtime::Dynamic> apiClass_;
    platform::runtime::Value apiCallback_;
};

}  // namespace qxgamewrapper
