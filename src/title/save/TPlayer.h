/*
 * Holds the values of the active profile as plain data. TSaveGame pairs most fields with a table
 * of slots and copies them in both directions, so a new field is saved only once it has a column
 * there.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "title/core/TGlobalClass.h"

namespace title {

// A list of flags; null is "no list".
using BoolList = std::shared_ptr<std::vector<bool>>;

// The record of the current player: one public field per saved value. A new
// record is blank: no name, false, 0, not-a-number in the reals, no lists
// but an empty availableTypeMatch3.
class TPlayer {
public:
    // Not-a-number is unequal even to itself, so test for it with isnan and not with a comparison.
    static constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

    std::string name;
    // The slot table and store key for this flag are named classicUnlocked; the other unlock flags
    // differ in the same way.
    bool classicUnlock = false;
    bool memoryUnlock = false;
    bool survivalUnlock = false;
    bool memoryFlashUnlock = false;
    // A blank record has 0, while a slot starts at 1.
    int32_t arcadeProgress = 0;
    // Zero-based slot of this record, one less than TSaveGame::lastPlayer. It has no column, so
    // loadPlayer sets it by hand.
    int32_t playerIdx = 0;
    bool classicJustUnlocked = false;
    bool memoryJustUnlocked = false;
    bool survivalJustUnlocked = false;
    bool memoryFlashJustUnlocked = false;
    bool startedArcade = false;
    bool startedClassic = false;
    bool startedMemory = false;
    bool startedSurvival = false;
    bool startedMemoryFlash = false;
    bool bonusLevelClassic = false;
    bool bonusLevelArcade = false;
    BoolList showHelp;
    int32_t initScore = 0;
    int32_t selectedDuzoArcade = 0;
    int32_t selectedDuzoClassic = 0;
    int32_t selectedDuzoMemory = 0;
    int32_t selectedDuzoSurvival = 0;
    int32_t selectedDuzoMemoryFlash = 0;
    // Lists are held by shared pointer. Copying the record or a slot copies the pointer, so both
    // sides then see a change made to the list through either one.
    IntListList unusedItemAr;
    IntList unusedItemArClassic;
    IntList listedItemArClassic;
    IntList itemFoundArClassic;
    IntList listedItemArSurvival;
    IntList itemFoundArSurvival;
    IntList listedItemArArcade;
    IntList itemFoundArArcade;
    int32_t gameDifficultyClassic = 0;
    int32_t gameDifficultyMemory = 0;
    int32_t gameDifficultyMemoryFlash = 0;
    // The list modes are stored as 0 or 30 to 33; other values are refused on loading.
    int32_t HOModeClassic = 0;
    int32_t HOModeMemory = 0;
    int32_t HOModeSurvival = 0;
    int32_t scoreArcade = 0;
    int32_t scoreClassic = 0;
    int32_t scoreMemory = 0;
    int32_t scoreSurvival = 0;
    int32_t scoreMemoryFlash = 0;
    int32_t currentLevelSurvival = 0;
    int32_t currentLevelArcade = 0;
    bool forceNewGame = false;
    double hintTimerClassic = kNoValue;
    double gameDurationClassic = kNoValue;
    double hintTimerArcade = kNoValue;
    double gameDurationArcade = kNoValue;
    double hintTimerSurvival = kNoValue;
    double gameDurationSurvival = kNoValue;
    // Stored under the key tileTypeMatch3, not under the field's name.
    IntList tileSavedArMatch3;
    IntList targetCurrentMatch3;
    IntList targetTotalMatch3;
    IntList targetTypeMatch3;
    BoolList targetFulfilledMatch3;
    int32_t totalItemsMatch3 = 0;
    int32_t maxChanceMatch3 = 0;
    int32_t minTargetMatch3 = 0;
    int32_t totalMoveLeft = 0;
    int32_t match3Level = 0;
    bool startedMatch3 = false;
    bool relaxMode = false;
    // Starts as an empty list, so it can be used without a null test until something assigns null
    // to it.
    IntList availableTypeMatch3 = std::make_shared<std::vector<int32_t>>();
};

}  // namespace title
