#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace apis {

// The client of the publisher's virtual-currency service: log-in by device,
// the balance of every currency, the publisher's apps known as installed,
// grants and spends, the install credit of this app and the display schema
// of each currency. Logged out until the first successful log-in, then
// logged in for the run. The static operations reach the client host
// start-up installs; without one, nobody is logged in and every call does
// nothing.
class QXCoinsAPI : public std::enable_shared_from_this<QXCoinsAPI> {
public:
    using Value = platform::runtime::Value;

    QXCoinsAPI() = default;
    virtual ~QXCoinsAPI() = default;

    // The service's address, ending in "/". Unset: "coins/" under the
    // publisher's web root.
    static std::string serviceRoot();
    static void setServiceRoot(const std::string& root);

    static void getCurrencySchemas();
    static void loginFromDevice(const std::string& deviceId, int64_t gameId);
    // Called with each successful log-in's reply (the first form without it).
    static void setOnAuth(std::function<void()> onAuth);
    static void setOnAuth(std::function<void(const Value& loginReply)> onAuth);
    static void setOnBalanceChange(std::function<void()> onBalanceChange);
    static void setOnAppsChange(std::function<void()> onAppsChange);
    // Sent once the list of installed apps is known, and only for an app
    // that is not in it.
    static void grantAppInstall(const std::string& appId);
    // Callbacks (module functions) get the reply or the error table; either
    // may be none (null). The balance is asked for again either way, before
    // the callback runs.
    static void grantCurrency(const std::string& currency, int64_t amount, const std::string& reason,
                              const std::string& trigger, const Value& onSuccess, const Value& onFailed);
    static void spendCurrency(const std::string& currency, int64_t amount, const std::string& reason,
                              const std::string& trigger, const Value& onSuccess, const Value& onFailed);
    static void requestBalance();
    static void getInstalledApps();
    // The schema's prefix + amount + suffix; the amount alone without one.
    static std::string formatCurrency(const std::string& currency, const std::string& amount);

    static bool loggedIn();
    static std::string username();
    // Currency id to amount, as the replies left it.
    static std::map<std::string, Value> balance();
    // None until the first list arrived.
    static std::optional<std::vector<std::string>> apps();
    // The device id and game id later calls send, and the whole log-in reply.
    static std::string deviceId();
    static int64_t gameId();
    static Value userObject();

protected:
    // The after-log-in callback of the first setOnAuth form.
    std::function<void()> onAuth;
    virtual void schemas();
    virtual void login(const std::string& deviceId, int64_t gameId);
    virtual void appInstall(const std::string& appId);
    // grant: true to grant, false to spend.
    virtual void transfer(bool grant, const std::string& currency, int64_t amount, const std::string& reason,
                          const std::string& trigger, const Value& onSuccess, const Value& onFailed);
    virtual bool isLoggedIn() const;
    virtual std::string name() const;

private:
    bool loggedIn_ = false;
    int64_t gameId_ = 1;
    std::string auth_, username_, deviceId_;
    Value userObject_;
    std::function<void(const Value&)> onAuthReply_;
    std::function<void()> onBalanceChange_, onAppsChange_;
    std::optional<std::vector<std::string>> apps_;
    std::map<std::string, Value> balance_;
    std::map<std::string, Value> currencies_;
    // Install credits asked for before the list of installed apps came.
    std::vector<std::string> heldInstalls_;

    using Reply = std::function<void(QXCoinsAPI&, const Value&)>;
    void call(const std::string& name, std::vector<std::pair<std::string, std::string>> arguments, Reply onSuccess,
              Reply onError = nullptr);
    std::vector<std::pair<std::string, std::string>> session() const;
    void balanceReply(const Value& reply);
    void appsReply(const Value& reply);
    void sendHeldInstalls();
    void sendInstall(const std::string& appId);
    void balanceNow();
    void appsNow();
};

}  // namespace apis
