#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace fenlow {
class Global;
}
namespace platform::runtime {
class DisplayObject;
class Stage;
}  // namespace platform::runtime

namespace tamrow {

// The title's only road to the host. Every call is gated by the publisher
// mode and then goes either to the launcher that loaded the title (its relay
// methods, called by name) or, when the host loads the title directly, to
// the title's own game API. Nothing here throws or reports: a call the mode
// does not allow is dropped.
class QXGameLib {
public:
    static constexpr int32_t PUBLISHER_NONE = 0;
    static constexpr int32_t PUBLISHER_QXFHOUSE = 1;
    static constexpr int32_t PUBLISHER_QXFHOUSE_NO_ADS = 2;
    static constexpr int32_t PUBLISHER_QXFHOUSE_FULL_ADS = 3;
    static constexpr int32_t PUBLISHER_WEB = 4;

    static inline const std::string GAMESTATE_MAIN_MENU = "main_menu";
    static inline const std::string GAMESTATE_LEVEL_SELECT = "level_select";
    static inline const std::string GAMESTATE_PLAYING = "playing";
    static inline const std::string GAMESTATE_LEVEL_END = "level_end";
    static inline const std::string GAMESTATE_GAME_END = "game_end";

    // The publisher mode, set once from the settings at start-up.
    static int32_t Publisher;
    // The package id given to InitLib (stand-alone route).
    static std::string packageName;
    // Stand-alone route: the host's hand-over and the title's gameReady have
    // both happened.
    static bool GameIsReady;
    // Stand-alone route: the more-games page was asked for and not dismissed.
    static bool MoreGamesShowing;
    // An in-game advert box was asked for and not yet removed.
    static bool ShowingAd;

    // Launcher route: when the root's parent has a parent, that grandparent
    // (the launcher's document, inside whose loader the title starts) becomes
    // the relay target. Taken once and kept.
    static void GetMain(const std::shared_ptr<platform::runtime::DisplayObject>& root);
    // Stand-alone route: creates the title's game API and runs the handshake.
    static void InitLib(platform::runtime::Stage* stage, const std::string& package);

    static void ShowMoreGames();
    // Without a host (modes 0 and 4, or no launcher to ask) the application
    // exits at once.
    static void RequestQuit();
    // (x, y): top-left corner of the 300 x 250 advert slot on the canvas.
    static void ShowAd(double x, double y);
    static void RemoveAd();
    static void Show3rdPartyAd(const std::string& location = "");
    static void ShowPocketChangeShop();
    static void ShowMorePocketChangeGames();
    static void ShowPocketChangeReward();
    static void OpenAppPurchasePage(const std::string& package = "");
    static void Log(const std::string& text = "");
    static void ReportGameState(const std::string& state = "");
    static void SubmitScore(const std::string& board, int32_t score, const std::string& note = "");
    static void DisplayScoreboard(const std::string& board);
    // False outside the host modes and when nobody answers.
    static bool IsPackageInstalled(const std::string& package);
    // Empty when no host can be asked.
    static std::string GetPlatform();
    static void GrantAchievement(const std::string& id);

    // Whether a relay target was taken and still exists.
    static bool hasLauncher();
    // The launcher route: the title runs under the launcher (IsDadarGame),
    // unless GetMain found the host's own loader around it, with no launcher
    // to relay to; then the title's own game API is its road to the host.
    static bool launcherRoute();
    // Back to the state of a freshly loaded module (the module is being
    // unloaded, or a test starts over). Publisher is left alone.
    static void reset();

    QXGameLib() = delete;

private:
    static bool hostMode();
    // Calls the launcher's relay method by name. False when there is no
    // relay target; a relay that throws is traced and counts as sent.
    static bool relay(const std::string& method, const std::vector<platform::runtime::Value>& args,
                      platform::runtime::Value* result = nullptr);
    // Runs one call of the title's own game API; what it throws is traced.
    template <typename Fn>
    static void direct(const char* what, Fn&& fn);

    static void onContainerReady();
    static void onGamePausing();
    static void onGameResumed();
    static void onGameQuitting();
    static void onMoreGamesDismissed();

    static fenlow::Global* _global;
};

}  // namespace tamrow
