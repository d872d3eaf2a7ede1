/*
 * Declares the currency calls a module makes on its host: a login check, a user name that may be
 * absent, and a grant and a spend that take the same parameters. QXGameAPI names CoinsAPI a
 * friend, which opens private helpers such as textResult to it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace qxgameapi {

// Currency services; reaches the host straight through QXGameAPI::apiCall.
class CoinsAPI {
public:
    void init(const std::string& appId, int64_t gameId);
    bool loggedIn() const;
    std::optional<std::string> username() const;
    void grantCurrency(const std::string& currency, int64_t amount, const std::string& reason,
                       const std::string& trigger, const ::platform::runtime::Value& success = {},
                       const ::platform::runtime::Value& failure = {});
    void spendCurrency(const std::string& currency, int64_t amount, const std::string& reason,
                       const std::string& trigger, const ::platform::runtime::Value& success = {},
                       const ::platform::runtime::Value& failure = {});
};

}  // namespace qxgameapi
