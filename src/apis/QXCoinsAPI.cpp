#include "apis/QXCoinsAPI.h"

#include "qxgamewrapper/ServiceInstance.h"

namespace apis {

namespace {
std::shared_ptr<QXCoinsAPI> client() { return qxgamewrapper::ServiceInstance<QXCoinsAPI>::get(); }
}  // namespace

void QXCoinsAPI::getCurrencySchemas() {
    if (auto c = client()) c->schemas();
}
void QXCoinsAPI::loginFromDevice(const std::string& deviceId, int64_t gameId) {
    if (auto c = client()) c->login(deviceId, gameId);
}
void QXCoinsAPI::setOnAuth(std::function<void()> callback) {
    if (auto c = client()) c->onAuth = std::move(callback);
}
void QXCoinsAPI::grantAppInstall(const std::string& appId) {
    if (auto c = client()) c->appInstall(appId);
}
void QXCoinsAPI::grantCurrency(const std::string& currency, int64_t amount, const std::string& reason,
                               const std::string& trigger, const Value& onSuccess, const Value& onFailed) {
    if (auto c = client()) c->transfer(true, currency, amount, reason, trigger, onSuccess, onFailed);
}
void QXCoinsAPI::spendCurrency(const std::string& currency, int64_t amount, const std::string& reason,
                               const std::string& trigger, const Value& onSuccess, const Value& onFailed) {
    if (auto c = client()) c->transfer(false, currency, amount, reason, trigger, onSuccess, onFailed);
}
bool QXCoinsAPI::loggedIn() {
    auto c = client();
    return c && c->isLoggedIn();
}
std::string QXCoinsAPI::username() {
    auto c = client();
    return c ? c->name() : std::string();
}

}  // namespace apis
