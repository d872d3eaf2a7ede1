#pragma once

#include <string>

#include "platform/runtime/Value.h"

// A title's save store with one profile in slot 1 (the current player) and
// four free slots; per-slot keys are written as lists of five.
class SavedPlayer {
public:
    SavedPlayer(std::string store, const std::string& name);
    // The value of the player's slot; the other slots get `others`.
    SavedPlayer& set(const std::string& key, platform::runtime::Value mine, platform::runtime::Value others);
    SavedPlayer& set(const std::string& key, platform::runtime::Value mine);
    // Writes the store to disk.
    bool flush();

private:
    std::string store_;
    platform::runtime::Value data_ = platform::runtime::Value::object();
};
