/*
 * Routes the title's requests to its host and the host's events back to the title. Public calls
 * check the publisher mode, then use launcherRoute() to choose between relay(), which calls the
 * launcher by method name, and direct(), which wraps a call on the title's own game API. GetMain
 * decides the route and must run before it is asked for. On the direct route InitLib starts a
 * handshake that ends in onContainerReady, which raises the flag Main polls and registers the
 * pause, resume and quit handlers. All state is static and shared by the whole module until
 * reset().
 */
#include "tamrow/QXGameLib.h"

#include <exception>

#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TextField.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/DisplayObject.h"
#include "platform/runtime/DisplayObjectContainer.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Trace.h"
#include "qxgameapi/ConfigAPI.h"
#include "qxgameapi/QXGameAPI.h"
#include "qxgameapi/events/QXGameEvent.h"
#include "tamrow/Main.h"
#include "title/ads/AdsClass.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/match3/Match3MiniGame.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"

namespace tamrow {

namespace {

using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::Value;
using qxgameapi::QXGameAPI;
using qxgameapi::events::QXGameEvent;

// Weak, so the title does not keep the launcher alive; each relay checks that it still exists.
std::weak_ptr<platform::runtime::Dynamic> gWrapperMain;
bool gMainTaken = false;
bool gLoadedByHost = false;
bool gInitLibDone = false;
bool gMoreGamesListening = false;

// Identities of the adapter's listeners on the game API.
struct Listeners {
    EventListener containerReady, pausing, resumed, quitting, moreGamesShowing, moreGamesDismissed;
};
// Kept between calls so that reset() can reach the same listener objects that were registered.
Listeners& listeners() {
    static Listeners l;
    return l;
}

void trace(const std::string& line) { platform::runtime::Trace::write("QXGameLib: " + line); }

// Gives null for a missing or disposed engine, so the quit path does not dispose twice.
platform::gpu2d::Engine* liveEngine(fenlow::Global* global) {
    if (!global || !global->_gpuDisplay || global->_gpuDisplay->isDisposed()) return nullptr;
    return global->_gpuDisplay.get();
}

}  // namespace

// Reads as mode 0 until Main::init sets it, so earlier calls behave as if there were no host.
int32_t QXGameLib::Publisher = QXGameLib::PUBLISHER_NONE;
std::string QXGameLib::packageName;
bool QXGameLib::GameIsReady = false;
bool QXGameLib::MoreGamesShowing = false;
bool QXGameLib::ShowingAd = false;
fenlow::Global* QXGameLib::_global = nullptr;

bool QXGameLib::hostMode() { return Publisher >= PUBLISHER_QXFHOUSE && Publisher <= PUBLISHER_QXFHOUSE_FULL_ADS; }

// Stays true even when the launcher is gone: relays then find no target and the call is dropped,
// with no switch to the direct API.
bool QXGameLib::launcherRoute() { return title::TGlobalClass::IsDadarGame && !gLoadedByHost; }

void QXGameLib::GetMain(const std::shared_ptr<platform::runtime::DisplayObject>& root) {
    if (gMainTaken || !root) return;
    // Set before the parents are checked, so a root without a grandparent uses up the single
    // attempt. gLoadedByHost then stays false and the launcher route is kept, without a target.
    gMainTaken = true;
    platform::runtime::DisplayObjectContainer* parent = root->parent();
    platform::runtime::DisplayObjectContainer* grandparent = parent ? parent->parent() : nullptr;
    if (!grandparent) return;
    // The launcher answers its relay methods by name.
    gWrapperMain = std::dynamic_pointer_cast<platform::runtime::Dynamic>(grandparent->weak_from_this().lock());
    // A grandparent that answers nothing is the host's stage around the
    // host's own loader: the host (its multi-mode picker) loaded the title.
    gLoadedByHost = gWrapperMain.expired();
}

bool QXGameLib::hasLauncher() { return !gWrapperMain.expired(); }

// Clearing the two "done" flags is what lets GetMain and InitLib work again. The title global is
// only forgotten here, not destroyed.
void QXGameLib::reset() {
    gWrapperMain.reset();
    gMainTaken = false;
    gLoadedByHost = false;
    gInitLibDone = false;
    gMoreGamesListening = false;
    Listeners& l = listeners();
    for (EventListener* e : {&l.containerReady, &l.pausing, &l.resumed, &l.quitting, &l.moreGamesShowing,
                             &l.moreGamesDismissed})
        e->reset();
    l = Listeners{};
    packageName.clear();
    GameIsReady = false;
    MoreGamesShowing = false;
    ShowingAd = false;
    _global = nullptr;
}

// The return value says whether a launcher existed, not whether the call worked. After a throw it
// is still true and *result keeps what the caller put there, so callers start from an empty Value.
bool QXGameLib::relay(const std::string& method, const std::vector<Value>& args, Value* result) {
    // Holds the launcher for the length of the call, even if its other owners let go meanwhile.
    auto target = gWrapperMain.lock();
    if (!target) return false;
    try {
        Value answer = target->call(method, args);
        if (result) *result = answer;
    } catch (const std::exception& e) {
        trace("the launcher's " + method + " failed: " + e.what());
    }
    return true;
}

// Catches what derives from std::exception; anything else passes through. The caller is not told
// of a failure, so results must be preset before the call.
template <typename Fn>
void QXGameLib::direct(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        trace(std::string(what) + " failed: " + e.what());
    }
}

// --- stand-alone handshake ---

void QXGameLib::InitLib(platform::runtime::Stage* stage, const std::string& package) {
    // A second call is ignored, even with another package name.
    if (gInitLibDone) return;
    gInitLibDone = true;
    packageName = package;
    _global = &fenlow::Global::getInstance();
    // The package and the global are recorded in any mode, but only modes 1 to 3 create the API.
    if (!hostMode()) return;
    direct("InitLib", [&] {
        auto api = QXGameAPI::create(stage, package);
        listeners().containerReady = EventListener([](Event&) { onContainerReady(); });
        // Registered before gameReady(), so a container-ready event sent during that call is not
        // missed.
        api->EventDispatcher::addEventListener(QXGameEvent::CONTAINER_READY, listeners().containerReady);
        QXGameAPI::gameReady();
    });
}

void QXGameLib::onContainerReady() {
    if (!hostMode()) return;
    const title::TitleProfile& profile = title::TitleProfile::current();
    if (profile.hostLogsApiReady) Log("API ready");
    // Main checks this on its next frame, by which time the handlers and button switches below are
    // in place.
    GameIsReady = true;
    Listeners& l = listeners();
    l.pausing = EventListener([](Event&) { onGamePausing(); });
    l.resumed = EventListener([](Event&) { onGameResumed(); });
    l.quitting = EventListener([](Event&) { onGameQuitting(); });
    direct("listening to the host", [&] {
        QXGameAPI::addEventListener(QXGameEvent::GAME_PAUSING, l.pausing);
        QXGameAPI::addEventListener(QXGameEvent::GAME_RESUMED, l.resumed);
        QXGameAPI::addEventListener(QXGameEvent::GAME_QUITTING, l.quitting);
    });
    // Copies the host's switches here because TransferQXSettings, the launcher's way of setting
    // them, is not used on this route.
    if (profile.hostCopiesSwitchesOnReady && QXGameAPI::config) {
        title::TGlobalClass::EnableLeaderboardBtn = QXGameAPI::config->showLeaderboardButtons;
        title::TGlobalClass::EnableMoregamesBtn = QXGameAPI::config->showMoreGamesButtons;
        title::TGlobalClass::EnableQuitBtn = QXGameAPI::config->showQuitButtons;
    }
}

void QXGameLib::onGamePausing() {
    // The fade holds still while paused, as under the launcher.
    Main::pauseTitle(_global, title::TitleProfile::current().hostStopsEngineOnPause);
}

void QXGameLib::onGameResumed() {
    // Reads the same profile switch as the pause, so the engine is started again only where the
    // pause stopped it.
    Main::resumeTitle(_global, title::TitleProfile::current().hostStopsEngineOnPause);
}

void QXGameLib::onGameQuitting() {
    // The document's own quit does the same (silence, dispose the engine,
    // end the title global) and also takes its listeners off the stage.
    if (Main* main = Main::current()) {
        main->onGameQuitting();
        // The document has destroyed the global this pointed to, so a later host event must find
        // null.
        _global = nullptr;
        return;
    }
    // Fallback when no document is left: silence, then the engine, then the global that holds it.
    fenlow::Global* global = _global;
    if (!global) return;
    global->SetMute(true, false);
    if (auto* engine = liveEngine(global)) engine->dispose();
    _global = nullptr;
    fenlow::Global::destroyInstance();
}

void QXGameLib::onMoreGamesDismissed() {
    // Sound returns only when Mute() reads false, the same test resumeTitle makes.
    if (_global && !_global->Mute()) _global->SetMute(false, false);
    MoreGamesShowing = false;
}

// --- public calls ---

void QXGameLib::ShowMoreGames() {
    if (!hostMode()) return;
    if (launcherRoute()) {
        relay("ShowMoreGames", {});
        return;
    }
    // A repeated request is dropped until the dismissed event clears the flag. The launcher route
    // returns earlier and never sets it.
    if (MoreGamesShowing) return;
    MoreGamesShowing = true;
    direct("ShowMoreGames", [] {
        QXGameAPI::showMoreGames();
        // The listeners are registered on the first visit only; later visits reuse them.
        if (gMoreGamesListening) return;
        Listeners& l = listeners();
        l.moreGamesShowing = EventListener([](Event&) {});
        l.moreGamesDismissed = EventListener([](Event&) { onMoreGamesDismissed(); });
        QXGameAPI::addEventListener(QXGameEvent::MORE_GAMES_SHOWING, l.moreGamesShowing);
        QXGameAPI::addEventListener(QXGameEvent::MORE_GAMES_DISMISSED, l.moreGamesDismissed);
        gMoreGamesListening = true;
    });
}

void QXGameLib::RequestQuit() {
    if (hostMode()) {
        if (!launcherRoute()) {
            direct("RequestQuit", [] { QXGameAPI::requestQuit(); });
            return;
        }
        // A launcher that throws still counts as asked, so the application is closed here only
        // when there is no launcher at all.
        if (relay("RequestQuit", {})) return;
        // No launcher to ask (the title runs alone): it leaves by itself.
    }
    if (auto* app = platform::runtime::Application::instance()) app->quit();
}

void QXGameLib::ShowAd(double x, double y) {
    if (!hostMode()) return;
    if (launcherRoute()) {
        // With nobody to show the advert the flag stays false, and a later RemoveAd has nothing to
        // send.
        if (!hasLauncher()) return;
        ShowingAd = true;
        relay("ShowAd", {x, y});
        return;
    }
    ShowingAd = true;
    direct("ShowAd", [&] { QXGameAPI::showAd(x, y); });
}

void QXGameLib::RemoveAd() {
    if (!hostMode() || !ShowingAd) return;
    // Cleared before the call, so two removals in a row send one request.
    ShowingAd = false;
    if (launcherRoute())
        relay("RemoveAd", {});
    else
        direct("RemoveAd", [] { QXGameAPI::removeAd(); });
}

// Mode 0 shows the title's own interstitial if the profile allows it, mode 3 asks the host, and
// modes 1, 2 and 4 do nothing.
void QXGameLib::Show3rdPartyAd(const std::string& location) {
    if (Publisher == PUBLISHER_NONE) {
        if (title::TitleProfile::current().levelInterstitial) title::AdsClass::showInterstitialAds();
        return;
    }
    if (Publisher != PUBLISHER_QXFHOUSE_FULL_ADS) return;
    if (launcherRoute())
        relay("Show3rdPartyAd", {location});
    else
        direct("Show3rdPartyAd", [&] { QXGameAPI::show3rdPartyAd(location); });
}

void QXGameLib::ShowPocketChangeShop() {
    if (Publisher != PUBLISHER_QXFHOUSE_FULL_ADS) return;
    // The relay name differs from this method's name. It is matched as text at run time, so a
    // rename here would not be caught by the compiler.
    if (launcherRoute())
        relay("ShowShopScreen", {});
    else
        direct("ShowPocketChangeShop", [] { QXGameAPI::showShopScreen(); });
}

void QXGameLib::ShowMorePocketChangeGames() {
    if (Publisher != PUBLISHER_QXFHOUSE_FULL_ADS) return;
    if (launcherRoute())
        relay("ShowMorePocketChangeGames", {});
    else
        direct("ShowMorePocketChangeGames", [] { QXGameAPI::showMorePocketChangeGames(); });
}

void QXGameLib::ShowPocketChangeReward() {
    if (Publisher != PUBLISHER_QXFHOUSE_FULL_ADS) return;
    // Again the launcher's own name, "ShowRewardScreen", and not this method's.
    if (launcherRoute())
        relay("ShowRewardScreen", {});
    else
        direct("ShowPocketChangeReward", [] { QXGameAPI::showRewardScreen(); });
}

void QXGameLib::OpenAppPurchasePage(const std::string& package) {
    if (!hostMode()) return;
    if (launcherRoute())
        relay("OpenAppPurchasePage", {package});
    else
        direct("OpenAppPurchasePage", [&] { QXGameAPI::openAppPurchasePage(package); });
    // Logged whether or not the page opened, since both routes swallow failures.
    if (title::TitleProfile::current().hostLogsPurchasePage) Log("Open App Purchase Page ... " + package);
}

void QXGameLib::Log(const std::string& text) {
    if (!hostMode()) return;
    // The launcher's method is spelled "log" in lower case, unlike the other relay names.
    if (launcherRoute())
        relay("log", {text});
    else
        direct("Log", [&] { QXGameAPI::log(text); });
}

void QXGameLib::ReportGameState(const std::string& state) {
    if (!hostMode()) return;
    if (launcherRoute())
        relay("ReportGameState", {state});
    else
        direct("ReportGameState", [&] { QXGameAPI::reportGameState(state); });
    // Adds a second message after the report: for the state "playing" the host also gets the line
    // "Report game state: playing".
    if (title::TitleProfile::current().hostLogsGameState) Log("Report game state: " + state);
}

void QXGameLib::SubmitScore(const std::string& board, int32_t score, const std::string& note) {
    if (!hostMode()) return;
    // The launcher gets its arguments by position, so this order has to stay board, score, note.
    if (launcherRoute())
        relay("SubmitScore", {board, score, note});
    else
        direct("SubmitScore", [&] { QXGameAPI::submitScore(board, score, note); });
}

void QXGameLib::DisplayScoreboard(const std::string& board) {
    if (!hostMode()) return;
    if (launcherRoute())
        relay("DisplayScoreboard", {board});
    else
        direct("DisplayScoreboard", [&] { QXGameAPI::displayScoreboard(board); });
}

bool QXGameLib::IsPackageInstalled(const std::string& package) {
    if (!hostMode()) return false;
    // The answer when the check throws or there is no launcher: a failed lookup reads as not
    // installed.
    bool installed = false;
    if (launcherRoute()) {
        Value answer;
        if (relay("IsPackageInstalled", {package}, &answer)) installed = answer.toBool(false);
    } else {
        direct("IsPackageInstalled", [&] { installed = QXGameAPI::isPackageInstalled(package); });
    }
    return installed;
}

std::string QXGameLib::GetPlatform() {
    // No mode check here: off the launcher route the API's platform text is returned as it stands,
    // even in modes 0 and 4.
    if (!launcherRoute()) return QXGameAPI::platform;
    Value answer;
    // A missing launcher and a null answer, which is also what a throwing relay leaves behind,
    // both give an empty string.
    if (!relay("GetPlatform", {}, &answer) || answer.isNull()) return "";
    return answer.toText();
}

// A grant outside modes 1 to 3, or one that fails, is not kept for a later try.
void QXGameLib::GrantAchievement(const std::string& id) {
    if (!hostMode()) return;
    if (launcherRoute())
        relay("GrantAchievement", {id});
    else
        direct("GrantAchievement", [&] { QXGameAPI::grantAchievement(id); });
}

}  // namespace tamrow
