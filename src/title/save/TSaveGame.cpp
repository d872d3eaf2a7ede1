/*
 * Keeps the player profiles as parallel tables with one entry per slot, and moves them between the
 * store, the tables and the record currentPlayer. The list in columns() ties each table to its
 * store key, record field, defaults, reader and range, and the general methods walk that list.
 * init sets the defaults, loadAll then overwrites what the store holds, loadPlayer copies one slot
 * into the record, and save copies it back and writes everything. lastPlayer is the slot number
 * plus one; at 0 no profile is active and save does nothing. The last methods pick the record
 * field that belongs to the running mode.
 */
#include "title/save/TSaveGame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Trace.h"
#include "title/core/ConstClass.h"
#include "title/core/TitleProfile.h"
#include "title/save/ScoreManager.h"

namespace title {

using platform::runtime::Value;
using platform::runtime::ValueArray;

// Slot 2 is held as 3, which leaves 0 free to mean that no profile is active.
int32_t TSaveGame::lastPlayer = 0;
// The live record. Changes to its plain values reach the tables only through save, or for the five
// started flags through saveStarted.
TPlayer TSaveGame::currentPlayer;
// Null until store() is first called.
std::shared_ptr<platform::runtime::LocalStore> TSaveGame::_saveGame;

// Has no field in the record, so save does not set it; code that creates a profile has to mark the
// slot itself. loadAll relies on it to reject a last player whose slot is empty.
TSaveGame::Table<bool> TSaveGame::usedSlot;
TSaveGame::Table<std::string> TSaveGame::playerName;
TSaveGame::Table<bool> TSaveGame::classicJustUnlocked;
TSaveGame::Table<bool> TSaveGame::memoryJustUnlocked;
TSaveGame::Table<bool> TSaveGame::survivalJustUnlocked;
TSaveGame::Table<bool> TSaveGame::memoryFlashJustUnlocked;
TSaveGame::Table<bool> TSaveGame::classicUnlocked;
TSaveGame::Table<bool> TSaveGame::memoryUnlocked;
TSaveGame::Table<bool> TSaveGame::survivalUnlocked;
TSaveGame::Table<bool> TSaveGame::memoryFlashUnlocked;
TSaveGame::Table<int32_t> TSaveGame::arcadeProgress;
TSaveGame::Table<bool> TSaveGame::startedArcade;
TSaveGame::Table<bool> TSaveGame::startedClassic;
TSaveGame::Table<bool> TSaveGame::startedMemory;
TSaveGame::Table<bool> TSaveGame::startedSurvival;
TSaveGame::Table<bool> TSaveGame::startedMemoryFlash;
TSaveGame::Table<int32_t> TSaveGame::selectedDuzoArcade;
TSaveGame::Table<int32_t> TSaveGame::currentLevelArcade;
TSaveGame::Table<double> TSaveGame::hintTimerArcade;
TSaveGame::Table<double> TSaveGame::gameDurationArcade;
TSaveGame::Table<int32_t> TSaveGame::scoreArcade;
TSaveGame::Table<bool> TSaveGame::forceNewGame;
TSaveGame::Table<BoolList> TSaveGame::showHelp;
TSaveGame::Table<int32_t> TSaveGame::initScore;
TSaveGame::Table<int32_t> TSaveGame::selectedDuzoClassic;
TSaveGame::Table<double> TSaveGame::hintTimerClassic;
TSaveGame::Table<double> TSaveGame::gameDurationClassic;
TSaveGame::Table<IntList> TSaveGame::unusedItemArClassic;
TSaveGame::Table<int32_t> TSaveGame::HOModeClassic;
TSaveGame::Table<int32_t> TSaveGame::gameDifficultyClassic;
TSaveGame::Table<int32_t> TSaveGame::scoreClassic;
TSaveGame::Table<int32_t> TSaveGame::selectedDuzoMemory;
// The two memory timers have no field in the record. They are loaded and stored with the tables,
// but loadPlayer, save and clear pass them by.
TSaveGame::Table<double> TSaveGame::hintTimerMemory;
TSaveGame::Table<double> TSaveGame::gameDurationMemory;
TSaveGame::Table<int32_t> TSaveGame::HOModeMemory;
TSaveGame::Table<int32_t> TSaveGame::gameDifficultyMemory;
TSaveGame::Table<int32_t> TSaveGame::scoreMemory;
TSaveGame::Table<int32_t> TSaveGame::currentLevelSurvival;
TSaveGame::Table<int32_t> TSaveGame::selectedDuzoSurvival;
TSaveGame::Table<double> TSaveGame::hintTimerSurvival;
TSaveGame::Table<double> TSaveGame::gameDurationSurvival;
TSaveGame::Table<IntListList> TSaveGame::unusedItemAr;
TSaveGame::Table<int32_t> TSaveGame::HOModeSurvival;
TSaveGame::Table<int32_t> TSaveGame::scoreSurvival;
TSaveGame::Table<int32_t> TSaveGame::selectedDuzoMemoryFlash;
TSaveGame::Table<int32_t> TSaveGame::gameDifficultyMemoryFlash;
TSaveGame::Table<IntList> TSaveGame::listedItemArClassic;
TSaveGame::Table<IntList> TSaveGame::listedItemArArcade;
TSaveGame::Table<IntList> TSaveGame::listedItemArSurvival;
TSaveGame::Table<IntList> TSaveGame::itemFoundArArcade;
TSaveGame::Table<IntList> TSaveGame::itemFoundArClassic;
TSaveGame::Table<IntList> TSaveGame::itemFoundArSurvival;
TSaveGame::Table<bool> TSaveGame::bonusLevelArcade;
TSaveGame::Table<bool> TSaveGame::bonusLevelClassic;
TSaveGame::Table<IntList> TSaveGame::tileTypeMatch3;
TSaveGame::Table<IntList> TSaveGame::targetCurrentMatch3;
TSaveGame::Table<IntList> TSaveGame::targetTotalMatch3;
TSaveGame::Table<IntList> TSaveGame::targetTypeMatch3;
TSaveGame::Table<BoolList> TSaveGame::targetFulfilled;
TSaveGame::Table<IntList> TSaveGame::availableTypeMatch3;
TSaveGame::Table<int32_t> TSaveGame::targetTotalItemMatch3;
TSaveGame::Table<int32_t> TSaveGame::targetMaxChanceMatch3;
TSaveGame::Table<int32_t> TSaveGame::targetMinTargetMatch3;
TSaveGame::Table<int32_t> TSaveGame::totalMoveLeftMatch3;
TSaveGame::Table<int32_t> TSaveGame::match3Level;
TSaveGame::Table<bool> TSaveGame::startedMatch3;
TSaveGame::Table<bool> TSaveGame::relaxMode;
TSaveGame::Table<int32_t> TSaveGame::scoreMemoryFlash;

namespace {

void logLine(const std::string& line) { platform::runtime::Trace::write(line); }

std::string storeLabel() { return "TSaveGame: store \"" + TitleProfile::current().saveStoreName + "\""; }

// ---- reading one entry; false when the value is not of the entry's kind

bool fitsInt32(const Value& v) {
    // The kind is tested before the value is read. The comparison is made in 64 bits, so
    // 3000000000 is refused instead of wrapping to a negative number.
    if (!v.isInt()) return false;
    const int64_t i = v.toInt();
    return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
}

// Like the other readers, returns false for a value of the wrong kind and changes out only on
// success.
bool readBool(const Value& v, bool& out) {
    if (!v.isBool()) return false;
    out = v.toBool();
    return true;
}

bool readInt(const Value& v, int32_t& out) {
    if (!fitsInt32(v)) return false;
    out = static_cast<int32_t>(v.toInt());
    return true;
}

// A scene pack indexes the scenes and their pools.
bool readScenePack(const Value& v, int32_t& out) {
    // Read into a local first so that out stays as it was on failure. With 20 scenes 19 is
    // accepted and 20 is refused.
    int32_t pack = 0;
    if (!readInt(v, pack) || pack < 0 || pack >= TitleProfile::current().sceneCount) return false;
    out = pack;
    return true;
}

bool readReal(const Value& v, double& out) {
    if (!v.isNumeric()) return false;
    out = v.toNumber();
    return true;
}

bool readText(const Value& v, std::string& out) {
    if (!v.isText()) return false;
    out = v.toText();
    return true;
}

// Reads a list of whole numbers. A stored null is valid and gives a null list, which is not the
// same as an empty one. With indices set, negative numbers are refused too.
bool readInts(const Value& v, bool indices, IntList& out) {
    if (v.isNull()) {
        out = nullptr;
        return true;
    }
    const ValueArray* items = v.asArray();
    if (!items) return false;
    auto list = std::make_shared<std::vector<int32_t>>();
    for (const Value& item : *items) {
        // One bad element rejects the whole list, since dropping it alone would shift the numbers
        // behind it.
        if (!fitsInt32(item)) return false;
        const auto n = static_cast<int32_t>(item.toInt());
        if (indices && n < 0) return false;
        list->push_back(n);
    }
    // Handed over only when every element has passed, so a caller never sees half a list.
    out = std::move(list);
    return true;
}

bool readItemList(const Value& v, IntList& out) { return readInts(v, true, out); }
bool readNumberList(const Value& v, IntList& out) { return readInts(v, false, out); }

bool readBoolList(const Value& v, BoolList& out) {
    if (v.isNull()) {
        out = nullptr;
        return true;
    }
    const ValueArray* items = v.asArray();
    if (!items) return false;
    auto list = std::make_shared<std::vector<bool>>();
    for (const Value& item : *items) {
        if (!item.isBool()) return false;
        list->push_back(item.toBool());
    }
    out = std::move(list);
    return true;
}

// One pool per scene pack: another count would be indexed out of range.
bool readPools(const Value& v, IntListList& out) {
    if (v.isNull()) {
        out = nullptr;
        return true;
    }
    const ValueArray* packs = v.asArray();
    if (!packs || packs->size() != static_cast<size_t>(TitleProfile::current().sceneCount)) return false;
    auto pools = std::make_shared<std::vector<IntList>>();
    for (const Value& pack : *packs) {
        IntList pool;
        // readItemList alone would accept null and leave a null pool, so the array test comes
        // first.
        if (!pack.isArray() || !readItemList(pack, pool)) return false;
        pools->push_back(std::move(pool));
    }
    out = std::move(pools);
    return true;
}

// ---- writing one entry

Value write(bool b) { return Value(b); }
Value write(int32_t i) { return Value(i); }
Value write(double d) { return Value(d); }
Value write(const std::string& s) { return Value(s); }

// A null list is written as a null value, which readInts turns back into a null list; an empty
// list stays an empty array. The overload for flags works the same way.
Value write(const IntList& list) {
    if (!list) return Value();
    ValueArray out;
    out.reserve(list->size());
    for (int32_t n : *list) out.emplace_back(n);
    return Value(std::move(out));
}

Value write(const BoolList& list) {
    if (!list) return Value();
    ValueArray out;
    out.reserve(list->size());
    // Iterating vector<bool> yields proxy objects; naming the type bool turns each into a real
    // value before it is stored.
    for (bool b : *list) out.emplace_back(b);
    return Value(std::move(out));
}

// The outer list may be null, but a null pool inside it is written as an empty array, because
// readPools refuses null there.
Value write(const IntListList& pools) {
    if (!pools) return Value();
    ValueArray out;
    out.reserve(pools->size());
    // A missing pool is one with nothing left to draw.
    for (const IntList& pool : *pools) out.push_back(pool ? write(pool) : Value::array());
    return Value(std::move(out));
}

// ---- defaults

template <class T>
using Maker = T (*)();

// Defaults are functions rather than values, so that a list default can be made anew for each
// slot.
bool falseValue() { return false; }
int32_t zero() { return 0; }
int32_t one() { return 1; }
double zeroReal() { return 0.0; }
std::string emptyText() { return std::string(); }
IntList noList() { return nullptr; }
// Makes a new list per call. One shared list would let a change in one slot show up in the others.
IntList emptyList() { return std::make_shared<std::vector<int32_t>>(); }
BoolList emptyFlags() { return std::make_shared<std::vector<bool>>(); }
BoolList eightFalse() { return std::make_shared<std::vector<bool>>(8, false); }
IntList classicPool() { return TGlobalClass::unusedItemArClassic; }
IntListList survivalPools() { return TGlobalClass::unusedItemAr; }
// Makes exactly as many pools as readPools demands, so a cleared slot can be read back after
// saving.
IntListList newSurvivalPools() {
    auto pools = std::make_shared<std::vector<IntList>>();
    for (int32_t i = 0; i < TitleProfile::current().sceneCount; ++i) pools->push_back(emptyList());
    return pools;
}

// What the game itself can store in a numeric entry, or in each number of a
// list; anything else is a damaged or foreign value.
struct Range {
    // Both ends are allowed.
    double lo, hi;
    bool orZero;  // 0 (the default) is also stored, outside lo..hi
    // Added to the log line in brackets when a value is refused; it plays no part in the test, so
    // keep it in step with lo and hi.
    const char* what;  // for the log; null: no more than the entry's kind

    // Not-a-number fails every comparison here and is refused; the overload of inRange for reals
    // lets it through before asking. For listModes 0 passes through orZero, 30 to 33 pass by range
    // and 5 fails.
    bool holds(double v) const { return (v >= lo && v <= hi) || (orZero && v == 0); }
};

// Also sets the top of match3Numbers: 9999 / 5 is 1999 in whole numbers, and 35 + 5 * 1999 gives
// 10030.
constexpr int32_t kMaxLevel = TSaveGame::kMaxLevel;
// The range of columns that name none. It takes every int32_t and every finite real, but not
// infinity.
constexpr Range anyNumber{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), false,
                          nullptr};
constexpr Range scores{0, ScoreManager::kMaxScore, false, "0 to 999999999"};
constexpr Range levels{0, kMaxLevel, false, "0 to 9999"};
constexpr Range listModes{ConstClass::PICTURE_MODE, ConstClass::WORDANAGRAM_MODE, true, "0 or 30 to 33"};
constexpr Range difficulties{ConstClass::CASUAL_DIFFICULTY, ConstClass::CHALLENGE_DIFFICULTY, false, "0 to 2"};
// The longest level clock is survival's 300 seconds.
constexpr Range clocks{0, 300, false, "0 to 300 seconds or no value"};
constexpr Range hintTimers{0, 3600, false, "0 to 3600 seconds or no value"};
constexpr Range itemIndices{0, 1000000, false, "item indices 0 to 1000000"};
// Tile kinds, target amounts and moves; the most moves any level starts with.
constexpr Range match3Numbers{0, 35 + 5 * (kMaxLevel / 5), false, "0 to 10030"};
constexpr Range match3Items{0, 150, false, "0 to 150"};
constexpr Range match3Chances{0, 60, false, "0 to 60"};
constexpr Range match3MinTargets{0, 4, false, "0 to 4"};

// One slot table: its store key, the record field it pairs with, and its
// defaults after init and after clear (clear leaves it alone when null).
template <class T>
struct Column {
    // Besides saveAll, the search for unknown keys reads this, so both have to allow for null.
    const char* key;  // null: never stored
    TSaveGame::Table<T>* table;
    // A pointer to member, which lets one generic loop copy any field between the record and a
    // slot.
    T TPlayer::*field;  // null: no record field
    // Also used by readColumn for a slot whose stored value cannot be used.
    Maker<T> initDefault;
    // A separate maker, because a cleared slot may need another start value than a fresh table;
    // itemList gives null after init but an empty list after clear.
    Maker<T> clearDefault;
    // Checks only the kind of value, or for a scene pack also its bounds; range is tested
    // afterwards.
    bool (*read)(const Value&, T&);
    bool readBack = true;  // loadAll reads it
    Range range = anyNumber;
};

using AnyColumn = std::variant<Column<bool>, Column<int32_t>, Column<double>, Column<std::string>, Column<IntList>,
                               Column<BoolList>, Column<IntListList>>;

using S = TSaveGame;
using P = TPlayer;

Column<bool> flag(const char* key, S::Table<bool>& t, bool P::*f) {
    return {key, &t, f, falseValue, falseValue, readBool};
}
// The one default serves both init and clear; arcadeProgress passes one so that a profile starts
// at 1.
Column<int32_t> integer(const char* key, S::Table<int32_t>& t, int32_t P::*f, Range range,
                        Maker<int32_t> def = zero) {
    return {key, &t, f, def, def, readInt, true, range};
}
Column<int32_t> scenePack(const char* key, S::Table<int32_t>& t, int32_t P::*f) {
    // Needs no Range, because readScenePack tests against the profile's scene count, which is
    // known only at run time.
    return {key, &t, f, zero, zero, readScenePack};
}
Column<double> real(const char* key, S::Table<double>& t, double P::*f, Range range) {
    return {key, &t, f, zeroReal, zeroReal, readReal, true, range};
}
Column<IntList> itemList(const char* key, S::Table<IntList>& t, IntList P::*f) {
    // Null after init means that no list was saved. The load methods turn null into an empty list
    // for the caller.
    return {key, &t, f, noList, emptyList, readItemList, true, itemIndices};
}
Column<IntList> numberList(const char* key, S::Table<IntList>& t, IntList P::*f) {
    // Unlike itemList, these start as empty lists after init as well as after clear, and their
    // numbers are amounts and kinds rather than scene indices.
    return {key, &t, f, emptyList, emptyList, readNumberList, true, match3Numbers};
}

// Every store key in the order saveAll writes them (lastPlayer follows last).
const std::vector<AnyColumn>& columns() {
    // Built on the first call and kept. The entries point at static tables, so they stay valid for
    // the whole run. The variant is needed because columns of different value types share one
    // list.
    static const std::vector<AnyColumn> all = [] {
        std::vector<AnyColumn> c;
        // The null field keeps this column out of the copying in loadPlayer and save; clear still
        // sets it to false and so frees the slot.
        c.push_back(Column<bool>{"usedSlot", &S::usedSlot, nullptr, falseValue, falseValue, readBool});
        c.push_back(Column<std::string>{"playerName", &S::playerName, &P::name, emptyText, emptyText, readText});
        c.push_back(flag("classicJustUnlocked", S::classicJustUnlocked, &P::classicJustUnlocked));
        c.push_back(flag("memoryJustUnlocked", S::memoryJustUnlocked, &P::memoryJustUnlocked));
        c.push_back(flag("survivalJustUnlocked", S::survivalJustUnlocked, &P::survivalJustUnlocked));
        c.push_back(flag("memoryFlashJustUnlocked", S::memoryFlashJustUnlocked, &P::memoryFlashJustUnlocked));
        c.push_back(flag("classicUnlocked", S::classicUnlocked, &P::classicUnlock));
        c.push_back(flag("memoryUnlocked", S::memoryUnlocked, &P::memoryUnlock));
        c.push_back(flag("survivalUnlocked", S::survivalUnlocked, &P::survivalUnlock));
        c.push_back(flag("memoryFlashUnlocked", S::memoryFlashUnlocked, &P::memoryFlashUnlock));
        c.push_back(integer("arcadeProgress", S::arcadeProgress, &P::arcadeProgress, anyNumber, one));
        c.push_back(flag("startedArcade", S::startedArcade, &P::startedArcade));
        c.push_back(flag("startedClassic", S::startedClassic, &P::startedClassic));
        c.push_back(flag("startedMemory", S::startedMemory, &P::startedMemory));
        c.push_back(flag("startedSurvival", S::startedSurvival, &P::startedSurvival));
        c.push_back(flag("startedMemoryFlash", S::startedMemoryFlash, &P::startedMemoryFlash));
        c.push_back(scenePack("selectedDuzoArcade", S::selectedDuzoArcade, &P::selectedDuzoArcade));
        c.push_back(integer("currentLevelArcade", S::currentLevelArcade, &P::currentLevelArcade, levels));
        c.push_back(real("hintTimerArcade", S::hintTimerArcade, &P::hintTimerArcade, hintTimers));
        c.push_back(real("gameDurationArcade", S::gameDurationArcade, &P::gameDurationArcade, clocks));
        c.push_back(integer("scoreArcade", S::scoreArcade, &P::scoreArcade, scores));
        c.push_back(flag("forceNewGame", S::forceNewGame, &P::forceNewGame));
        // The last argument turns reading back off: the flags are written at each save, but
        // loadAll skips them and leaves the eight false flags from init.
        c.push_back(Column<BoolList>{"showHelp", &S::showHelp, &P::showHelp, eightFalse, emptyFlags, readBoolList,
                                     false});
        c.push_back(integer("initScore", S::initScore, &P::initScore, scores));
        c.push_back(scenePack("selectedDuzoClassic", S::selectedDuzoClassic, &P::selectedDuzoClassic));
        c.push_back(real("hintTimerClassic", S::hintTimerClassic, &P::hintTimerClassic, hintTimers));
        c.push_back(real("gameDurationClassic", S::gameDurationClassic, &P::gameDurationClassic, clocks));
        // Written out in full because the default after init comes from TGlobalClass, which the
        // itemList helper cannot express.
        c.push_back(Column<IntList>{"unusedItemArClassic", &S::unusedItemArClassic, &P::unusedItemArClassic,
                                    classicPool, emptyList, readItemList, true, itemIndices});
        c.push_back(integer("HOModeClassic", S::HOModeClassic, &P::HOModeClassic, listModes));
        c.push_back(integer("gameDifficultyClassic", S::gameDifficultyClassic, &P::gameDifficultyClassic, difficulties));
        c.push_back(integer("scoreClassic", S::scoreClassic, &P::scoreClassic, scores));
        c.push_back(scenePack("selectedDuzoMemory", S::selectedDuzoMemory, &P::selectedDuzoMemory));
        // Both the field and the clear default are null, so this table is touched only by init,
        // loadAll and saveAll.
        c.push_back(Column<double>{"hintTimerMemory", &S::hintTimerMemory, nullptr, zeroReal, nullptr, readReal, true, clocks});
        c.push_back(
            Column<double>{"gameDurationMemory", &S::gameDurationMemory, nullptr, zeroReal, nullptr, readReal, true,
                           clocks});
        c.push_back(integer("HOModeMemory", S::HOModeMemory, &P::HOModeMemory, listModes));
        c.push_back(integer("gameDifficultyMemory", S::gameDifficultyMemory, &P::gameDifficultyMemory, difficulties));
        c.push_back(integer("scoreMemory", S::scoreMemory, &P::scoreMemory, scores));
        c.push_back(integer("currentLevelSurvival", S::currentLevelSurvival, &P::currentLevelSurvival, levels));
        c.push_back(scenePack("selectedDuzoSurvival", S::selectedDuzoSurvival, &P::selectedDuzoSurvival));
        c.push_back(real("hintTimerSurvival", S::hintTimerSurvival, &P::hintTimerSurvival, hintTimers));
        c.push_back(real("gameDurationSurvival", S::gameDurationSurvival, &P::gameDurationSurvival, clocks));
        // Clearing gives one empty pool per scene, which the survival mode refills at its first
        // draw on that scene.
        c.push_back(Column<IntListList>{"unusedItemAr", &S::unusedItemAr, &P::unusedItemAr, survivalPools,
                                        newSurvivalPools, readPools, true, itemIndices});
        c.push_back(integer("HOModeSurvival", S::HOModeSurvival, &P::HOModeSurvival, listModes));
        c.push_back(integer("scoreSurvival", S::scoreSurvival, &P::scoreSurvival, scores));
        c.push_back(scenePack("selectedDuzoMemoryFlash", S::selectedDuzoMemoryFlash, &P::selectedDuzoMemoryFlash));
        c.push_back(
            integer("gameDifficultyMemoryFlash", S::gameDifficultyMemoryFlash, &P::gameDifficultyMemoryFlash, difficulties));
        c.push_back(itemList("listedItemArClassic", S::listedItemArClassic, &P::listedItemArClassic));
        c.push_back(itemList("listedItemArArcade", S::listedItemArArcade, &P::listedItemArArcade));
        c.push_back(itemList("listedItemArSurvival", S::listedItemArSurvival, &P::listedItemArSurvival));
        c.push_back(itemList("itemFoundArArcade", S::itemFoundArArcade, &P::itemFoundArArcade));
        c.push_back(itemList("itemFoundArClassic", S::itemFoundArClassic, &P::itemFoundArClassic));
        c.push_back(itemList("itemFoundArSurvival", S::itemFoundArSurvival, &P::itemFoundArSurvival));
        c.push_back(flag("bonusLevelArcade", S::bonusLevelArcade, &P::bonusLevelArcade));
        c.push_back(flag("bonusLevelClassic", S::bonusLevelClassic, &P::bonusLevelClassic));
        // The record calls this field tileSavedArMatch3; the key must stay as it is for existing
        // saves to be found.
        c.push_back(numberList("tileTypeMatch3", S::tileTypeMatch3, &P::tileSavedArMatch3));
        c.push_back(numberList("targetCurrentMatch3", S::targetCurrentMatch3, &P::targetCurrentMatch3));
        c.push_back(numberList("targetTotalMatch3", S::targetTotalMatch3, &P::targetTotalMatch3));
        c.push_back(numberList("targetTypeMatch3", S::targetTypeMatch3, &P::targetTypeMatch3));
        c.push_back(Column<BoolList>{"targetFulfilled", &S::targetFulfilled, &P::targetFulfilledMatch3, emptyFlags,
                                     emptyFlags, readBoolList});
        c.push_back(numberList("availableTypeMatch3", S::availableTypeMatch3, &P::availableTypeMatch3));
        c.push_back(integer("targetTotalItemMatch3", S::targetTotalItemMatch3, &P::totalItemsMatch3, match3Items));
        c.push_back(integer("targetMaxChanceMatch3", S::targetMaxChanceMatch3, &P::maxChanceMatch3, match3Chances));
        c.push_back(integer("targetMinTargetMatch3", S::targetMinTargetMatch3, &P::minTargetMatch3, match3MinTargets));
        c.push_back(integer("totalMoveLeftMatch3", S::totalMoveLeftMatch3, &P::totalMoveLeft, match3Numbers));
        c.push_back(integer("match3Level", S::match3Level, &P::match3Level, levels));
        c.push_back(flag("startedMatch3", S::startedMatch3, &P::startedMatch3));
        c.push_back(flag("relaxMode", S::relaxMode, &P::relaxMode));
        // Copied with its profile but never stored.
        c.push_back(integer(nullptr, S::scoreMemoryFlash, &P::scoreMemoryFlash, scores));
        return c;
    }();
    return all;
}

// One number for the whole store and not one per slot, so it is no column; loading, saving and the
// search for unknown keys each treat it apart.
constexpr const char* kLastPlayerKey = "lastPlayer";

// Takes the zero-based slot, so lastPlayer has to be reduced by one before it is tested here.
bool validSlot(int32_t slot) { return slot >= 0 && slot < TSaveGame::kSlots; }

template <class Fn>
void forEachColumn(Fn&& fn) {
    // Calls fn with the concrete column type, so the lambda passed in must compile for every type
    // in AnyColumn.
    for (const AnyColumn& column : columns()) std::visit(fn, column);
}

// Position in the array is the slot number, and readColumn relies on that. The matching write
// overload is chosen by the entry's type.
Value tableValue(const auto& table) {
    ValueArray entries;
    for (const auto& entry : table) entries.push_back(write(entry));
    return Value(std::move(entries));
}

bool inRange(int32_t v, const Range& r) { return r.holds(v); }
// Not-a-number is the record's own "no value" and survives a save.
bool inRange(double v, const Range& r) { return std::isnan(v) || r.holds(v); }
// A null list passes, as there is no number to test. Otherwise one number outside the range
// refuses the whole list.
bool inRange(const IntList& list, const Range& r) {
    return !list || std::all_of(list->begin(), list->end(), [&r](int32_t n) { return r.holds(n); });
}
// Applies the list test to each pool, so one bad index makes the slot's whole set of pools fall
// back to its default.
bool inRange(const IntListList& pools, const Range& r) {
    return !pools || std::all_of(pools->begin(), pools->end(), [&r](const IntList& p) { return inRange(p, r); });
}
// Catches flags, texts and flag lists, which have no range. The overloads above win for the
// numeric types and their lists.
bool inRange(const auto&, const Range&) { return true; }

// Falls back in two stages. When the stored value is no array of kSlots entries, every slot gets
// its default; otherwise only the slots with unusable values do, and the good ones are kept.
template <class T>
void readColumn(const Column<T>& c, const Value& stored) {
    const ValueArray* entries = stored.asArray();
    // The size is checked up front because the loop below reads the array by slot number.
    if (!entries || entries->size() != static_cast<size_t>(TSaveGame::kSlots)) {
        for (T& entry : *c.table) entry = c.initDefault();
        logLine(storeLabel() + " key \"" + c.key + "\" is not a list of five entries; every slot takes its default");
        return;
    }
    std::string bad;
    int badCount = 0;
    for (int slot = 0; slot < TSaveGame::kSlots; ++slot) {
        // Fresh in each pass, so nothing from one slot can carry over to the next.
        T value{};
        // First the kind, then the range. For scoreClassic with 10, -5, 7, 0, 2 only slot 1 falls
        // back to 0, and the log names slot 1 with its range.
        if (c.read((*entries)[slot], value) && inRange(value, c.range)) {
            (*c.table)[slot] = std::move(value);
        } else {
            (*c.table)[slot] = c.initDefault();
            // Slots are collected so that one column gives one log line, however many of its
            // values are bad.
            bad += (bad.empty() ? "" : ", ") + std::to_string(slot);
            ++badCount;
        }
    }
    if (!bad.empty())
        logLine(storeLabel() + " key \"" + c.key + "\" holds an unusable value in slot" +
                (badCount > 1 ? "s " : " ") + bad + (c.range.what ? std::string(" (") + c.range.what + ")" : "") +
                "; the slot default is used");
}

// Keys this game never writes would be carried along at every save.
void dropUnknownKeys(Value& data) {
    // When the data is no object there are no keys to look through.
    const platform::runtime::ValueObject* keys = data.asObject();
    if (!keys) return;
    // Names are gathered first and erased afterwards, because erasing during the loop would
    // disturb the container being walked.
    std::vector<std::string> unknown;
    for (const auto& entry : *keys) {
        bool known = entry.first == kLastPlayerKey;
        // The key test guards the column that is never stored, whose key is null.
        forEachColumn([&](const auto& c) { known = known || (c.key && entry.first == c.key); });
        if (!known) unknown.push_back(entry.first);
    }
    if (unknown.empty()) return;
    std::string shown;
    // At most five names are shown, each cut to 40 characters, so damaged data cannot flood the
    // log.
    for (size_t i = 0; i < unknown.size() && i < 5; ++i) shown += (i ? ", \"" : "\"") + unknown[i].substr(0, 40) + "\"";
    // With 7 unknown keys the line shows five names and ends in "and 2 more".
    if (unknown.size() > 5) shown += " and " + std::to_string(unknown.size() - 5) + " more";
    for (const std::string& key : unknown) data.erase(key);
    logLine(storeLabel() + " holds " + std::to_string(unknown.size()) + " key" + (unknown.size() > 1 ? "s" : "") +
            " this game does not use (" + shown + "); dropped");
}

}  // namespace

platform::runtime::LocalStore& TSaveGame::store() {
    // Opened at first use, since the name comes from the current profile. A later change of
    // profile does not reopen it.
    if (!_saveGame) _saveGame = platform::runtime::LocalStore::getLocal(TitleProfile::current().saveStoreName);
    return *_saveGame;
}

// Blanks the record and gives every table its defaults without touching the store. It belongs
// before loadAll, which leaves a table alone when its key is absent.
void TSaveGame::init() {
    currentPlayer = TPlayer();
    lastPlayer = 0;
    forEachColumn([](const auto& c) {
        for (auto& entry : *c.table) entry = c.initDefault();
    });
}

void TSaveGame::loadAll() {
    // Comes before the data is read, so that the erased keys are also gone from what the next
    // saveAll writes.
    dropUnknownKeys(store().data());
    const Value& data = store().data();
    // saveAll writes this key every time, so a store without it is taken as one with no saved
    // game, and the tables keep their present values.
    if (!data.has(kLastPlayerKey)) return;

    const Value& last = data.get(kLastPlayerKey);
    // kSlots itself is allowed because the number is one-based: the last slot is stored as kSlots.
    if (fitsInt32(last) && last.toInt() >= 0 && last.toInt() <= kSlots) {
        lastPlayer = static_cast<int32_t>(last.toInt());
    } else {
        lastPlayer = 0;
        std::string shown = last.toJsonText();
        // A damaged value can be long, so only its first 40 characters go into the log.
        if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
        logLine(storeLabel() + " key \"lastPlayer\" holds " + shown + ", not a slot number 0 to 5; no profile is loaded");
    }

    // Has to run before the check of lastPlayer below, which needs usedSlot as loaded. A missing
    // key is no error and changes nothing.
    forEachColumn([&data](const auto& c) {
        if (!c.key || !c.readBack || !data.has(c.key)) return;
        readColumn(c, data.get(c.key));
    });
    // Loading an unused slot would greet a nameless player and save into a
    // slot the next new profile takes over.
    if (lastPlayer > 0 && !usedSlot[lastPlayer - 1]) {
        logLine(storeLabel() + " key \"lastPlayer\" holds " + std::to_string(lastPlayer) + ", but slot " +
                std::to_string(lastPlayer - 1) + " holds no profile; no profile is loaded");
        lastPlayer = 0;
    }
}

// Writes the tables, not the record. Values changed in currentPlayer must have been copied into
// their slot first, which save does before calling this.
void TSaveGame::saveAll() {
    platform::runtime::LocalStore& s = store();
    Value& data = s.data();
    forEachColumn([&data](const auto& c) {
        // Columns without a key are skipped here and so last only for the session.
        if (c.key) data[c.key] = tableValue(*c.table);
    });
    data[kLastPlayerKey] = Value(lastPlayer);
    std::string error;
    // A failed write is only logged; the tables and the store's data keep the new values, so a
    // later save tries again with them.
    if (!s.flush(&error)) logLine(storeLabel() + " could not be written: " + error);
}

// Copies just the five started flags, so other changes in the record stay out of the tables. It
// updates the store's data but does not flush it.
void TSaveGame::saveStarted() {
    // Without a profile the blank record would land in slot 0.
    if (lastPlayer == 0) return;
    // The slot comes from the record itself, because lastPlayer is one higher.
    const int32_t slot = currentPlayer.playerIdx;
    if (!validSlot(slot)) return;
    startedArcade[slot] = currentPlayer.startedArcade;
    startedClassic[slot] = currentPlayer.startedClassic;
    startedMemory[slot] = currentPlayer.startedMemory;
    startedSurvival[slot] = currentPlayer.startedSurvival;
    startedMemoryFlash[slot] = currentPlayer.startedMemoryFlash;
    Value& data = store().data();
    data["startedArcade"] = tableValue(startedArcade);
    data["startedClassic"] = tableValue(startedClassic);
    data["startedMemory"] = tableValue(startedMemory);
    data["startedSurvival"] = tableValue(startedSurvival);
    data["startedMemoryFlash"] = tableValue(startedMemoryFlash);
}

// Makes a slot the active profile: its values go into the record and its number into playerIdx and
// lastPlayer.
void TSaveGame::loadPlayer(int32_t slot) {
    if (!validSlot(slot)) {
        logLine(storeLabel() + ": no profile slot " + std::to_string(slot) + " to load");
        return;
    }
    forEachColumn([slot](const auto& c) {
        // Columns without a record field are left out. For lists the pointer is copied, so the
        // record and the slot share one list until one of them gets another.
        if (c.field) currentPlayer.*c.field = (*c.table)[slot];
    });
    currentPlayer.playerIdx = slot;
    // Must be set before save, which returns at once while lastPlayer is 0. Slot 2 gives 3 here.
    lastPlayer = slot + 1;
    // Writes the same values back; what this adds is the new lastPlayer, so the next start opens
    // this profile.
    save(slot);
}

void TSaveGame::save(int32_t slot) {
    // A save with no active profile would write the blank record into slot 0
    // and make it the last player.
    if (lastPlayer == 0) return;
    // -1 stands for the record's own slot and is replaced before the range test, which would
    // refuse it.
    if (slot == -1) slot = currentPlayer.playerIdx;
    if (!validSlot(slot)) {
        logLine(storeLabel() + ": no profile slot " + std::to_string(slot) + " to save into");
        return;
    }
    forEachColumn([slot](const auto& c) {
        // The reverse of the copy in loadPlayer. Everything without a record field, usedSlot among
        // it, keeps its value in the table.
        if (c.field) (*c.table)[slot] = currentPlayer.*c.field;
    });
    // Saving into another slot makes that one the last player, while playerIdx in the record stays
    // as it was.
    lastPlayer = slot + 1;
    saveAll();
}

void TSaveGame::clear(int32_t slot) {
    if (!validSlot(slot)) {
        logLine(storeLabel() + ": no profile slot " + std::to_string(slot) + " to clear");
        return;
    }
    forEachColumn([slot](const auto& c) {
        // A null maker leaves the table's entry as it is; the two memory timers therefore survive
        // a clear.
        if (c.clearDefault) (*c.table)[slot] = c.clearDefault();
    });
    // Clearing slot 1 while lastPlayer is 2 means the active profile goes. Without this step the
    // next save would write the old record back into the emptied slot. Clearing any other slot
    // leaves the record alone.
    if (slot == lastPlayer - 1) {
        lastPlayer = 0;
        currentPlayer = TPlayer();
    }
    // Stored at once, so a cleared profile does not come back at the next start.
    saveAll();
}

// ---- saved values of the running mode

namespace {

int32_t mode() { return TGlobalClass::gameMode; }

// The arcade fields serve every arcade level, but memory and memory flash
// keep no clock or hint timer.
bool arcadeClock() {
    // In arcade play the two memory modes give false. They also match neither classic nor
    // survival, so the load methods keep the starting value from TGlobalClass for them.
    return TGlobalClass::arcadeMode && mode() != ConstClass::MEMORY_MODE && mode() != ConstClass::MEMORYFLASH_MODE;
}

// An existing list is returned itself and not as a copy, so what the caller changes in it changes
// the record too. Only null is replaced by a new list that the record does not hold.
IntList orNewList(const IntList& list) { return list ? list : std::make_shared<std::vector<int32_t>>(); }

}  // namespace

// Goes by the mode alone and does not look at arcadeMode, unlike the scene and score methods
// below.
int32_t TSaveGame::loadGameDifficulty() {
    const TPlayer& p = currentPlayer;
    switch (mode()) {
    case ConstClass::CLASSIC_MODE:
        return p.gameDifficultyClassic;
    case ConstClass::MEMORY_MODE:
        return p.gameDifficultyMemory;
    case ConstClass::SURVIVAL_MODE:
        // Survival has no saved difficulty and is fixed to normal.
        return ConstClass::NORMAL_DIFFICULTY;
    case ConstClass::MEMORYFLASH_MODE:
        return p.gameDifficultyMemoryFlash;
    default:
        return 0;
    }
}

int32_t TSaveGame::loadHOMode() {
    const TPlayer& p = currentPlayer;
    switch (mode()) {
    case ConstClass::CLASSIC_MODE:
        return p.HOModeClassic;
    case ConstClass::MEMORY_MODE:
        return p.HOModeMemory;
    case ConstClass::SURVIVAL_MODE:
        return p.HOModeSurvival;
    case ConstClass::MEMORYFLASH_MODE:
        // Memory flash has no saved list mode and uses pictures whatever the record holds.
        return ConstClass::PICTURE_MODE;
    default:
        return 0;
    }
}

int32_t TSaveGame::loadSelectedDuzo() {
    const TPlayer& p = currentPlayer;
    // Arcade levels run under one of the ordinary modes but have their own fields. Testing this
    // first keeps them from reading that mode's free-play value.
    if (TGlobalClass::arcadeMode) return p.selectedDuzoArcade;
    switch (mode()) {
    case ConstClass::CLASSIC_MODE:
        return p.selectedDuzoClassic;
    case ConstClass::MEMORY_MODE:
        return p.selectedDuzoMemory;
    case ConstClass::SURVIVAL_MODE:
        return p.selectedDuzoSurvival;
    case ConstClass::MEMORYFLASH_MODE:
        return p.selectedDuzoMemoryFlash;
    default:
        return 0;
    }
}

int32_t TSaveGame::loadScore() {
    const TPlayer& p = currentPlayer;
    // Arcade has one running score over all its levels, whichever mode the level uses.
    if (TGlobalClass::arcadeMode) return p.scoreArcade;
    switch (mode()) {
    case ConstClass::CLASSIC_MODE:
        return p.scoreClassic;
    case ConstClass::MEMORY_MODE:
        return p.scoreMemory;
    case ConstClass::SURVIVAL_MODE:
        return p.scoreSurvival;
    case ConstClass::MEMORYFLASH_MODE:
        return p.scoreMemoryFlash;
    default:
        return 0;
    }
}

double TSaveGame::loadGameDuration() {
    const TPlayer& p = currentPlayer;
    // Stays in force for a mode that has no saved clock, such as memory.
    double saved = TGlobalClass::getGameDuration();
    // The arcade test has to come first, because a classic level inside the arcade would otherwise
    // match the next test and take the clock of the free game.
    if (arcadeClock())
        saved = p.gameDurationArcade;
    else if (mode() == ConstClass::CLASSIC_MODE)
        saved = p.gameDurationClassic;
    else if (mode() == ConstClass::SURVIVAL_MODE)
        saved = p.gameDurationSurvival;
    // As stored: a level saved out of time resumes out of time. Only a value
    // that is no number, which no save writes, would leave a clock that never
    // runs out or cannot be shown; that level gets its whole clock.
    if (std::isfinite(saved)) return saved;
    // Reached when the field still holds the record's not-a-number. A stored 0 is finite and has
    // already been returned above.
    const double whole = TGlobalClass::getGameDuration();
    logLine(storeLabel() + ": saved time left " + std::to_string(saved) + " is not a time; the level gets its whole clock");
    return whole;
}

double TSaveGame::loadHintTimer() {
    const TPlayer& p = currentPlayer;
    // A mode without a saved timer starts with the full recover time.
    double saved = TGlobalClass::getHintRecoverTime();
    if (arcadeClock())
        saved = p.hintTimerArcade;
    else if (mode() == ConstClass::CLASSIC_MODE)
        saved = p.hintTimerClassic;
    else if (mode() == ConstClass::SURVIVAL_MODE)
        saved = p.hintTimerSurvival;
    // Not-a-number fails the first comparison, and infinity fails the second. A saved 12.5 is
    // returned, while -1 leads to 0.
    if (saved >= 0 && std::isfinite(saved)) return saved;
    // No value would never fill the hint meter.
    logLine(storeLabel() + ": saved hint timer " + std::to_string(saved) + " is not a time; the meter starts empty");
    return 0;
}

// Returns a list in every case, so callers need no null test. Memory and memory flash outside the
// arcade save none and get a new empty one.
IntList TSaveGame::loadListedItems() {
    const TPlayer& p = currentPlayer;
    if (TGlobalClass::arcadeMode) return orNewList(p.listedItemArArcade);
    if (mode() == ConstClass::CLASSIC_MODE) return orNewList(p.listedItemArClassic);
    if (mode() == ConstClass::SURVIVAL_MODE) return orNewList(p.listedItemArSurvival);
    return std::make_shared<std::vector<int32_t>>();
}

// Chooses by the same order as loadListedItems, so the found items belong to the same saved game
// as the listed ones.
IntList TSaveGame::loadFoundItems() {
    const TPlayer& p = currentPlayer;
    if (TGlobalClass::arcadeMode) return orNewList(p.itemFoundArArcade);
    if (mode() == ConstClass::CLASSIC_MODE) return orNewList(p.itemFoundArClassic);
    if (mode() == ConstClass::SURVIVAL_MODE) return orNewList(p.itemFoundArSurvival);
    return std::make_shared<std::vector<int32_t>>();
}

// Only the arcade and classic have a saved flag; every other mode answers false.
bool TSaveGame::loadBonusLevel() {
    const TPlayer& p = currentPlayer;
    if (TGlobalClass::arcadeMode) return p.bonusLevelArcade;
    if (mode() == ConstClass::CLASSIC_MODE) return p.bonusLevelClassic;
    return false;
}

}  // namespace title
