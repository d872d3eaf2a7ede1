/*
 * Maps the three switch names to their bool fields, so that reads, writes and existence tests by
 * name share one lookup and agree on which names exist.
 */
#include "qxgameapi/ConfigAPI.h"

namespace qxgameapi {

using ::platform::runtime::Value;

bool* ConfigAPI::member(const std::string& name) {
    if (name == "showQuitButtons") return &showQuitButtons;
    if (name == "showMoreGamesButtons") return &showMoreGamesButtons;
    if (name == "showLeaderboardButtons") return &showLeaderboardButtons;
    return nullptr;
}

const bool* ConfigAPI::member(const std::string& name) const {
    return const_cast<ConfigAPI*>(this)->member(name);
}

Value ConfigAPI::get(const std::string& name) const {
    const bool* m = member(name);
    return m ? Value(*m) : Value();
}

// An unknown name is refused with false and changes nothing; a known one such as "showQuitButtons"
// stores value.toBool(false) and returns true.
bool ConfigAPI::set(const std::string& name, const Value& value) {
    bool* m = member(name);
    if (!m) return false;
    *m = value.toBool(false);
    return true;
}

bool ConfigAPI::has(const std::string& name) const { return member(name) != nullptr; }

}  // namespace qxgameapi
