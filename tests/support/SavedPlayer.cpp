/*
 * Collects save values in memory and copies them into the named local store on flush. A per-slot
 * key becomes a list of five with the player's value at index 0. The store is not touched before
 * flush.
 */
#include "SavedPlayer.h"

#include "platform/runtime/LocalStore.h"

using platform::runtime::Value;

SavedPlayer::SavedPlayer(std::string store, const std::string& name) : store_(std::move(store)) {
    set("usedSlot", Value(true), Value(false));
    set("playerName", Value(name), Value(std::string()));
    data_["lastPlayer"] = Value(int64_t(1));
}

SavedPlayer& SavedPlayer::set(const std::string& key, Value mine, Value others) {
    Value list = Value::array();
    list.push(std::move(mine));
    for (int i = 1; i < 5; ++i) list.push(others);
    data_[key] = std::move(list);
    return *this;
}

SavedPlayer& SavedPlayer::set(const std::string& key, Value mine) {
    // Worked out before `mine` is moved away. A value that is neither bool nor number leaves the
    // other slots a default Value.
    Value others = mine.isBool() ? Value(false) : mine.isNumeric() ? Value(int64_t(0)) : Value();
    return set(key, std::move(mine), std::move(others));
}

bool SavedPlayer::flush() {
    auto store = platform::runtime::LocalStore::getLocal(store_);
    // Keys the store already holds and that are not set here keep their values.
    for (const auto& [key, value] : *data_.asObject()) store->data()[key] = value;
    return store->flush();
}
