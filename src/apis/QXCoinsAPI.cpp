/*
 * Turns the static operations into requests by one installed client and writes the replies into
 * its fields. A log-in reply stores the session and at once asks for the balance and the list of
 * installed apps; these requests, like install credits, grants and spends, do nothing before that
 * log-in. Credits asked for before the list is known wait in a queue, emptied when the list
 * arrives or its request fails. Grants and spends leave the stored balance alone and ask the
 * service for it again. Replies come later on the main loop, so the getters show the state the
 * last handled reply left.
 */
#include "apis/QXCoinsAPI.h"

#include <algorithm>

#include "apis/APICall.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/PublisherSites.h"
#include "qxgamewrapper/ServiceInstance.h"

namespace apis {

using platform::runtime::Trace;

namespace {
std::shared_ptr<QXCoinsAPI> client() { return qxgamewrapper::ServiceInstance<QXCoinsAPI>::get(); }

// Built on first use, so it exists however early it is set. Empty stands for the default root.
std::string& rootSetting() {
    static std::string root;
    return root;
}

// Entries of a reply that may come as a list or as a table.
std::vector<platform::runtime::Value> entriesOf(const platform::runtime::Value& reply) {
    // A reply that is neither list nor table gives no entries, so the callers' loops do not run.
    // Table keys are dropped: callers read the id inside each entry.
    std::vector<platform::runtime::Value> out;
    if (const auto* list = reply.asArray()) out = *list;
    else if (const auto* table = reply.asObject())
        for (const auto& [key, entry] : *table) out.push_back(entry);
    return out;
}

void callModule(const platform::runtime::Value& callback, const platform::runtime::Value& argument) {
    if (callback.isFunction()) callback.call({argument});
}
}  // namespace

std::string QXCoinsAPI::serviceRoot() {
    // Worked out anew for each request, so a changed root applies from the next call on.
    return rootSetting().empty() ? qxgamewrapper::PublisherSites::webRoot() + "/coins/" : rootSetting();
}

void QXCoinsAPI::setServiceRoot(const std::string& root) { rootSetting() = root; }

// --- the static operations ---

void QXCoinsAPI::getCurrencySchemas() {
    if (auto c = client()) c->schemas();
}
void QXCoinsAPI::loginFromDevice(const std::string& deviceId, int64_t gameId) {
    if (auto c = client()) c->login(deviceId, gameId);
}
void QXCoinsAPI::setOnAuth(std::function<void()> callback) {
    // The two forms exclude each other: setting one clears the other, so the callback set last is
    // the one a log-in runs.
    if (auto c = client()) {
        c->onAuth = std::move(callback);
        c->onAuthReply_ = nullptr;
    }
}
void QXCoinsAPI::setOnAuth(std::function<void(const Value&)> callback) {
    if (auto c = client()) {
        c->onAuthReply_ = std::move(callback);
        c->onAuth = nullptr;
    }
}
void QXCoinsAPI::setOnBalanceChange(std::function<void()> callback) {
    if (auto c = client()) c->onBalanceChange_ = std::move(callback);
}
void QXCoinsAPI::setOnAppsChange(std::function<void()> callback) {
    if (auto c = client()) c->onAppsChange_ = std::move(callback);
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
void QXCoinsAPI::requestBalance() {
    if (auto c = client()) c->balanceNow();
}
void QXCoinsAPI::getInstalledApps() {
    if (auto c = client()) c->appsNow();
}
// Needs the schemas fetched beforehand. With prefix "$" and suffix "!" an amount of "50" becomes
// "$50!"; an unknown currency gives "50" back.
std::string QXCoinsAPI::formatCurrency(const std::string& currency, const std::string& amount) {
    auto c = client();
    if (!c) return amount;
    auto it = c->currencies_.find(currency);
    if (it == c->currencies_.end()) return amount;
    return it->second.get("prefix").toText() + amount + it->second.get("suffix").toText();
}
// Asks the virtual isLoggedIn, which a subclass may override; the requests below test the field
// loggedIn_ itself.
bool QXCoinsAPI::loggedIn() {
    auto c = client();
    return c && c->isLoggedIn();
}
std::string QXCoinsAPI::username() {
    auto c = client();
    return c ? c->name() : std::string();
}
std::map<std::string, platform::runtime::Value> QXCoinsAPI::balance() {
    auto c = client();
    return c ? c->balance_ : std::map<std::string, Value>{};
}
// None differs from an empty list, which is what a reply without entries leaves behind.
std::optional<std::vector<std::string>> QXCoinsAPI::apps() {
    auto c = client();
    return c ? c->apps_ : std::nullopt;
}
std::string QXCoinsAPI::deviceId() {
    auto c = client();
    return c ? c->deviceId_ : std::string();
}
// Without a client the answer is 1, which is also what a client holds before its first log-in.
int64_t QXCoinsAPI::gameId() {
    auto c = client();
    return c ? c->gameId_ : 1;
}
platform::runtime::Value QXCoinsAPI::userObject() {
    auto c = client();
    return c ? c->userObject_ : Value();
}

// --- the client ---

void QXCoinsAPI::call(const std::string& name, std::vector<std::pair<std::string, std::string>> arguments,
                      Reply onSuccess, Reply onError) {
    auto request = APICall::send(serviceRoot(), name, arguments, APICall::ErrorRule::NonNullErrorMember);
    // The request keeps itself alive until its reply, so it holds the client only weakly: a
    // success reply that comes after the client is gone is dropped.
    std::weak_ptr<QXCoinsAPI> weak = weak_from_this();
    request->onSuccess = [weak, onSuccess](const Value& reply) {
        if (auto self = weak.lock()) onSuccess(*self, reply);
    };
    request->onError = [weak, onError](const Value& details) {
        auto self = weak.lock();
        // With no handler, or with the client gone, the error still leaves a log line.
        if (self && onError) onError(*self, details);
        else Trace::write("[APICall] Error " + APICall::errorText(details));
    };
}

std::vector<std::pair<std::string, std::string>> QXCoinsAPI::session() const {
    return {{"device", deviceId_}, {"auth", auth_}};
}

void QXCoinsAPI::schemas() {
    call("getCurrencySchemas", {}, [](QXCoinsAPI& self, const Value& reply) {
        // Replaces the whole table, so a schema missing from this reply is forgotten. If a
        // currency comes twice, the later entry wins.
        self.currencies_.clear();
        for (const auto& schema : entriesOf(reply)) self.currencies_[schema.get("currency").toText()] = schema;
    });
}

// A failed log-in only writes a log line and leaves an earlier session as it was. The game id
// travels with the request and is stored on success alone.
void QXCoinsAPI::login(const std::string& deviceId, int64_t gameId) {
    call("loginFromDevice", {{"device", deviceId}}, [gameId](QXCoinsAPI& self, const Value& reply) {
        // The fields are set before the callback runs, as it may use the static operations
        // straight away, and before the two requests, which return early while loggedIn_ is false
        // and send deviceId_ and auth_.
        self.loggedIn_ = true;
        self.auth_ = reply.get("auth_hash").toText();
        self.username_ = reply.get("username").toText();
        self.deviceId_ = reply.get("device_id").toText();
        self.userObject_ = reply;
        self.gameId_ = gameId;
        if (self.onAuthReply_) self.onAuthReply_(reply);
        else if (self.onAuth) self.onAuth();
        self.balanceNow();
        self.appsNow();
    });
}

void QXCoinsAPI::balanceNow() {
    if (!loggedIn_) return;
    call("balance", session(), [](QXCoinsAPI& self, const Value& reply) { self.balanceReply(reply); });
}

void QXCoinsAPI::balanceReply(const Value& reply) {
    for (const auto& entry : entriesOf(reply)) {
        const std::string currency = entry.get("currency_id").toText();
        // Merged, not replaced: a currency the reply leaves out keeps its last amount. Holding a =
        // 5 and b = 2, a reply with a = 7 leaves a = 7 and b = 2.
        balance_[currency] = entry.get("amount");
        Trace::write(currency + " : " + entry.get("amount").toText());
    }
    // Runs once per reply, after all entries are stored, even if no amount differs.
    if (onBalanceChange_) onBalanceChange_();
}

void QXCoinsAPI::appsNow() {
    if (!loggedIn_) return;
    call(
        "getInstalledApps", session(), [](QXCoinsAPI& self, const Value& reply) { self.appsReply(reply); },
        [](QXCoinsAPI& self, const Value& details) {
            Trace::write("AppsListError: " + APICall::errorText(details));
            // The service stays the judge of a credit it could not list.
            self.sendHeldInstalls();
        });
}

void QXCoinsAPI::appsReply(const Value& reply) {
    std::vector<std::string> ids;
    for (const auto& entry : entriesOf(reply)) ids.push_back(entry.get("app_id").toText());
    // Stored before the callback, which may read the list, and before the held credits are sent,
    // which are checked against it.
    apps_ = std::move(ids);
    if (onAppsChange_) onAppsChange_();
    sendHeldInstalls();
}

void QXCoinsAPI::sendHeldInstalls() {
    std::vector<std::string> held;
    // Emptied before anything is sent, so each held credit leaves the queue once and a later list
    // reply does not send it again.
    held.swap(heldInstalls_);
    for (const auto& appId : held) {
        // With "a" and "b" held and "a" in the list, only "b" is sent. If no list has ever
        // arrived, because its request failed, nothing is filtered out.
        if (apps_ && std::find(apps_->begin(), apps_->end(), appId) != apps_->end()) continue;
        sendInstall(appId);
    }
}

// Before log-in the credit is dropped, not held. After it, the queue takes each app id once, and a
// known list decides at once.
void QXCoinsAPI::appInstall(const std::string& appId) {
    if (!loggedIn_) return;
    if (!apps_) {
        // Held until the list shows whether this app was credited already.
        if (std::find(heldInstalls_.begin(), heldInstalls_.end(), appId) == heldInstalls_.end())
            heldInstalls_.push_back(appId);
        return;
    }
    if (std::find(apps_->begin(), apps_->end(), appId) != apps_->end()) return;
    sendInstall(appId);
}

void QXCoinsAPI::sendInstall(const std::string& appId) {
    auto arguments = session();
    arguments.emplace_back("app_id", appId);
    arguments.emplace_back("game_id", std::to_string(gameId_));
    call("grantAppInstall", arguments, [](QXCoinsAPI& self, const Value& reply) {
        Trace::write("App install! " + reply.toJsonText());
        // The reply carries a new app list and balance, handled just like the replies to separate
        // requests, so both change callbacks run without asking again.
        self.appsReply(reply.get("apps"));
        self.balanceReply(reply.get("balance"));
    });
}

void QXCoinsAPI::transfer(bool grant, const std::string& currency, int64_t amount, const std::string& reason,
                          const std::string& trigger, const Value& onSuccess, const Value& onFailed) {
    // Logged out, nothing is sent and neither callback runs.
    if (!loggedIn_) return;
    auto arguments = session();
    arguments.insert(arguments.end(), {{"currency", currency},
                                       {"amount", std::to_string(amount)},
                                       {"reason", reason},
                                       {"trigger", trigger},
                                       {"game_id", std::to_string(gameId_)}});
    call(
        grant ? "grantCurrency" : "spendCurrency", arguments,
        [onSuccess](QXCoinsAPI& self, const Value& reply) {
            Trace::write("Succesful Transfer");
            // This only sends the request. Its reply comes later, so the module's callback still
            // sees the old amounts in balance().
            self.balanceNow();
            callModule(onSuccess, reply);
        },
        [onFailed](QXCoinsAPI& self, const Value& details) {
            Trace::write("Transfer Error " + APICall::errorText(details));
            self.balanceNow();
            callModule(onFailed, details);
        });
}

bool QXCoinsAPI::isLoggedIn() const { return loggedIn_; }

std::string QXCoinsAPI::name() const { return username_; }

}  // namespace apis
