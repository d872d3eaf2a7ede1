/*
 * Creates the context on first use and caches the result, null included, until reset() or a new
 * registry generation.
 */
#include "platform/runtime/ExtensionSlot.h"

namespace platform::runtime {

const std::shared_ptr<ExtensionContext>& ExtensionSlot::get() {
    const uint64_t generation = ExtensionContext::registryGeneration();
    if (!tried_ || generation != generation_) {
        // Set before create(), so a failed attempt is not repeated on every call.
        tried_ = true;
        generation_ = generation;
        context_ = ExtensionContext::create(id_, type_);
    }
    return context_;
}

void ExtensionSlot::reset() {
    tried_ = false;
    context_.reset();
}

}  // namespace platform::runtime
