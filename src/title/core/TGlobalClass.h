#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

namespace title {

class TProductCheck;
class TWindowDisplay;

// Item indices (positions of items in a scene file). A null list is "no
// list", which differs from an empty one. Lists are shared, not copied: the
// game state, the player record and the save slots hand the same list objects
// to each other.
using IntList = std::shared_ptr<std::vector<int32_t>>;
// One item list per scene pack.
using IntListList = std::shared_ptr<std::vector<IntList>>;

// The static game state of a title and the rules that turn it into numbers.
class TGlobalClass {
public:
    static bool arcadeMode;
    static int32_t gameMode;
    static int32_t HOMode;
    static int32_t gameDifficulty;
    static int32_t maxItems;
    static bool newGame;
    static bool loadGame;
    static int32_t difficultyMultiplier;

    static bool classicJustUnlocked;
    static bool memoryJustUnlocked;
    static bool survivalJustUnlocked;
    static bool memoryFlashJustUnlocked;

    static bool MusicSlowPlaying;
    static int32_t MusicSlowIdx;
    static bool relaxModeOn;

    static std::shared_ptr<TProductCheck> productCheck;
    static std::shared_ptr<pugi::xml_document> LanguageXMLList;

    static bool IsDadarGame;
    static int32_t MAX_LEVEL_ARCADE;
    static int32_t MAX_LEVEL_EXTRAS;

    static IntListList unusedItemAr;
    static IntList unusedItemArClassic;

    static bool EnableLeaderboardBtn;
    static bool EnableMoregamesBtn;
    static bool EnableQuitBtn;
    static bool FirstRun;
    // The title's one window layer, made by the root sprite.
    static std::shared_ptr<TWindowDisplay> _windowDisplay;

    static inline const std::string GAMESTATE_MAIN_MENU = "main_menu";
    static inline const std::string GAMESTATE_LEVEL_SELECT = "level_select";
    static inline const std::string GAMESTATE_PLAYING = "playing";
    static inline const std::string GAMESTATE_LEVEL_END = "level_end";
    static inline const std::string GAMESTATE_GAME_END = "game_end";

    // The rules read the level screen's arcade level and bonus flag through
    // these; Global points them at its gameScreen. Unset, they read 0 / false.
    static std::function<int32_t()> readCurrentLevelArcade;
    static std::function<bool()> readBonusLevel;

    // Puts every field at its start value for the selected title (the module
    // entry calls it once, after choosing the title).
    static void initForTitle();

    static void setMaxItems();
    static int32_t getGameDuration();
    static double getHintRecoverTime();
    static int32_t getDifficultyMultiplier();
    static int32_t getAllowedMissClick();
    static std::string getGameModeName();
    static int32_t getGameMode(const std::string& letter);
    static int32_t getHOMode(const std::string& letter);
    // Passes a game state to the host adapter unchanged (the titles that
    // route their host calls through here).
    static void ReportGameState(const std::string& state);
    // The host's more-games page and the quit request, as the screens ask.
    static void ShowMoreGames();
    static void QuitGame();
    static int32_t RandomRange(int32_t min, int32_t max);
    static std::string addCommas(double n);

    TGlobalClass() = delete;
};

}  // namespace title
