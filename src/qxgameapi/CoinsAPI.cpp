/*
 * Passes each coin operation to QXGameAPI::apiCall as a call name with a list of arguments,
 * keeping no state of its own. The order of the arguments is part of each call.
 */
#include "qxgameapi/CoinsAPI.h"

#include "qxgameapi/QXGameAPI.h"

namespace qxgameapi {

using ::platform::runtime::Value;

void CoinsAPI::init(const std::string& appId, int64_t gameId) {
    // int64_t is a different built-in type from platform to platform; the cast gives Value the
    // same one everywhere.
    QXGameAPI::apiCall("coinsInit", {appId, Value(static_cast<long long>(gameId))});
}

bool CoinsAPI::loggedIn() const { return QXGameAPI::apiCall("coinsGetLoggedIn", {}).toBool(false); }

std::optional<std::string> CoinsAPI::username() const {
    return QXGameAPI::textResult(QXGameAPI::apiCall("coinsGetUsername", {}));
}

// success and failure are handed on untouched as the last two arguments, and nothing is returned
// here.
void CoinsAPI::grantCurrency(const std::string& currency, int64_t amount, const std::string& reason,
                             const std::string& trigger, const Value& success, const Value& failure) {
    QXGameAPI::apiCall("coinsGrant",
                       {currency, Value(static_cast<long long>(amount)), reason, trigger, success, failure});
}

void CoinsAPI::spendCurrency(const std::string& currency, int64_t amount, const std::string& reason,
                             const std::string& trigger, const Value& success, const Value& failure) {
    QXGameAPI::apiCall("coinsSpend",
                       {currency, Value(static_cast<long long>(amount)), reason, trigger, success, failure});
}

}  // namespace qxgameapi
