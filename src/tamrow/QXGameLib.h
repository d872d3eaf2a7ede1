#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace platform::runtime {
class DisplayObject;
}

namespace tamrow {

// The title's adapter to the host: every host call of a title goes through
// it, to the launcher that loaded the title.
class QXGameLib {
public:
    static constexpr int32_t PUBLISHER_NONE = 0;
    static constexpr int32_t PUBLISHER_QXFHOUSE = 1;
    static constexpr int32_t PUBLISHER_QXFHOUSE_NO_ADS = 2;
    static constexpr int32_t PUBLISHER_QXFHOUSE_FULL_ADS = 3;
    static constexpr int32_t PUBLISHER_WEBPLAYER = 4;

    static inline const std::string GAMESTATE_MAIN_MENU = "main_menu";
    static inline const std::string GAMESTATE_LEVEL_SELECT = "level_select";
    static inline const std::string GAMESTATE_PLAYING = "playing";
    static inline const std::string GAMESTATE_LEVEL_END = "level_end";
    static inline const std::string GAMESTATE_GAME_END = "game_end";

    // The publisher mode, set from the settings at start-up.
    static int32_t Publisher;

    // Takes the title's document object and, when it has a grandparent, that
    // grandparent as the launcher. Taken once, never updated.
    static void GetMain(const std::shared_ptr<platform::runtime::DisplayObject>& main);
    static void ReportGameState(const std::string& state);
    static void ShowMoreGames();
    // Asks the host for a full-screen advert at the placement (full-ads
    // mode only).
    static void Show3rdPartyAd(const std::string& placement = "");
    // Asks the launcher to quit; with no launcher to ask, ends the application.
    static void RequestQuit();

    // Whether a launcher was recorded and still exists.
    static bool hasLauncher();
    // Forgets the document and the launcher (the module is being unloaded).
    static void reset();

    QXGameLib() = delete;

private:
    static bool hostMode();
    // Calls the launcher's relay method by name; false when there is none.
    static bool relay(const std::string& method, const std::vector<platform::runtime::Value>& args = {});
};

}  // namespace tamrow
