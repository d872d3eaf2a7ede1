#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Value.h"

namespace qxgamewrapper::urlHandlers {
class IURLHandler;
}

namespace qxgamewrapper::push {

class IPushClient;

// Starts the push client once per run with the ids of the setting "psh"
// (sub-settings `appId` and `sender`, never logged). A notification the
// player opens may carry a web link in its custom payload's `link`, which
// the store context's URL handler opens.
class EasyPushNotificationManager {
public:
    static constexpr const char* SETTING = "psh";

    struct Host {
        // The device's push client; null where there is none.
        std::function<std::shared_ptr<IPushClient>()> createClient;
        // The store context's URL handler.
        std::function<std::shared_ptr<urlHandlers::IURLHandler>()> urlHandler;
        // The running application's: this desktop has no push client.
        static Host application();
    };

    explicit EasyPushNotificationManager(Host host);
    ~EasyPushNotificationManager();
    EasyPushNotificationManager(const EasyPushNotificationManager&) = delete;
    EasyPushNotificationManager& operator=(const EasyPushNotificationManager&) = delete;

    // The installed instance, made with the application's host when none is.
    static std::shared_ptr<EasyPushNotificationManager> getInstance();

    bool active() const { return active_; }

    // A link of a payload is opened only as a web link (http or https).
    static bool isWebLink(const std::string& link);

private:
    void describe(const std::string& what, const platform::runtime::Value& notification);
    void openLink(const platform::runtime::Value& notification);

    Host host_;
    bool active_ = false;
    std::shared_ptr<IPushClient> client_;
    std::shared_ptr<urlHandlers::IURLHandler> urlHandler_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qxgamewrapper::push
