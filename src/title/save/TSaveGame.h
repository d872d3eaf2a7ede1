#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "title/save/TPlayer.h"

namespace platform::runtime {
class LocalStore;
}

namespace title {

// The five profile slots of a title, one table of five entries per saved
// value, mirrored whole into the title's local store. Game code changes
// currentPlayer and then calls save.
class TSaveGame {
public:
    static constexpr int kSlots = 5;
    // The highest arcade, survival or match-3 level number a store may hold.
    static constexpr int32_t kMaxLevel = 9999;
    template <class T>
    using Table = std::array<T, kSlots>;

    // 0: no active profile; otherwise the active slot index plus 1.
    static int32_t lastPlayer;
    static TPlayer currentPlayer;
    // The title's store, opened on first use and kept for the run.
    static std::shared_ptr<platform::runtime::LocalStore> _saveGame;

    static Table<bool> usedSlot;
    static Table<std::string> playerName;
    static Table<bool> classicJustUnlocked;
    static Table<bool> memoryJustUnlocked;
    static Table<bool> survivalJustUnlocked;
    static Table<bool> memoryFlashJustUnlocked;
    static Table<bool> classicUnlocked;
    static Table<bool> memoryUnlocked;
    static Table<bool> survivalUnlocked;
    static Table<bool> memoryFlashUnlocked;
    static Table<int32_t> arcadeProgress;
    static Table<bool> startedArcade;
    static Table<bool> startedClassic;
    static Table<bool> startedMemory;
    static Table<bool> startedSurvival;
    static Table<bool> startedMemoryFlash;
    static Table<int32_t> selectedDuzoArcade;
    static Table<int32_t> currentLevelArcade;
    static Table<double> hintTimerArcade;
    static Table<double> gameDurationArcade;
    static Table<int32_t> scoreArcade;
    static Table<bool> forceNewGame;
    static Table<BoolList> showHelp;
    static Table<int32_t> initScore;
    static Table<int32_t> selectedDuzoClassic;
    static Table<double> hintTimerClassic;
    static Table<double> gameDurationClassic;
    static Table<IntList> unusedItemArClassic;
    static Table<int32_t> HOModeClassic;
    static Table<int32_t> gameDifficultyClassic;
    static Table<int32_t> scoreClassic;
    static Table<int32_t> selectedDuzoMemory;
    static Table<double> hintTimerMemory;
    static Table<double> gameDurationMemory;
    static Table<int32_t> HOModeMemory;
    static Table<int32_t> gameDifficultyMemory;
    static Table<int32_t> scoreMemory;
    static Table<int32_t> currentLevelSurvival;
    static Table<int32_t> selectedDuzoSurvival;
    static Table<double> hintTimerSurvival;
    static Table<double> gameDurationSurvival;
    static Table<IntListList> unusedItemAr;
    static Table<int32_t> HOModeSurvival;
    static Table<int32_t> scoreSurvival;
    static Table<int32_t> selectedDuzoMemoryFlash;
    static Table<int32_t> gameDifficultyMemoryFlash;
    static Table<IntList> listedItemArClassic;
    static Table<IntList> listedItemArArcade;
    static Table<IntList> listedItemArSurvival;
    static Table<IntList> itemFoundArArcade;
    static Table<IntList> itemFoundArClassic;
    static Table<IntList> itemFoundArSurvival;
    static Table<bool> bonusLevelArcade;
    static Table<bool> bonusLevelClassic;
    static Table<IntList> tileTypeMatch3;
    static Table<IntList> targetCurrentMatch3;
    static Table<IntList> targetTotalMatch3;
    static Table<IntList> targetTypeMatch3;
    static Table<BoolList> targetFulfilled;
    static Table<IntList> availableTypeMatch3;
    static Table<int32_t> targetTotalItemMatch3;
    static Table<int32_t> targetMaxChanceMatch3;
    static Table<int32_t> targetMinTargetMatch3;
    static Table<int32_t> totalMoveLeftMatch3;
    static Table<int32_t> match3Level;
    static Table<bool> startedMatch3;
    static Table<bool> relaxMode;
    // Kept for the run only; never stored.
    static Table<int32_t> scoreMemoryFlash;

    // The store; opens it on first use.
    static platform::runtime::LocalStore& store();

    // A blank current record and every slot at its default; writes nothing.
    static void init();
    // Reads the store into the tables. Values this game would not have
    // written are replaced by that slot's default, with one log line each.
    static void loadAll();
    // Writes every key, lastPlayer last, and flushes.
    static void saveAll();
    // Writes the five started tables without a flush.
    static void saveStarted();

    // Makes slot (0-4) the active profile and saves.
    static void loadPlayer(int32_t slot);
    // Copies the current player into slot (its own by default) and saves.
    // With no active profile nothing is written.
    static void save(int32_t slot = -1);
    // Resets slot to an empty profile and saves.
    static void clear(int32_t slot);

    static int32_t loadGameDifficulty();
    static int32_t loadHOMode();
    static int32_t loadSelectedDuzo();
    static int32_t loadScore();
    static double loadGameDuration();
    static double loadHintTimer();
    static IntList loadListedItems();
    static IntList loadFoundItems();
    static bool loadBonusLevel();

    TSaveGame() = delete;
};

}  // namespace title
