#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/ExtensionContext.h"

namespace platform::runtime {

// The one context an extension side holds: created at the first use and
// kept for the run; when it cannot be created it stays absent for the run.
// A registry set up anew (a test's) is asked again.
class ExtensionSlot {
public:
    ExtensionSlot(std::string id, std::string type) : id_(std::move(id)), type_(std::move(type)) {}

    // Null when the extension is not there.
    const std::shared_ptr<ExtensionContext>& get();
    const std::string& id() const { return id_; }
    // Forgets the context; the next use creates it again (tests).
    void reset();

private:
    std::string id_, type_;
    bool tried_ = false;
    uint64_t generation_ = 0;
    std::shared_ptr<ExtensionContext> context_;
};

}  // namespace platform::runtime
