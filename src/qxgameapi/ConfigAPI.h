#pragma once

#include <string>

#include "platform/runtime/Dynamic.h"

namespace qxgameapi {

// The host's button switches. The host writes them by name during the
// hand-over; until then all three are off.
class ConfigAPI : public ::platform::runtime::Dynamic {
public:
    bool showQuitButtons = false;
    bool showMoreGamesButtons = false;
    bool showLeaderboardButtons = false;

    ::platform::runtime::Value get(const std::string& name) const override;
    bool set(const std::string& name, const ::platform::runtime::Value& value) override;
    bool has(const std::string& name) const override;

private:
    bool* member(const std::string& name);
    const bool* member(const std::string& name) const;
};

}  // namespace qxgameapi
