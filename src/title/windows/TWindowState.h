/*
 * Gives the comparisons and switches of the window layer one fixed number per window.
 * TWindowDisplay keeps the number of the window shown last in activeState;
 * TitleScreenWindows::show picks what to draw by such a number, and act and chooseSlot read
 * activeState to decide what a press means.
 */
#pragma once

#include <cstdint>

namespace title {

// Window ids, the same in every title. A screen opens a window by its id
// through the window layer's showWindow; 54 to 58 and 63 to 69 are unused.
// The help and mini-game ids are signed, the others unsigned; all compare
// as plain integers.
class TWindowState {
public:
    // Ids start at 1, which leaves 0 free to mean no window: activeState starts at 0, and
    // pendingNotice returns 0 when there is nothing to announce.
    static constexpr uint32_t EXIT_WINDOW = 1;
    static constexpr uint32_t CHANGE_PLAYER = 2;
    static constexpr uint32_t SHOWARCADE_NO_SAVE = 3;
    static constexpr uint32_t SHOWARCADE_SAVED = 4;
    static constexpr uint32_t CLASSIC_PLAY = 5;
    // TitleScreenWindows::show accepts the four _LOCKED ids and SHOW_MINIGAME but draws nothing
    // for them.
    static constexpr uint32_t CLASSIC_LOCKED = 6;
    static constexpr uint32_t CLASSIC_NEWGAME = 7;
    static constexpr uint32_t MEMORY_PLAY = 8;
    static constexpr uint32_t MEMORY_LOCKED = 9;
    static constexpr uint32_t MEMORY_NEWGAME = 10;
    static constexpr uint32_t SURVIVAL_PLAY = 11;
    static constexpr uint32_t SURVIVAL_LOCKED = 12;
    static constexpr uint32_t SURVIVAL_NEWGAME = 13;
    static constexpr uint32_t SHOW_MINIGAME = 14;
    // The unlock notices are not one run of numbers: the flash one is 27, so test them by name and
    // not as a range from 15.
    static constexpr uint32_t JUSTUNLOCK_CLASSIC = 15;
    static constexpr uint32_t JUSTUNLOCK_MEMORY = 16;
    static constexpr uint32_t JUSTUNLOCK_SURVIVAL = 17;
    static constexpr uint32_t DEFAULT_GAME_MODE = 18;
    static constexpr uint32_t MEMORY_GAME_MODE = 19;
    static constexpr uint32_t CHOOSE_DIFFICULTY = 20;
    static constexpr uint32_t CREATE_NEW_PLAYER = 21;
    static constexpr uint32_t DELETE_PLAYER = 22;
    static constexpr uint32_t FLASH_PLAY = 23;
    static constexpr uint32_t FLASH_LOCKED = 24;
    static constexpr uint32_t FLASH_NEWGAME = 25;
    static constexpr uint32_t FLASH_DIFFICULTY = 26;
    static constexpr uint32_t JUSTUNLOCKED_FLASH = 27;
    static constexpr uint32_t PAUSE_GAME = 28;
    static constexpr uint32_t LEVEL_COMPLETE = 29;
    static constexpr uint32_t BONUS_LEVEL = 30;
    static constexpr uint32_t BONUS_LEVEL_COMPLETE = 31;
    static constexpr uint32_t BONUS_LEVEL_FINISHED = 32;
    static constexpr uint32_t TIMES_UP = 33;
    static constexpr uint32_t CONGRATULATIONS = 34;
    static constexpr uint32_t SETUP_MEMORY_ITEM = 35;
    static constexpr uint32_t ARCADE_LEVEL_COMPLETE = 36;
    static constexpr uint32_t ARCADE_LEVEL_COMPLETE_ADS = 37;
    static constexpr uint32_t ARCADE_LEVEL_FAILED = 38;
    static constexpr uint32_t USED_NAME_WARNING = 39;
    static constexpr uint32_t CONFIRMARCADE_NEWGAME = 40;
    static constexpr uint32_t ARCADE_COMPLETE_ALL = 41;
    // The signed ids are positive, so comparing one with the unsigned activeState does not change
    // its value.
    static constexpr int32_t CLASSIC_HELP = 42;
    static constexpr int32_t MEMORY_HELP = 43;
    static constexpr int32_t SPECIAL_HELP = 44;
    static constexpr int32_t BONUS_HELP = 45;
    static constexpr int32_t MATCH3_HELP = 46;
    static constexpr int32_t EXPRESS_HELP = 47;
    static constexpr int32_t WORDANAGRAM_HELP = 48;
    static constexpr int32_t MEMORYFLASH_HELP = 49;
    static constexpr int32_t ZOOM_HELP = 50;
    static constexpr int32_t HINT_HELP = 51;
    static constexpr int32_t SILHOUETTE_HELP = 52;
    static constexpr int32_t WORD_HELP = 53;
    static constexpr int32_t MATCH3_START = 59;
    static constexpr int32_t MATCH3_COMPLETE = 60;
    static constexpr int32_t MATCH3_FAILED = 61;
    static constexpr int32_t CONFIRM_SKIP = 62;
    // One id serves all the help pages; the page itself is kept in TWindowDisplay::helpPage.
    static constexpr uint32_t HOWTOPLAY = 70;

    // The class only groups constants, so creating an object of it is refused at compile time.
    TWindowState() = delete;
};

}  // namespace title
