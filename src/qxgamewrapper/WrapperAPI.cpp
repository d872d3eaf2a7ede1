#include "qxgamewrapper/WrapperAPI.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "apis/QXCoinsAPI.h"
#include "apis/ModuleCallbacks.h"
#include "apis/QXGameDataAPI.h"
#include "brellan/wrappertools/WrapperTools.h"
#include "ovk/airconnector/Lumora.h"
#include "ovk/oudi/OUDI.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/FileStorage.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/PlatformType.h"
#include "qxgamewrapper/PublisherSites.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/adservices/IInterstitialAdManager.h"
#include "qxgamewrapper/adservices/IRewardAdManager.h"
#include "qxgamewrapper/adservices/partner/RewardAdManagerLumora.h"
#include "qxgamewrapper/gameservices/IGameServicesAPI.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/quicklaunch/QuickLaunchManager.h"
#include "qxgamewrapper/retention/RetentionManager.h"
#include "qxgamewrapper/sharing/SharingManager.h"
#include "qxgamewrapper/tracking/TrackingManager.h"
#include "qxgamewrapper/urlHandlers/IURLHandler.h"
#include "qxgamewrapper/urlHandlers/SimpleURL.h"

namespace qxgamewrapper {

using platform::runtime::Value;
using Args = std::vector<Value>;
using adservices::IRewardAdManager;

namespace {

constexpr const char* kMessageLocation = "message";
constexpr int kLocalNotificationId = 100;

std::string textArg(const Args& a, size_t i, const std::string& fallback = "") { return a.size() > i ? a[i].toText(fallback) : fallback; }
double numberArg(const Args& a, size_t i, double fallback = 0) { return a.size() > i ? a[i].toNumber(fallback) : fallback; }
int64_t intArg(const Args& a, size_t i, int64_t fallback = 0) { return a.size() > i ? a[i].toInt(fallback) : fallback; }
bool boolArg(const Args& a, size_t i, bool fallback = false) { return a.size() > i ? a[i].toBool(fallback) : fallback; }
Value valueArg(const Args& a, size_t i) { return a.size() > i ? a[i] : Value(); }

// A module's callback as the reporter takes it; none stays none. Held by
// the host, so a reply after the module's end reaches nobody.
apis::QXGameDataAPI::Callback callbackOf(const Value& f) {
    if (!f.isFunction()) return nullptr;
    return [held = apis::ModuleCallbacks::hold(f)](const Value& reply) { held.call({reply}); };
}

// Scores print as the runtime prints numbers: whole ones without a fraction.
std::string numberText(double d) { return Value(d).toText(); }

std::string withoutWhiteSpace(const std::string& id) {
    std::string out;
    for (char c : id)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

}  // namespace

WrapperAPI::WrapperAPI(const platform::runtime::Clock& clock)
    : inGameAd_(
          [this]() -> std::shared_ptr<adservices::InGameAd> {
              if (!inGameAdFactory) return nullptr;
              return inGameAdFactory(bridge_.stage, bridge_.context ? bridge_.context() : nullptr,
                                     ALSettings::applicationId);
          },
          [this](const std::string& location) { showAdvertisement(location); }, clock),
      packages_([] { return brellan::wrappertools::WrapperTools::getInstalledPackageIDs(); }) {
    inGameAd_.log = [this](const std::string& text, int level) { log(text, level); };
    registerServices();
}

void WrapperAPI::attach(Bridge bridge) { bridge_ = std::move(bridge); }

void WrapperAPI::log(const std::string& text, int level) const {
    if (bridge_.log) bridge_.log(text, level);
}

bool WrapperAPI::onDesktop() const {
    auto ctx = bridge_.context ? bridge_.context() : nullptr;
    return ctx && ctx->getPlatformName() == PlatformType::platformToString(PlatformType::DESKTOP);
}

void WrapperAPI::showTestMessage(const std::string& text) {
    GameConfig::set(GameConfig::kTestingMessage, text);
    overlays::OverlayManager::checkOverlaysWithGameLocation(kMessageLocation);
}

// --- device and game services ---

std::string WrapperAPI::getDeviceId() {
    try {
        auto id = ovk::oudi::OUDI::getOUDI();
        return id ? *id : "Unknown";
    } catch (...) {
        return "Unknown";
    }
}

bool WrapperAPI::usingGameServices() const { return gameServicesAPI != nullptr; }

std::string WrapperAPI::getGameServicesName() const { return gameServicesAPI ? gameServicesAPI->getName() : "none"; }

void WrapperAPI::displayScoreboard(const std::string& id) {
    log("DisplayScoreboard: " + id);
    HostDebug::textDebug("DisplayScoreboard: " + id);
    if (onDesktop())
        showTestMessage("Display Leaderboard with id:\n" + id +
                        "\n\nThe actual leaderboard system used will vary by environment.");
    else if (gameServicesAPI)
        gameServicesAPI->displayScoreboard(id);
}

void WrapperAPI::hideScoreboard() {
    if (gameServicesAPI) gameServicesAPI->hideScoreboard();
}

void WrapperAPI::submitScore(const std::string& id, double score, const std::string& extra) {
    std::string line = "submitScore: score:" + numberText(score) + " leaderboard id:" + id;
    log(line);
    HostDebug::textDebug(line);
    if (onDesktop())
        showTestMessage("Submitting score of:" + numberText(score) + "\n with leaderboard id:" + id +
                        "\n\n If you want to display a leaderboard you must call displayScoreboard");
    else if (gameServicesAPI)
        gameServicesAPI->submitScore(id, score, extra);
}

void WrapperAPI::showAchievements() {
    if (gameServicesAPI) gameServicesAPI->displayAchievements();
}

void WrapperAPI::grantAchievement(const std::string& rawId) {
    std::string id = withoutWhiteSpace(rawId);
    HostDebug::textDebug("achievement granted:" + id);
    log("achievement granted:" + id);
    if (onDesktop())
        showTestMessage("Achievement granted with id:\n" + id +
                        "\n\nThe actual achievement system used will vary by environment.");
    else if (gameServicesAPI)
        gameServicesAPI->grantAchievement(id);
}

bool WrapperAPI::hasAchievement(const std::string& id) {
    return gameServicesAPI ? gameServicesAPI->hasAchievement(id) : false;
}

// --- adverts ---

void WrapperAPI::showAdvertisement(const std::string& location, const std::string&) {
    HostDebug::textDebug("show advertisement:" + location);
    log("Calling show advertisment with location: " + location);
    if (onDesktop())
        showTestMessage("Full screen ad called with location:\n" + location +
                        "\n\nThe actual ad system used will change over time. We monitor and adjust to run "
                        "the best performing networks.");
    else if (QXGameWrapper::interstitialAdManager)
        QXGameWrapper::interstitialAdManager->showAd(location, false);
}

// --- files, variables, packages ---

std::string WrapperAPI::getFilePath(const std::string& name) { return FileStorage::getFilePath(name); }

Value WrapperAPI::getConfigVariable(const std::string& name) {
    auto v = GameConfig::get(name);
    return v ? Value(*v) : Value();
}

bool WrapperAPI::isPackageInstalled(const std::string& id) { return packages_.isPackageInstalled(id); }

void WrapperAPI::addFakePackageId(const std::string& id) { packages_.addFakePackageId(id); }

// --- sharing, notifications ---

void WrapperAPI::shareImage(const Value& image, const std::string& title, const std::string& message) {
    HostDebug::textDebug("GameWrapper: Sharing Image");
    sharing::SharingManager::shareImage(image, title, message);
}

void WrapperAPI::shareText(const std::string& title, const std::string& message) {
    HostDebug::textDebug("GameWrapper: Sharing Text");
    sharing::SharingManager::shareText(title, message);
}

void WrapperAPI::scheduleLocalNotification(double seconds, const std::string& title, const std::string& message) {
    std::string what = " title:" + title + " delay:" + numberText(seconds);
    const bool partnerInstalled =
        std::dynamic_pointer_cast<adservices::partner::RewardAdManagerLumora>(QXGameWrapper::rewardAdManager) != nullptr;
    auto partner = partnerInstalled ? ovk::airconnector::Lumora::current() : nullptr;
    if (partner) {
        HostDebug::textDebug("scheduling partner notification" + what);
        // The partner takes whole seconds.
        const double whole = std::isfinite(seconds) ? std::trunc(seconds) : 0.0;
        partner->enableLocalNotificationWithDelay(title, message,
                                                  static_cast<int32_t>(std::clamp(whole, -2147483648.0, 2147483647.0)));
    } else if (localNotification) {
        HostDebug::textDebug("scheduling local notification" + what);
        localNotification(kLocalNotificationId, seconds, title, message);
    } else {
        HostDebug::textDebug("local notifications not supported" + what);
    }
}

// --- game states ---

void WrapperAPI::reportGameState(const std::string& state) {
    log("Game state is:" + state);
    HostDebug::textDebug("Game state is:" + state);
    if (state == "main_menu" && GameConfig::get(GameConfig::kShowAdOnMainMenu) == std::optional<std::string>("true"))
        showAdvertisement("main_menu_auto_ad");
    if (state == "game_end" && QXGameWrapper::interstitialAdManager) QXGameWrapper::interstitialAdManager->gameEnd();
    if (state == "level_end") grantAchievement("level_end");
    if (ALSettings::isPresent("ovk") && QXGameWrapper::rewardAdManager)
        QXGameWrapper::rewardAdManager->reportGameState(state);
    retention::RetentionManager::receiveGameState(state);
    if (QXGameWrapper::interstitialAdManager) QXGameWrapper::interstitialAdManager->receiveGameState(state);
    overlays::OverlayManager::checkOverlaysWithGameLocation(state);
    HostDebug::textDebug("Checking Quicklaunch Manager");
    quicklaunch::QuickLaunchManager::checkOverlaysWithGameLocation(state);
    if (gameServicesAPI) {
        HostDebug::textDebug("Passing the game state to GameServices of:" + gameServicesAPI->getName());
        gameServicesAPI->receiveGameState(state);
    }
    HostDebug::textDebug("End of receive game state.");
}

// --- store pages ---

void WrapperAPI::openLink(const std::string& link) {
    if (bridge_.urlHandler) bridge_.urlHandler->handleURL(urlHandlers::SimpleURL::parseString(link));
}

void WrapperAPI::onOpenAppPurchasePage(const std::string& packageName) {
    log("open app purchase with:" + packageName);
    HostDebug::textDebug("open app purchase with:" + packageName);
    auto ctx = bridge_.context ? bridge_.context() : nullptr;
    if (!ctx) return;
    if (!ctx->useMoreGames) {
        if (bridge_.showMoreGames) bridge_.showMoreGames("", "");
        return;
    }
    for (const auto& link : ctx->directLinks) {
        if (link.packageName() != packageName) continue;
        apis::QXGameDataAPI::logStat(7, packageName);
        HostDebug::textDebug("uri:" + link.url());
        openLink(link.url());
        return;
    }
    std::string missing = "Unable to determine link URL when trying to open app purchase page for: " + packageName;
    log(missing);
    HostDebug::textDebug(missing);
    if (ctx->defaultDirectLink == "NA") return;
    std::string name = packageName;
    if (!name.empty() && name[0] == 'c') {
        HostDebug::textDebug("Adding air.");
        name = "air." + name;
    }
    HostDebug::textDebug("Trying the default:" + ctx->defaultDirectLink + name);
    // The name comes from a module: encoded, it cannot change what the link does.
    openLink(ctx->defaultDirectLink + TextTools::percentEncode(name) + "&referrer=utm_source%3D" +
             TextTools::percentEncode(ALSettings::applicationId));
}

std::string WrapperAPI::rewardsMoreGamesSite() { return PublisherSites::rewardsMoreGamesRoot(); }

void WrapperAPI::showMorePocketChangeGames() {
    if (bridge_.showMoreGames) bridge_.showMoreGames("", rewardsMoreGamesSite());
}

// --- currency ---

void WrapperAPI::coinsInit(const std::string& appId, int64_t gameId) {
    apis::QXCoinsAPI::getCurrencySchemas();
    apis::QXCoinsAPI::loginFromDevice(getDeviceId(), gameId);
    apis::QXCoinsAPI::setOnAuth([appId] { apis::QXCoinsAPI::grantAppInstall(appId); });
    _coinsAppId = appId;
    _coinsGameId = gameId;
}

void WrapperAPI::onDSOReady() {
    dsoReady = true;
    HostDebug::textDebug("GameWrapper::onDSOReady");
}

void WrapperAPI::onDSOFailed() {
    dsoReady = true;
    HostDebug::textDebug("GameWrapper::onDSOFailed");
}

// --- the services by name ---

void WrapperAPI::registerServices() {
    auto none = [](auto&& f) {
        return [f](const Args& a) -> Value {
            f(a);
            return Value();
        };
    };
    method("getDeviceId", [this](const Args&) { return Value(getDeviceId()); });
    method("usingGameServices", [this](const Args&) { return Value(usingGameServices()); });
    method("getGameServicesName", [this](const Args&) { return Value(getGameServicesName()); });
    method("displayScoreboard", none([this](const Args& a) { displayScoreboard(textArg(a, 0)); }));
    method("hideScoreboard", none([this](const Args&) { hideScoreboard(); }));
    method("submitScore",
           none([this](const Args& a) { submitScore(textArg(a, 0), numberArg(a, 1), textArg(a, 2)); }));
    method("showAchievements", none([this](const Args&) { showAchievements(); }));
    method("grantAchievement", none([this](const Args& a) { grantAchievement(textArg(a, 0)); }));
    method("hasAchievement", [this](const Args& a) { return Value(hasAchievement(textArg(a, 0))); });
    method("showAdvertisement", none([this](const Args& a) { showAdvertisement(textArg(a, 0), textArg(a, 1)); }));
    method("chartBoostShowInterstitial", none([this](const Args& a) { showAdvertisement(textArg(a, 0)); }));
    method("initChartBoost", none([](const Args&) {}));
    method("chartBoostShowMoreApps", none([](const Args&) {}));
    method("getFilePath", [this](const Args& a) { return Value(getFilePath(textArg(a, 0))); });
    method("getConfigVariable", [this](const Args& a) { return getConfigVariable(textArg(a, 0)); });
    method("isPackageInstalled", [this](const Args& a) { return Value(isPackageInstalled(textArg(a, 0))); });
    method("addFakePackageId", none([this](const Args& a) { addFakePackageId(textArg(a, 0)); }));
    method("shareImage",
           none([this](const Args& a) { shareImage(valueArg(a, 0), textArg(a, 1), textArg(a, 2)); }));
    method("shareText", none([this](const Args& a) { shareText(textArg(a, 0), textArg(a, 1)); }));
    method("scheduleLocalNotification", none([this](const Args& a) {
               scheduleLocalNotification(numberArg(a, 0), textArg(a, 1), textArg(a, 2));
           }));
    method("reportGameState", none([this](const Args& a) { reportGameState(textArg(a, 0)); }));
    method("onOpenAppPurchasePage", none([this](const Args& a) { onOpenAppPurchasePage(textArg(a, 0)); }));
    method("initPocketChange", none([](const Args&) {}));
    method("showRewardScreen", none([](const Args&) {}));
    method("showShopScreen", none([](const Args&) {}));
    method("showMorePocketChangeGames", none([this](const Args&) { showMorePocketChangeGames(); }));

    method("coinsInit", none([this](const Args& a) { coinsInit(textArg(a, 0), intArg(a, 1)); }));
    method("coinsGetLoggedIn", [](const Args&) { return Value(apis::QXCoinsAPI::loggedIn()); });
    method("coinsGetUsername", [](const Args&) {
        return Value(apis::QXCoinsAPI::loggedIn() ? apis::QXCoinsAPI::username() : std::string("Guest"));
    });
    method("coinsGrant", none([](const Args& a) {
               apis::QXCoinsAPI::grantCurrency(textArg(a, 0), intArg(a, 1), textArg(a, 2), textArg(a, 3),
                                               apis::ModuleCallbacks::hold(valueArg(a, 4)),
                                               apis::ModuleCallbacks::hold(valueArg(a, 5)));
           }));
    method("coinsSpend", none([](const Args& a) {
               apis::QXCoinsAPI::spendCurrency(textArg(a, 0), intArg(a, 1), textArg(a, 2), textArg(a, 3),
                                               apis::ModuleCallbacks::hold(valueArg(a, 4)),
                                               apis::ModuleCallbacks::hold(valueArg(a, 5)));
           }));
    method("gamedataSubscribeEmail", none([](const Args& a) {
               apis::QXGameDataAPI::subscribe(textArg(a, 0), textArg(a, 1), callbackOf(valueArg(a, 2)),
                                              callbackOf(valueArg(a, 3)));
           }));
    method("gamedataLogStat", none([](const Args& a) {
               apis::QXGameDataAPI::logStat(static_cast<int>(intArg(a, 0)), textArg(a, 1), callbackOf(valueArg(a, 2)),
                                            callbackOf(valueArg(a, 3)));
           }));

    // The rewarded-video calls pass straight to the rewarded-video manager.
    auto reward = [this](const char* name, std::function<Value(IRewardAdManager&, const Args&)> call) {
        std::string service = name;
        method(service, [this, service, call](const Args& a) -> Value {
            HostDebug::textDebug("GameWrapper:" + service);
            return QXGameWrapper::rewardAdManager ? call(*QXGameWrapper::rewardAdManager, a) : Value();
        });
    };
    reward("isRewardedVideoAvailable", [](IRewardAdManager& m, const Args& a) {
        return Value(m.isRewardedVideoAvailable(textArg(a, 0, "replace"), textArg(a, 1, "replace"),
                                                textArg(a, 2, "replace"), textArg(a, 3, "replace")));
    });
    reward("isRewardedVideoAvailableFiltered", [](IRewardAdManager& m, const Args& a) {
        return Value(m.isRewardedVideoAvailableFiltered(textArg(a, 0), valueArg(a, 1)));
    });
    reward("requestRewardedVideo", [](IRewardAdManager& m, const Args&) {
        m.requestRewardedVideo();
        return Value();
    });
    reward("requestRewardedVideoFiltered", [](IRewardAdManager& m, const Args& a) {
        m.requestRewardedVideoFiltered(textArg(a, 0), valueArg(a, 1));
        return Value();
    });
    reward("supplyRewardUI", [](IRewardAdManager& m, const Args& a) {
        m.supplyRewardUI(valueArg(a, 0));
        return Value();
    });
    reward("customOptIn", [](IRewardAdManager& m, const Args& a) {
        m.customOptIn(boolArg(a, 0));
        return Value();
    });
    reward("customOptInFiltered", [](IRewardAdManager& m, const Args& a) {
        m.customOptInFiltered(boolArg(a, 0), valueArg(a, 1));
        return Value();
    });
    reward("listenForCurrencyEvent", [](IRewardAdManager& m, const Args& a) {
        m.listenForCurrencyEvent(valueArg(a, 0));
        return Value();
    });
    reward("showCurrencyOffer", [](IRewardAdManager& m, const Args&) {
        m.showCurrencyOffer();
        return Value();
    });
    reward("changeMediabrixZone", [](IRewardAdManager& m, const Args& a) {
        m.changeMediabrixZone(textArg(a, 0), textArg(a, 1), textArg(a, 2), boolArg(a, 3), textArg(a, 4));
        return Value();
    });

    method("logEvent", none([](const Args& a) {
               std::string name = textArg(a, 0);
               HostDebug::textDebug("GameWrapper::logEvent:: " + name);
               tracking::TrackingManager::trackCustomEventWithParams(name, valueArg(a, 1));
           }));
    method("onDSOReady", none([this](const Args&) { onDSOReady(); }));
    method("onDSOFailed", none([this](const Args&) { onDSOFailed(); }));
    registerBridgeOperations();
}

// The bridge's own operations answer by name as the services do. Only a
// module file of the application folder can ever be loaded (LocalLoader),
// and a module unloaded from inside its own call goes once the call returns.
void WrapperAPI::registerBridgeOperations() {
    method("loadGame", [this](const Args& a) {
        if (!bridge_.loadGame) throw std::runtime_error("no module bridge");
        bridge_.loadGame(textArg(a, 0));
        return Value();
    });
    method("shutdownGame", [this](const Args&) {
        if (bridge_.shutdownGame) bridge_.shutdownGame();
        return Value();
    });
    method("notifyGame", [this](const Args& a) {
        if (bridge_.notifyGame) bridge_.notifyGame(textArg(a, 0));
        return Value();
    });
    method("sendPlatformToGame", [this](const Args&) {
        if (!bridge_.sendPlatformToGame) throw std::runtime_error("apiProxy is null");
        bridge_.sendPlatformToGame();
        return Value();
    });
}

}  // namespace qxgamewrapper
