/*
 * Carries out the host's side of module commands, such as adverts, leaderboards, pausing and
 * logging. onGameApiEvent() wraps react(), which compares the command's name with the known ones
 * and calls the services or the bridge. The bridge arrives later through attach(); until then its
 * callbacks are empty, so log lines and game messages are dropped and the module origin counts as
 * 0, 0. Optional services are tested before use, so a command whose service is absent does little
 * more than log.
 */
#include "qxgamewrapper/GameApiEventHandler.h"

#include <cmath>
#include <exception>

#include "platform/runtime/Trace.h"
#include "apis/QXGameDataAPI.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/adservices/IRewardAdManager.h"
#include "qxgamewrapper/gameservices/IGameServicesAPI.h"
#include "qxgamewrapper/WrapperAPI.h"

namespace qxgamewrapper {

namespace {

// A missing argument reads as empty text, so a module may send fewer arguments than a command
// takes.
std::string textArg(const std::vector<platform::runtime::Value>& a, size_t i) {
    return a.size() > i ? a[i].toText() : std::string();
}

// The module loader sits at whole stage pixels: halves go up.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

}  // namespace

// Only a reference is kept, so the services must outlive this handler.
GameApiEventHandler::GameApiEventHandler(WrapperAPI& services) : services_(services) {}

void GameApiEventHandler::attach(Bridge bridge) { bridge_ = std::move(bridge); }

void GameApiEventHandler::log(const std::string& text, int level) const {
    if (bridge_.log) bridge_.log(text, level);
}

void GameApiEventHandler::onGameApiEvent(const std::string& command, const std::string& gameId,
                                         const std::vector<Value>& args) {
    // A failing host reaction must not keep the command from the controller
    // (a quit still quits).
    try {
        react(command, gameId, args);
    } catch (const std::exception& e) {
        // Level 2 makes the failure stand out from the ordinary lines, which use level 0.
        log("host reaction to " + command + " failed: " + e.what(), 2);
        HostDebug::textDebug("host reaction to " + command + " failed: " + e.what());
    }
}

void GameApiEventHandler::apiLog(const std::string& text) {
    HostDebug::textDebug("Log From API:" + text);
    log("API log:" + text);
}

void GameApiEventHandler::customCommand(const std::string& text) {
    platform::runtime::Trace::write("Custom Command:" + text);
    apiLog("Custom Command:" + text);
    // Text other than these two commands is only logged.
    if (text == "show3rdpartyad")
        services_.showAdvertisement("gameEndScreen");
    else if (text == "incrementRateBox" && services_.rateBoxEvent)
        services_.rateBoxEvent();
}

void GameApiEventHandler::showInGameAd(double x, double y) {
    auto origin = bridge_.moduleOrigin ? bridge_.moduleOrigin() : std::pair<double, double>{0, 0};
    // Module coordinates become stage coordinates.
    bool withFullScreenAd = QXGameWrapper::instance && QXGameWrapper::instance->show3rdPartyWithInternal;
    // The module's part is cut toward zero and the loader's part is rounded: x = 10.7 with an
    // origin of 100.5 gives 10 + 101 = 111.
    services_.inGameAd().show(std::trunc(x) + roundHalfUp(origin.first), std::trunc(y) + roundHalfUp(origin.second),
                              withFullScreenAd);
}

void GameApiEventHandler::pauseGame(bool pausing) {
    // The timer callback receives true when the game resumes and false when it pauses, the reverse
    // of the parameter. It needs the "lts" setting to be present.
    if (qxgamewrapper::ALSettings::isPresent("lts") && services_.lootsieTimer) services_.lootsieTimer(!pausing);
    // The module is told before the reward adverts are paused or resumed.
    if (bridge_.notifyGame) bridge_.notifyGame(pausing ? "qxwGamePausing" : "qxwGameResumed");
    if (auto manager = QXGameWrapper::rewardAdManager) {
        if (pausing)
            manager->pause();
        else
            manager->resume();
    }
}

// Names are compared exactly, including case. An exception from a branch ends in onGameApiEvent(),
// so steps after the failing one in that branch are skipped.
void GameApiEventHandler::react(const std::string& command, const std::string& gameId,
                                const std::vector<Value>& args) {
    if (command == "customCommand") {
        customCommand(textArg(args, 0));
    } else if (command == "qxLog") {
        apiLog(textArg(args, 0));
    } else if (command == "qxChangeProfile") {
        log("onChangeProfile function");
    } else if (command == "qxShowLeaderBoard") {
        std::string name = textArg(args, 0);
        log("Show leaderboard command received for stat: " + name);
        // Without a game service the request leaves just the log line above.
        if (services_.gameServicesAPI) services_.gameServicesAPI->displayScoreboard(name);
    } else if (command == "openAppPurchasePage") {
        std::string name = textArg(args, 0);
        log(name);
        services_.onOpenAppPurchasePage(name);
    } else if (command == "qxShowAd") {
        // Missing coordinates count as 0, which puts the advert at the module's own origin.
        showInGameAd(args.size() > 0 ? args[0].toNumber() : 0, args.size() > 1 ? args[1].toNumber() : 0);
    } else if (command == "qxRemoveAd") {
        services_.inGameAd().shutdown();
    } else if (command == "qxShowNextAd") {
        services_.inGameAd().showNext();
    } else if (command == "qxReceiveStat") {
        // The stat is only logged. The type is the fourth argument, and the third is not read; a
        // missing value shows as 0.
        log("Stat Received, Name:" + textArg(args, 0) + " value:" +
            std::to_string(args.size() > 1 ? args[1].toInt() : 0) + " statType:" + textArg(args, 3));
    } else if (command == "qxRequestPauseGame") {
        pauseGame(true);
    } else if (command == "qxRequestResumeGame") {
        pauseGame(false);
    } else if (command == "qxGameReady") {
        // The game's id is used by this command alone.
        apis::QXGameDataAPI::dadarGameLoaded(gameId);
    } else if (command == "qxRequestQuitGame") {
        // Only the game data is unloaded here; the quit itself is left to the controller, which
        // gets the command afterwards.
        apis::QXGameDataAPI::unloadDadarGame();
        log("Game Quit.");
    }
    // Every other command ("qxRequestShowMoreGames", "qxSetFrameRate",
    // "qxSetStageQuality" among them) is the controller's alone.
}

}  // namespace qxgamewrapper
