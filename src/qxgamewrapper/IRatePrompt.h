#pragma once

namespace qxgamewrapper {

// The platform's rating prompt: it asks the player to rate the application
// once its conditions (among them a count of events) are met.
class IRatePrompt {
public:
    virtual ~IRatePrompt() = default;
    virtual bool isSupported() = 0;
    // The prompt would ask now.
    virtual bool conditionsMet() = 0;
    virtual void incrementEventCount() = 0;
};

}  // namespace qxgamewrapper
