/*
 * Connects the game to the SessionM reward client and decides when its rewards or an advert are
 * shown. The constructor checks the device, builds the store button, starts the session and then
 * installs the events; on an unsupported device it stops early, and create returns null. Game
 * states drive the button and the main menu's choice between a waiting achievement and an advert,
 * while granted achievements are logged as actions. These paths share rewardsClosed_, the number
 * of achievements closed unclaimed, which limits both presenting during play and holding adverts
 * back.
 */
#include "qxgamewrapper/gameservices/SessionMService.h"

#include <stdexcept>

#include "platform/runtime/Value.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/adservices/IInterstitialAdManager.h"
#include "qxgamewrapper/gameservices/GameServicesManager.h"
#include "qxgamewrapper/gameservices/StoreButton.h"

namespace qxgamewrapper::gameservices {

namespace {
void debug(const std::string& line) { HostDebug::textDebug(line); }
}  // namespace

std::shared_ptr<SessionMService> SessionMService::create(const GameServiceHost& host, const Device& device,
                                                         GameServicesManager& manager) {
    auto service = std::make_shared<SessionMService>(host, device);
    // An unsupported provider is never added to the manager, and the service made here is released
    // on return.
    if (!service->supported()) return nullptr;
    manager.addProvider(service);
    return service;
}

SessionMService::SessionMService(GameServiceHost host, const Device& device) : host_(std::move(host)) {
    debug("SessionM: Checking for support.");
    if (!device.supported || !device.supported()) {
        debug("SessionM:  is not supported on this platform!");
        return;
    }
    rewardsClosed_ = 0;
    button_ = std::make_unique<StoreButton>(StoreButton::Look{"storeButton", 0x2A7BD8, "Store"}, [this] { openPortal(); });
    auto client = device.createClient ? device.createClient() : nullptr;
    // A device that claims support but yields no client is an error, not an unsupported platform.
    // The throw leaves the constructor, so create registers nothing and the exception reaches its
    // caller.
    if (!client) throw std::runtime_error("the SessionM client is not on this device");
    // The application id is a setting: handed on, never written out.
    client->startSession(ALSettings::getSetting("sem").value_or(""));
    client_ = std::move(client);
    debug("SessionM: Supported, using version: " + client_->sdkVersion());
    listen();
    initialize();
}

SessionMService::~SessionMService() {
    // userAction captures this, and the shared client may outlive the service, so its events are
    // emptied first.
    if (client_) client_->setEvents({});
}

void SessionMService::listen() {
    ISessionMClient::Events events;
    events.sessionStateChanged = [](const std::string& state) { debug("SessionM: Session state updated: " + state); };
    events.userUpdated = [](const ISessionMClient::User& user) {
        debug("SessionM: User updated: " + platform::runtime::Value(user.pointBalance).toText() + " mPOINTS, " +
              std::to_string(user.unclaimedAchievementCount) + " unclaimed achievement(s)");
    };
    events.unclaimedAchievement = [](const ISessionMClient::Achievement& a) {
        debug("SessionM: Unclaimed achievement: " + a.name);
    };
    events.activityPresented = [] { debug("SessionM: Activity presented"); };
    events.activityDismissed = [] { debug("SessionM: Activity dismissed"); };
    events.activityUnavailable = [] { debug("SessionM: Activity unavailable"); };
    events.userAction = [this](const std::string& action) { onUserAction(action); };
    client_->setEvents(std::move(events));
}

void SessionMService::onUserAction(const std::string& action) {
    debug("SessionM: User action: " + action);
    if (action == "ACHIEVEMENT_DISMISSED") {
        debug("SessionM: User closed achievement without claiming it.");
        // Counts closes since the last claim or portal visit. Three closes in a row give 3, which
        // passes the "> 2" tests in disableAds and grantAchievement; a claim then sets it back to
        // 0 and both work again.
        rewardsClosed_ += 1;
        debug("SessionM: Skipped rewards:" + platform::runtime::Value(rewardsClosed_).toText());
    } else if (action == "ACHIEVEMENT_ENGAGED") {
        debug("SessionM: User claimed achievement.  Ressetting close count.");
        rewardsClosed_ = 0;
    }
}

void SessionMService::openPortal() {
    button_->setCount("0");
    // Opening the store counts as renewed interest, so rewards may again be presented during play
    // and adverts held back.
    rewardsClosed_ = 0;
    if (client_) client_->presentActivity("PORTAL");
}

bool SessionMService::disableAds() {
    if (!client_) return false;
    // From the third unclaimed close on, SessionM no longer holds adverts back.
    if (rewardsClosed_ > 2) return false;
    if (!client_->shouldDisplayRewardsBadge()) return false;
    debug("SessionM: is telling game to skip the ad");
    return true;
}

std::string SessionMService::unclaimedCount() {
    // Without a client, or before the service has a user, the count is "0".
    auto user = client_ ? client_->user() : std::nullopt;
    return std::to_string(user ? user->unclaimedAchievementCount : 0);
}

void SessionMService::receiveGameState(const std::string& gameState) {
    debug("SessionM: received game state: " + gameState);
    // No button means the constructor stopped at the support check. Past this line client_ is set
    // too, since the constructor throws if it gets no client, so the calls below use it unchecked.
    if (!button_) return;
    if (gameState != "main_menu") {
        button_->hide(host_.stage);
        return;
    }
    const std::string count = unclaimedCount();
    button_->setCount(count);
    button_->show(host_.stage);
    // Whether to present depends on this answer, not on the count, which comes from a separate
    // user query and can read "0" when there is no user yet. Unlike grantAchievement, this path
    // ignores rewardsClosed_, so a waiting achievement is presented at the main menu even after
    // three closes.
    auto waiting = client_->unclaimedAchievement();
    debug("SessionM: user has unclaimed achievements:" + count);
    if (waiting) {
        debug("SessionM: Found " + count + " unclaimed achievements.");
        client_->presentActivity("ACHIEVEMENT");
        return;
    }
    debug("SessionM: No unclaimed achievements. Showing an ad instead.");
    // Forced: SessionM's own veto does not hold back the advert it asks for.
    auto ads = host_.interstitialAdManager ? host_.interstitialAdManager() : nullptr;
    // Without a manager function, or when it returns null, the menu simply shows no advert.
    if (ads) ads->showAd("main_menu", true);
}

void SessionMService::grantAchievement(const std::string& achievementId) {
    // "levelCompleted" is neither logged nor followed by a reward check.
    if (!client_ || achievementId == "levelCompleted") return;
    debug("SessionM logging action:" + achievementId);
    // Logged before the client is asked for a waiting achievement, so one that this action earns
    // can already be found. The action is logged even when the close count below keeps the reward
    // from being presented.
    client_->logAction(achievementId);
    auto waiting = client_->unclaimedAchievement();
    if (!waiting) {
        debug("SessionM: No unclaimed achievements.");
        return;
    }
    debug("SessionM: Found unclaimed achievement. Action:" + waiting->action +
          " isCustom:" + (waiting->isCustom ? "true" : "false") + " message:" + waiting->message);
    // With two closes the reward is still presented; with three the method ends here, and the
    // achievement is left for the main menu to present.
    if (rewardsClosed_ > 2) {
        debug("SessionM: The user isn't claiming rewards so we will stop showing during game play.");
        return;
    }
    debug("SessionM: Presenting rewards to player.");
    client_->presentActivity("ACHIEVEMENT");
}

}  // namespace qxgamewrapper::gameservices
