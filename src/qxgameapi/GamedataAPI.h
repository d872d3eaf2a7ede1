#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/Value.h"

namespace qxgameapi {

// Game-data services; reaches the host straight through QXGameAPI::apiCall.
// The callbacks go to the host unchanged; the host decides when to call them.
class GamedataAPI {
public:
    void subscribe(const std::string& email, const std::string& name = "",
                   const ::platform::runtime::Value& success = {},
                   const ::platform::runtime::Value& failure = {});
    void logStat(int64_t statCode, const std::string& data = "",
                 const ::platform::runtime::Value& success = {},
                 const ::platform::runtime::Value& failure = {});
};

}  // namespace qxgameapi
