#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/Value.h"

namespace apis {

// The currency service: log-in by device, install credit, grants and
// spends. The static operations reach the client host start-up installs;
// without one, nobody is logged in and every call does nothing.
class QXCoinsAPI {
public:
    using Value = platform::runtime::Value;
    virtual ~QXCoinsAPI() = default;

    static void getCurrencySchemas();
    static void loginFromDevice(const std::string& deviceId, int64_t gameId);
    // Called once per successful log-in.
    static void setOnAuth(std::function<void()> onAuth);
    static void grantAppInstall(const std::string& appId);
    // Callbacks get the reply object; either may be none (null).
    static void grantCurrency(const std::string& currency, int64_t amount, const std::string& reason,
                              const std::string& trigger, const Value& onSuccess, const Value& onFailed);
    static void spendCurrency(const std::string& currency, int64_t amount, const std::string& reason,
                              const std::string& trigger, const Value& onSuccess, const Value& onFailed);
    static bool loggedIn();
    static std::string username();

protected:
    std::function<void()> onAuth;
    virtual void schemas() = 0;
    virtual void login(const std::string& deviceId, int64_t gameId) = 0;
    virtual void appInstall(const std::string& appId) = 0;
    // grant: true to grant, false to spend.
    virtual void transfer(bool grant, const std::string& currency, int64_t amount, const std::string& reason,
                          const std::string& trigger, const Value& onSuccess, const Value& onFailed) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual std::string name() const = 0;
};

}  // namespace apis
