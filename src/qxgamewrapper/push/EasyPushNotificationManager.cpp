/*
 * Starts a push client when one is supported and configured, and turns its events into log lines
 * and opened links. The constructor does all the setup and leaves the manager inactive if a check
 * fails. Notifications that the player resumes from or dismisses pass through describe and then
 * openLink, while those received in the foreground are only described. getInstance shares one
 * manager through ServiceInstance.
 */
#include "qxgamewrapper/push/EasyPushNotificationManager.h"

#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/push/IPushClient.h"
#include "qxgamewrapper/urlHandlers/IURLHandler.h"
#include "qxgamewrapper/urlHandlers/SimpleURL.h"

namespace qxgamewrapper::push {

using platform::runtime::Value;

EasyPushNotificationManager::Host EasyPushNotificationManager::Host::application() {
    Host host;
    // This host supplies no client, so a manager made with it ends at the constructor's first
    // check and stays inactive.
    host.createClient = [] { return std::shared_ptr<IPushClient>(); };
    host.urlHandler = []() -> std::shared_ptr<urlHandlers::IURLHandler> {
        // The context is looked up when the handler is asked for, and a missing context gives
        // null, which openLink accepts.
        return QXGameWrapper::ctx ? QXGameWrapper::ctx->urlHandler : nullptr;
    };
    return host;
}

EasyPushNotificationManager::EasyPushNotificationManager(Host host) : host_(std::move(host)) {
    client_ = host_.createClient ? host_.createClient() : nullptr;
    if (!client_ || !client_->isSupported()) {
        HostDebug::textDebug("Push is not supported or is turned off...");
        client_.reset();
        return;
    }
    const auto applicationId = ALSettings::getSubSetting(SETTING, "appId");
    const auto sender = ALSettings::getSubSetting(SETTING, "sender");
    // Both values must be present and not empty; otherwise the client is released before it was
    // ever started.
    if (!applicationId || applicationId->empty() || !sender || sender->empty()) {
        HostDebug::textDebug("Push not started: the setting \"psh\" names no appId or no sender");
        client_.reset();
        return;
    }
    // The client may keep the callbacks longer than the manager lives, so those that use this
    // first test the token.
    std::weak_ptr<bool> alive = alive_;
    IPushClient::Events events;
    events.registered = [](const std::string&) {
        // The token identifies the device: never in a log.
        HostDebug::textDebug("token was registered: (not shown)");
    };
    events.registrationFailed = [](const std::string& id, const std::string& message) {
        HostDebug::textDebug("reg failed: " + id + "=" + message);
    };
    events.foreground = [this, alive](const Value& n) {
        if (!alive.expired()) describe("notification received in the foreground", n);
    };
    // Builds one callback for each event name; the inner function copies its captures, so it does
    // not depend on this local once the constructor returns.
    auto opened = [this, alive](const std::string& what) {
        return [this, alive, what](const Value& n) {
            if (alive.expired()) return;
            describe(what, n);
            openLink(n);
        };
    };
    events.resumed = opened("resumed from a notification");
    events.alertDismissed = opened("notification alert dismissed");
    client_->start(*applicationId, *sender, true, std::move(events));
    active_ = true;
    urlHandler_ = host_.urlHandler ? host_.urlHandler() : nullptr;
}

EasyPushNotificationManager::~EasyPushNotificationManager() { *alive_ = false; }

std::shared_ptr<EasyPushNotificationManager> EasyPushNotificationManager::getInstance() {
    if (auto manager = ServiceInstance<EasyPushNotificationManager>::get()) return manager;
    auto made = std::make_shared<EasyPushNotificationManager>(Host::application());
    // Installing the new manager makes later calls return it instead of starting a second client.
    ServiceInstance<EasyPushNotificationManager>::set(made);
    return made;
}

bool EasyPushNotificationManager::isWebLink(const std::string& link) {
    const auto url = urlHandlers::SimpleURL::parseString(link);
    if (!url.protocol()) return false;
    // Schemes are compared in lower case, so "HTTPS" passes too; a link without a scheme has
    // already been refused.
    const std::string scheme = TextTools::toLower(*url.protocol());
    return scheme == "http" || scheme == "https";
}

void EasyPushNotificationManager::describe(const std::string& what, const Value& n) {
    // Only the title and badge are logged, with "none" for a missing one; the link is left out.
    HostDebug::textDebug("Push: " + what + ": title:" + n.get("title").toText("none") +
                         " badge:" + n.get("badge").toText("none"));
}

void EasyPushNotificationManager::openLink(const Value& n) {
    const Value& link = n.get("custom").get("link");
    // A notification without a text link is normal and ends here without a log line.
    if (!link.isText()) return;
    // A payload comes from outside: only a web link is opened.
    if (!isWebLink(*link.asText())) {
        HostDebug::textDebug("Push: the payload's link is no web link and is not opened");
        return;
    }
    if (urlHandler_) urlHandler_->handleURL(urlHandlers::SimpleURL::parseString(*link.asText()));
}

}  // namespace qxgamewrapper::push
