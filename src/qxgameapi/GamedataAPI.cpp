/*
 * Forwards two game-data operations to the host by service name and drops the returned value,
 * leaving the callbacks to carry any outcome.
 */
#include "qxgameapi/GamedataAPI.h"

#include "qxgameapi/QXGameAPI.h"

namespace qxgameapi {

using ::platform::runtime::Value;

void GamedataAPI::subscribe(const std::string& email, const std::string& name, const Value& success,
                            const Value& failure) {
    QXGameAPI::apiCall("gamedataSubscribeEmail", {email, name, success, failure});
}

void GamedataAPI::logStat(int64_t statCode, const std::string& data, const Value& success,
                          const Value& failure) {
    // The cast picks one integer type for Value, since int64_t is long on some platforms and long
    // long on others.
    QXGameAPI::apiCall("gamedataLogStat", {Value(static_cast<long long>(statCode)), data, success, failure});
}

}  // namespace qxgameapi
