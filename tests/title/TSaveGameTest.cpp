/*
 * Drives TSaveGame through whole runs of a title and compares the three places where a profile
 * lives: the currentPlayer record, the static tables of five slots and the store on disk. start()
 * imitates a launch: it closes the stores, selects a title, resets the game state, then calls
 * init(), loadAll() and loadPlayer() in that order. Tests change the record, call save() and
 * restart(), and check what came back. lastPlayer counts from 1, with 0 for no profile, while
 * slots count from 0. The last tests turn to the getters that choose values by game mode from the
 * record and TGlobalClass.
 */
#include "StoreFixture.h"

#include <cmath>
#include <set>
#include <vector>

#include "platform/runtime/Trace.h"
#include "title/core/ConstClass.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/save/TSaveGame.h"

using platform::runtime::LocalStore;
using platform::runtime::Trace;
using platform::runtime::Value;
using title::ConstClass;
using title::IntList;
using title::TGlobalClass;
using title::TitleId;
using title::TitleProfile;
using title::TPlayer;
using title::TSaveGame;

namespace {

// Every key of the store, in the order they are written.
const std::vector<std::string> kKeys = {
    "usedSlot", "playerName", "classicJustUnlocked", "memoryJustUnlocked", "survivalJustUnlocked",
    "memoryFlashJustUnlocked", "classicUnlocked", "memoryUnlocked", "survivalUnlocked", "memoryFlashUnlocked",
    "arcadeProgress", "startedArcade", "startedClassic", "startedMemory", "startedSurvival", "startedMemoryFlash",
    "selectedDuzoArcade", "currentLevelArcade", "hintTimerArcade", "gameDurationArcade", "scoreArcade",
    "forceNewGame", "showHelp", "initScore", "selectedDuzoClassic", "hintTimerClassic", "gameDurationClassic",
    "unusedItemArClassic", "HOModeClassic", "gameDifficultyClassic", "scoreClassic", "selectedDuzoMemory",
    "hintTimerMemory", "gameDurationMemory", "HOModeMemory", "gameDifficultyMemory", "scoreMemory",
    "currentLevelSurvival", "selectedDuzoSurvival", "hintTimerSurvival", "gameDurationSurvival", "unusedItemAr",
    "HOModeSurvival", "scoreSurvival", "selectedDuzoMemoryFlash", "gameDifficultyMemoryFlash",
    "listedItemArClassic", "listedItemArArcade", "listedItemArSurvival", "itemFoundArArcade", "itemFoundArClassic",
    "itemFoundArSurvival", "bonusLevelArcade", "bonusLevelClassic", "tileTypeMatch3", "targetCurrentMatch3",
    "targetTotalMatch3", "targetTypeMatch3", "targetFulfilled", "availableTypeMatch3", "targetTotalItemMatch3",
    "targetMaxChanceMatch3", "targetMinTargetMatch3", "totalMoveLeftMatch3", "match3Level", "startedMatch3",
    "relaxMode", "lastPlayer"};

IntList ints(std::vector<int32_t> v) { return std::make_shared<std::vector<int32_t>>(std::move(v)); }

class SaveGame : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        start(TitleId::Selvane);
    }
    void TearDown() override {
        // The save object, the selected title and the game state outlive the fixture, so they are
        // put back before the base class tears down; a test that ended on Caldrin could otherwise
        // hand its state to the next one.
        TSaveGame::_saveGame.reset();
        TitleProfile::select(TitleId::Selvane);
        TGlobalClass::initForTitle();
        StoreFixture::TearDown();
    }

    // A run of the title: open the store, read it, load the last player.
    void start(TitleId id) {
        // The order matters: the old save object goes before its store is closed, closing makes
        // the next open read the file, and the title must be chosen before initForTitle() and
        // init(), which depend on it.
        TSaveGame::_saveGame.reset();
        LocalStore::closeAll();
        TitleProfile::select(id);
        TGlobalClass::initForTitle();
        TSaveGame::init();
        TSaveGame::loadAll();
        // A lastPlayer of 3 loads slot 2; with 0 no profile was active and the blank record stays.
        if (TSaveGame::lastPlayer > 0) TSaveGame::loadPlayer(TSaveGame::lastPlayer - 1);
    }
    void restart() { start(TitleProfile::current().id); }
    // The restart after the clear rebuilds the slot tables and the record from the empty store, so
    // a loop can begin a case without the previous one's values.
    void freshStore() {
        TSaveGame::store().clear();
        restart();
    }

    // The window layer's create-profile step.
    static void createProfile(int32_t slot, const std::string& name) {
        // The slot is filled before loadPlayer(), which copies it into currentPlayer. lastPlayer
        // goes both into the static and into the store's data, one above the slot: slot 2 gives 3.
        // loadPlayer() also saves, so the new profile is on disk when this returns.
        TSaveGame::usedSlot[slot] = true;
        TSaveGame::playerName[slot] = name;
        TSaveGame::lastPlayer = slot + 1;
        TSaveGame::store().data()["lastPlayer"] = Value(slot + 1);
        TSaveGame::loadPlayer(slot);
    }

    std::string storeName() const { return TitleProfile::current().saveStoreName; }

    // Writes a store the game would have written, then changes one key.
    void storeWith(const std::string& key, const Value& value) {
        // Slot 1 gets two values that differ from the defaults, 700 and the last scene (11 in
        // Selvane), so a test can tell a key that was read from one that fell back. The changed
        // file takes effect at the next restart().
        createProfile(1, "Ada");
        TSaveGame::currentPlayer.scoreArcade = 700;
        TSaveGame::currentPlayer.selectedDuzoSurvival = TitleProfile::current().sceneCount - 1;
        TSaveGame::save();
        Value data = diskValue(storeName());
        data[key] = value;
        writeDisk(storeName(), data);
    }
};

}  // namespace

TEST_F(SaveGame, AFreshStoreKeepsTheDefaultsAndWritesNothing) {
    for (TitleId id : {TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin}) {
        start(id);
        const TitleProfile& profile = TitleProfile::current();
        EXPECT_EQ(TSaveGame::lastPlayer, 0);
        EXPECT_EQ(TSaveGame::currentPlayer.playerIdx, 0);
        EXPECT_TRUE(std::isnan(TSaveGame::currentPlayer.gameDurationArcade));
        for (int slot = 0; slot < 5; ++slot) {
            EXPECT_FALSE(TSaveGame::usedSlot[slot]);
            EXPECT_EQ(TSaveGame::playerName[slot], "");
            EXPECT_EQ(TSaveGame::arcadeProgress[slot], 1);
            EXPECT_EQ(TSaveGame::hintTimerArcade[slot], 0.0);
            ASSERT_TRUE(TSaveGame::showHelp[slot]);
            EXPECT_EQ(*TSaveGame::showHelp[slot], std::vector<bool>(8, false));
            EXPECT_FALSE(TSaveGame::listedItemArArcade[slot]) << "no list until a level is saved";
            EXPECT_FALSE(TSaveGame::itemFoundArSurvival[slot]);
            ASSERT_TRUE(TSaveGame::tileTypeMatch3[slot]);
            // Match-3 lists start empty and the item lists start absent, and the two are stored
            // differently, as [] and null.
            EXPECT_TRUE(TSaveGame::tileTypeMatch3[slot]->empty());
            // Compares pointers: before anything is stored, the five slots refer to the same pool
            // object as TGlobalClass.
            EXPECT_EQ(TSaveGame::unusedItemAr[slot], TGlobalClass::unusedItemAr) << "the game state's own pools";
            EXPECT_EQ(TSaveGame::unusedItemArClassic[slot], TGlobalClass::unusedItemArClassic);
        }
        EXPECT_EQ(static_cast<int32_t>(TSaveGame::unusedItemAr[0]->size()), profile.sceneCount);
        EXPECT_FALSE(onDisk(profile.saveStoreName)) << profile.titleName;
    }
}

TEST_F(SaveGame, AProfileComesBackAfterARestart) {
    for (TitleId id : {TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin}) {
        start(id);
        createProfile(2, "Ada");
        TPlayer& p = TSaveGame::currentPlayer;
        p.classicUnlock = true;
        p.currentLevelArcade = 37;
        p.scoreArcade = 12345;
        p.gameDurationArcade = 41.25;
        p.listedItemArArcade = ints({4, 8, 15});
        // Pools are changed in place through the shared pointer; pool 3 was empty, so exactly {16}
        // must come back.
        p.unusedItemAr->at(3)->push_back(16);
        TSaveGame::save();
        ASSERT_TRUE(onDisk(storeName())) << storeName();

        restart();
        EXPECT_EQ(TSaveGame::lastPlayer, 3);
        const TPlayer& q = TSaveGame::currentPlayer;
        EXPECT_EQ(q.playerIdx, 2);
        EXPECT_EQ(q.name, "Ada");
        EXPECT_TRUE(TSaveGame::usedSlot[2]);
        EXPECT_TRUE(q.classicUnlock);
        EXPECT_EQ(q.currentLevelArcade, 37);
        EXPECT_EQ(q.scoreArcade, 12345);
        EXPECT_DOUBLE_EQ(q.gameDurationArcade, 41.25);
        ASSERT_TRUE(q.listedItemArArcade);
        EXPECT_EQ(*q.listedItemArArcade, (std::vector<int32_t>{4, 8, 15}));
        ASSERT_EQ(static_cast<int32_t>(q.unusedItemAr->size()), TitleProfile::current().sceneCount);
        EXPECT_EQ(*q.unusedItemAr->at(3), (std::vector<int32_t>{16}));
        EXPECT_FALSE(q.listedItemArClassic) << "a list never saved stays absent";
        EXPECT_FALSE(TSaveGame::usedSlot[0]);
    }
}

TEST_F(SaveGame, TheStoreHoldsExactlyItsKeysWithTheirKinds) {
    createProfile(0, "Ada");
    TSaveGame::currentPlayer.listedItemArClassic = ints({1, 2});
    TSaveGame::save();
    const Value disk = diskValue(storeName());
    ASSERT_TRUE(disk.isObject());
    std::set<std::string> keys;
    for (const auto& [key, value] : *disk.asObject()) keys.insert(key);
    // Equality fails on a missing key and on an extra one alike. The set swallows duplicates, so
    // the separate count of 68 guards kKeys itself against a repeated name.
    EXPECT_EQ(keys, std::set<std::string>(kKeys.begin(), kKeys.end()));
    EXPECT_EQ(kKeys.size(), 68u);

    EXPECT_TRUE(disk.get("lastPlayer").isInt());
    EXPECT_EQ(disk.get("lastPlayer").toInt(), 1);
    for (const std::string& key : kKeys) {
        // lastPlayer is the single plain integer; the other 67 keys hold one entry for each of the
        // five slots.
        if (key == "lastPlayer") continue;
        ASSERT_TRUE(disk.get(key).isArray()) << key;
        EXPECT_EQ(disk.get(key).size(), 5u) << key;
    }
    EXPECT_TRUE(disk.get("usedSlot").at(0).isBool());
    EXPECT_TRUE(disk.get("playerName").at(0).isText());
    EXPECT_TRUE(disk.get("arcadeProgress").at(0).isInt());
    // Unused slots are written as well, with their defaults: slot 4 has progress 1 though only
    // slot 0 has a profile.
    EXPECT_EQ(disk.get("arcadeProgress").at(4).toInt(), 1);
    EXPECT_TRUE(disk.get("hintTimerArcade").at(4).isNumber()) << "reals stay reals";
    EXPECT_TRUE(disk.get("gameDurationMemory").at(0).isNumber());
    EXPECT_TRUE(disk.get("listedItemArArcade").at(4).isNull()) << "no list is not an empty list";
    EXPECT_EQ(disk.get("listedItemArClassic").at(0), Value::parseJson("[1, 2]"));
    EXPECT_EQ(disk.get("showHelp").at(3).size(), 8u);
    EXPECT_EQ(disk.get("unusedItemAr").at(3).size(), 12u);
    EXPECT_TRUE(disk.get("tileTypeMatch3").at(2).isArray());
}

TEST_F(SaveGame, NotANumberSurvivesASaveAndAReload) {
    createProfile(0, "Ada");
    // JSON has no literal for not-a-number, so kNoValue needs a form of its own to be stored. Two
    // such fields and an ordinary 12.5 in one save show that the special form does not disturb its
    // neighbours.
    TSaveGame::currentPlayer.hintTimerClassic = TPlayer::kNoValue;
    TSaveGame::currentPlayer.gameDurationSurvival = TPlayer::kNoValue;
    TSaveGame::currentPlayer.gameDurationArcade = 12.5;
    TSaveGame::save();
    restart();
    EXPECT_TRUE(std::isnan(TSaveGame::currentPlayer.hintTimerClassic));
    EXPECT_TRUE(std::isnan(TSaveGame::currentPlayer.gameDurationSurvival));
    EXPECT_DOUBLE_EQ(TSaveGame::currentPlayer.gameDurationArcade, 12.5);
}

TEST_F(SaveGame, ASaveWithoutAProfileWritesNothing) {
    // No profile exists here, so lastPlayer is 0 and the record belongs to no slot. save(),
    // save(0) and saveStarted() must then drop the changes: writing them would put progress into
    // slot 0, which was never created.
    TSaveGame::currentPlayer.scoreArcade = 99;
    TSaveGame::currentPlayer.startedArcade = true;
    TSaveGame::save();
    TSaveGame::save(0);
    TSaveGame::saveStarted();
    EXPECT_EQ(TSaveGame::lastPlayer, 0);
    EXPECT_EQ(TSaveGame::scoreArcade[0], 0);
    EXPECT_FALSE(TSaveGame::startedArcade[0]);
    EXPECT_FALSE(TSaveGame::store().data().has("startedArcade"));
    LocalStore::flushAll();
    EXPECT_FALSE(onDisk(storeName()));
}

TEST_F(SaveGame, LoadingAndSavingAProfileChangesNoSlot) {
    createProfile(3, "Ada");
    const Value before = diskValue(storeName());
    // The way from slot to record to store must lose nothing: an absent list that came back empty
    // would show here as [] against null.
    TSaveGame::loadPlayer(3);
    TSaveGame::save();
    EXPECT_EQ(TSaveGame::lastPlayer, 4);
    EXPECT_EQ(diskValue(storeName()), before);
}

TEST_F(SaveGame, ClearingTheActiveSlotLeavesNoProfile) {
    createProfile(1, "Ada");
    TSaveGame::currentPlayer.scoreArcade = 500;
    TSaveGame::currentPlayer.listedItemArArcade = ints({3});
    TSaveGame::save();
    // Clearing the slot that lastPlayer names (2 for slot 1) also resets the record, or the next
    // save would write the old profile back into the slot.
    TSaveGame::clear(1);

    EXPECT_EQ(TSaveGame::lastPlayer, 0);
    EXPECT_EQ(TSaveGame::currentPlayer.playerIdx, 0);
    EXPECT_EQ(TSaveGame::currentPlayer.name, "");
    EXPECT_TRUE(std::isnan(TSaveGame::currentPlayer.hintTimerArcade)) << "a blank record";
    EXPECT_FALSE(TSaveGame::usedSlot[1]);
    EXPECT_EQ(TSaveGame::scoreArcade[1], 0);
    EXPECT_EQ(TSaveGame::arcadeProgress[1], 1);
    ASSERT_TRUE(TSaveGame::listedItemArArcade[1]);
    EXPECT_TRUE(TSaveGame::listedItemArArcade[1]->empty()) << "cleared lists are empty, not absent";
    ASSERT_TRUE(TSaveGame::itemFoundArClassic[1]);
    ASSERT_TRUE(TSaveGame::showHelp[1]);
    // The cleared help list has no entries at all, in contrast to the eight false flags of a fresh
    // store, so an index into it is out of range.
    EXPECT_TRUE(TSaveGame::showHelp[1]->empty());
    ASSERT_TRUE(TSaveGame::unusedItemAr[1]);
    // Pointer comparison again: the cleared slot gets its own pools, so items added to them in
    // place do not reach the game state's pools.
    EXPECT_NE(TSaveGame::unusedItemAr[1], TGlobalClass::unusedItemAr) << "a new pool list";
    EXPECT_EQ(TSaveGame::unusedItemAr[1]->size(), 12u);
    EXPECT_NE(TSaveGame::unusedItemArClassic[1], TGlobalClass::unusedItemArClassic);

    restart();
    EXPECT_EQ(TSaveGame::lastPlayer, 0);
    EXPECT_EQ(TSaveGame::currentPlayer.name, "");
    EXPECT_EQ(diskValue(storeName()).get("lastPlayer").toInt(), 0);
}

TEST_F(SaveGame, ClearingAnotherSlotKeepsTheActiveProfile) {
    createProfile(0, "Bob");
    createProfile(2, "Ada");
    // 321 stays in the record alone until save(). Clearing slot 0 must neither lose it nor write
    // it to slot 2 early, so it is looked for in the record first and in the table after the save.
    TSaveGame::currentPlayer.scoreArcade = 321;
    TSaveGame::clear(0);
    EXPECT_EQ(TSaveGame::lastPlayer, 3);
    EXPECT_EQ(TSaveGame::currentPlayer.name, "Ada");
    EXPECT_EQ(TSaveGame::currentPlayer.scoreArcade, 321);
    EXPECT_EQ(TSaveGame::playerName[0], "");
    EXPECT_EQ(TSaveGame::scoreArcade[2], 0) << "not saved yet";
    TSaveGame::save();
    EXPECT_EQ(TSaveGame::scoreArcade[2], 321);
    EXPECT_EQ(TSaveGame::scoreArcade[0], 0);
    restart();
    EXPECT_EQ(TSaveGame::currentPlayer.name, "Ada");
    EXPECT_EQ(TSaveGame::currentPlayer.scoreArcade, 321);
}

TEST_F(SaveGame, ARecreatedSlotStartsAfresh) {
    createProfile(0, "Bob");
    TSaveGame::currentPlayer.startedArcade = true;
    TSaveGame::currentPlayer.arcadeProgress = 9;
    TSaveGame::save();
    TSaveGame::clear(0);
    // The new profile is read from the cleared slot: progress is back from 9 to 1 and the lists
    // are empty, whereas a slot never used has absent lists.
    createProfile(0, "Cy");
    const TPlayer& p = TSaveGame::currentPlayer;
    EXPECT_EQ(p.arcadeProgress, 1);
    EXPECT_FALSE(p.startedArcade);
    ASSERT_TRUE(p.listedItemArSurvival);
    EXPECT_TRUE(p.listedItemArSurvival->empty());
    ASSERT_TRUE(p.unusedItemAr);
    EXPECT_EQ(p.unusedItemAr->size(), 12u);
}

TEST_F(SaveGame, ListsAreSharedBetweenTheRecordAndItsSlot) {
    createProfile(1, "Ada");
    TSaveGame::currentPlayer.itemFoundArArcade = ints({5});
    TSaveGame::save();
    // save() puts the pointer in the slot table, not a copy of the list, so both sides must give
    // the same address.
    EXPECT_EQ(TSaveGame::itemFoundArArcade[1].get(), TSaveGame::currentPlayer.itemFoundArArcade.get());

    // A find appended in place is in the slot at once and stored by the next save.
    TSaveGame::currentPlayer.itemFoundArArcade->push_back(6);
    EXPECT_EQ(*TSaveGame::itemFoundArArcade[1], (std::vector<int32_t>{5, 6}));
    // This load also saves: no save() stands between the push of 6 and the [5, 6] read from the
    // file. The record's tileSavedArMatch3 shares its list with the slot table tileTypeMatch3
    // under another name.
    TSaveGame::loadPlayer(1);
    EXPECT_EQ(TSaveGame::currentPlayer.tileSavedArMatch3.get(), TSaveGame::tileTypeMatch3[1].get());
    EXPECT_EQ(TSaveGame::currentPlayer.showHelp.get(), TSaveGame::showHelp[1].get());
    EXPECT_EQ(diskValue(storeName()).get("itemFoundArArcade").at(1), Value::parseJson("[5, 6]"));
}

TEST_F(SaveGame, MemoryFlashScoresFollowTheirProfileForTheRunOnly) {
    createProfile(0, "Bob");
    // The save keeps 800 in Bob's slot in memory; Ada then starts at 0, and loading slot 0 brings
    // the 800 back. The store has no key for it, so a relaunch gives 0 while the name Bob, which
    // is stored, returns.
    TSaveGame::currentPlayer.scoreMemoryFlash = 800;
    TSaveGame::save();
    createProfile(1, "Ada");
    EXPECT_EQ(TSaveGame::currentPlayer.scoreMemoryFlash, 0);
    TSaveGame::loadPlayer(0);
    EXPECT_EQ(TSaveGame::currentPlayer.scoreMemoryFlash, 800);
    EXPECT_FALSE(diskValue(storeName()).has("scoreMemoryFlash"));
    restart();
    EXPECT_EQ(TSaveGame::currentPlayer.name, "Bob");
    EXPECT_EQ(TSaveGame::currentPlayer.scoreMemoryFlash, 0);
}

TEST_F(SaveGame, HelpFlagsAreNotReadBack) {
    createProfile(0, "Bob");
    // The flag is written to the file as true, but a relaunch starts from eight false flags
    // regardless, so help flags last for the current run.
    TSaveGame::currentPlayer.showHelp->at(2) = true;
    TSaveGame::save();
    EXPECT_TRUE(diskValue(storeName()).get("showHelp").at(0).at(2).toBool());
    restart();
    EXPECT_EQ(*TSaveGame::currentPlayer.showHelp, std::vector<bool>(8, false));
}

TEST_F(SaveGame, AStoreWithoutRelaxModeReadsEverythingElse) {
    createProfile(1, "Ada");
    TSaveGame::currentPlayer.relaxMode = true;
    TSaveGame::currentPlayer.scoreArcade = 700;
    TSaveGame::save();
    Value data = diskValue(storeName());
    ASSERT_TRUE(data.get("relaxMode").at(1).toBool());
    // A missing key leaves its table at false and does not stop the reading of the others:
    // scoreArcade still returns 700.
    data.erase("relaxMode");
    writeDisk(storeName(), data);
    restart();
    EXPECT_EQ(TSaveGame::currentPlayer.scoreArcade, 700);
    EXPECT_FALSE(TSaveGame::currentPlayer.relaxMode);
    for (int slot = 0; slot < 5; ++slot) EXPECT_FALSE(TSaveGame::relaxMode[slot]);
}

TEST_F(SaveGame, AStoreWithLastPlayerZeroIsStillRead) {
    storeWith("lastPlayer", Value(0));
    restart();
    EXPECT_EQ(TSaveGame::lastPlayer, 0);
    EXPECT_EQ(TSaveGame::currentPlayer.name, "");
    EXPECT_EQ(TSaveGame::scoreArcade[1], 700);
    EXPECT_EQ(TSaveGame::playerName[1], "Ada");
}

TEST_F(SaveGame, StartedFlagsAreWrittenWithoutAFlush) {
    createProfile(0, "Bob");
    // Three fields change, and only startedClassic may reach the store: saveStarted() leaves out
    // scoreArcade and, despite its name, startedMatch3.
    TSaveGame::currentPlayer.startedMatch3 = true;
    TSaveGame::currentPlayer.startedClassic = true;
    TSaveGame::currentPlayer.scoreArcade = 55;
    TSaveGame::saveStarted();
    EXPECT_TRUE(TSaveGame::startedClassic[0]);
    const Value& memory = TSaveGame::store().data();
    EXPECT_TRUE(memory.get("startedClassic").at(0).toBool());
    EXPECT_FALSE(memory.get("startedMatch3").at(0).toBool()) << "not among the started keys";
    EXPECT_EQ(memory.get("scoreArcade").at(0).toInt(), 0) << "no other key is written";
    EXPECT_FALSE(diskValue(storeName()).get("startedClassic").at(0).toBool()) << "on disk only after a flush";

    LocalStore::flushAll();  // a clean exit
    const Value disk = diskValue(storeName());
    EXPECT_TRUE(disk.get("startedClassic").at(0).toBool());
    EXPECT_FALSE(disk.get("startedMatch3").at(0).toBool());
}

TEST_F(SaveGame, ADirectWriteReachesDiskAtTheNextSave) {
    createProfile(0, "Bob");
    // The record, the slot table and the store's data are set together. save() copies the record
    // over the slot, so a record left at false would undo the direct write.
    TSaveGame::currentPlayer.relaxMode = true;
    TSaveGame::relaxMode[0] = true;
    Value table = Value::parseJson("[true, false, false, false, false]");
    TSaveGame::store().data()["relaxMode"] = table;
    EXPECT_FALSE(diskValue(storeName()).get("relaxMode").at(0).toBool());
    TSaveGame::save();
    EXPECT_TRUE(diskValue(storeName()).get("relaxMode").at(0).toBool());
}

TEST_F(SaveGame, ValuesThisGameDidNotWriteGetTheSlotDefaultWithOneLogLine) {
    // Most rows repeat the bad value at index 1 because slot 1 holds Ada. They cover wrong kinds,
    // wrong lengths and numbers out of range. [1, 700, 3, 4] has a good 700 for slot 1, yet four
    // entries instead of five discard the whole key and the score becomes 0. For
    // selectedDuzoSurvival, 12 is one past the last scene, and 9999999999 does not fit in an
    // int32_t, whose maximum is 2147483647.
    const struct {
        const char* key;
        const char* json;
    } cases[] = {
        {"scoreArcade", R"("lots")"},
        {"scoreArcade", "[1, 700, 3, 4]"},
        {"scoreArcade", "[1, 700, 3, 4, 5, 6]"},
        {"scoreArcade", R"({"a": 1})"},
        {"usedSlot", "[1, 1, 0, 0, 0]"},
        {"playerName", "[7, 8, 9, 10, 11]"},
        {"hintTimerArcade", R"(["x", "x", "x", "x", "x"])"},
        {"arcadeProgress", "[1.5, 1.5, 1.5, 1.5, 1.5]"},
        {"currentLevelArcade", "[9999999999, 9999999999, 0, 0, 0]"},
        {"selectedDuzoSurvival", "[12, 12, 0, 0, 0]"},
        {"selectedDuzoSurvival", "[-1, -1, 0, 0, 0]"},
        {"listedItemArArcade", "[[-1], [-1], null, null, null]"},
        {"listedItemArArcade", R"([["a"], ["a"], null, null, null])"},
        {"unusedItemAr", "[[[]], [[]], [[]], [[]], [[]]]"},
        {"unusedItemArClassic", "[5, 5, 5, 5, 5]"},
        {"tileTypeMatch3", "[true, true, true, true, true]"},
        {"targetFulfilled", "[[1], [1], [], [], []]"},
        // Numbers of the right kind that the game cannot produce.
        {"scoreArcade", "[-5, -5, 0, 0, 0]"},
        {"scoreArcade", "[2147483647, 2147483647, 0, 0, 0]"},
        {"initScore", "[2147483647, 2147483647, 0, 0, 0]"},
        {"scoreSurvival", "[1000000000, 1000000000, 0, 0, 0]"},
        {"gameDurationArcade", "[1e308, 1e308, 0, 0, 0]"},
        {"gameDurationArcade", R"([{"$num": "inf"}, {"$num": "inf"}, 0, 0, 0])"},
        {"gameDurationClassic", R"([{"$num": "-inf"}, {"$num": "-inf"}, 0, 0, 0])"},
        {"gameDurationSurvival", "[-1, -1, 0, 0, 0]"},
        {"hintTimerArcade", "[3601, 3601, 0, 0, 0]"},
        {"currentLevelArcade", "[-2, -2, 0, 0, 0]"},
        {"currentLevelSurvival", "[10000, 10000, 0, 0, 0]"},
        {"match3Level", "[2147483647, 2147483647, 0, 0, 0]"},
        {"totalMoveLeftMatch3", "[-3, -3, 0, 0, 0]"},
        {"totalMoveLeftMatch3", "[2147483647, 2147483647, 0, 0, 0]"},
        {"targetTotalMatch3", "[[2147483647, 1, 1], [2147483647, 1, 1], [], [], []]"},
        {"targetCurrentMatch3", "[[-1, 0, 0], [-1, 0, 0], [], [], []]"},
        {"targetTotalItemMatch3", "[151, 151, 0, 0, 0]"},
        {"targetMaxChanceMatch3", "[61, 61, 0, 0, 0]"},
        {"targetMinTargetMatch3", "[5, 5, 0, 0, 0]"},
        {"HOModeClassic", "[7, 7, 0, 0, 0]"},
        {"gameDifficultyMemory", "[3, 3, 0, 0, 0]"},
        {"listedItemArClassic", "[[2000000], [2000000], null, null, null]"},
        {"unusedItemArClassic", "[[-4], [-4], [], [], []]"},
    };
    for (const auto& c : cases) {
        freshStore();
        storeWith(c.key, Value::parseJson(c.json));
        // Opened after the file is prepared, so the count covers just the messages of the restart.
        Trace::Capture capture;
        restart();
        // The quotes are part of the search: a bare unusedItemAr would also match
        // unusedItemArClassic. Two bad entries in one key still give a single line.
        EXPECT_EQ(capture.count(std::string("\"") + c.key + "\""), 1u) << c.key << " = " << c.json;
        // The profile itself still loads, with slot 1 of the damaged key at
        // its default (unless that leaves the slot unused).
        const bool unused = std::string(c.key) == "usedSlot";
        // 2 stands for slot 1. With usedSlot as [1, 1, 0, 0, 0] the integers are not taken as
        // booleans, slot 1 falls back to unused and lastPlayer drops to 0; the score of 700 in
        // that slot is read all the same.
        EXPECT_EQ(TSaveGame::lastPlayer, unused ? 0 : 2) << c.key;
        EXPECT_EQ(TSaveGame::currentPlayer.name, std::string(c.key) == "playerName" || unused ? "" : "Ada") << c.key;
        EXPECT_EQ(TSaveGame::scoreArcade[1], std::string(c.key) == "scoreArcade" ? 0 : 700) << c.key << c.json;
        EXPECT_EQ(TSaveGame::arcadeProgress[1], 1) << c.key;
        EXPECT_EQ(TSaveGame::usedSlot[1], std::string(c.key) != "usedSlot") << c.key;
        EXPECT_EQ(TSaveGame::hintTimerArcade[1], 0.0) << c.key;
        EXPECT_EQ(TSaveGame::currentLevelArcade[1], 0) << c.key;
        // 11 is what storeWith() saved, sceneCount - 1; a rejected 12 or -1 becomes 0 rather than
        // the nearest valid scene.
        EXPECT_EQ(TSaveGame::selectedDuzoSurvival[1], std::string(c.key) == "selectedDuzoSurvival" ? 0 : 11) << c.key;
        EXPECT_FALSE(TSaveGame::listedItemArArcade[1]) << c.key;
        ASSERT_TRUE(TSaveGame::unusedItemAr[1]) << c.key;
        EXPECT_EQ(TSaveGame::unusedItemAr[1]->size(), 12u) << c.key;
        ASSERT_TRUE(TSaveGame::tileTypeMatch3[1]) << c.key;
        EXPECT_TRUE(TSaveGame::tileTypeMatch3[1]->empty()) << c.key;
        ASSERT_TRUE(TSaveGame::targetFulfilled[1]) << c.key;
        EXPECT_TRUE(TSaveGame::targetFulfilled[1]->empty()) << c.key;
        ASSERT_TRUE(TSaveGame::unusedItemArClassic[1]) << c.key;
    }
}

TEST_F(SaveGame, OneBadEntryLeavesTheOtherSlotsOfItsKey) {
    // The array has five entries, so they are judged one by one: "x" at index 2 becomes 0 and its
    // neighbours stay. A wrong length costs the whole key instead.
    storeWith("scoreArcade", Value::parseJson(R"([10, 700, "x", 30, 40])"));
    Trace::Capture capture;
    restart();
    EXPECT_EQ(capture.count("\"scoreArcade\""), 1u);
    EXPECT_EQ(TSaveGame::scoreArcade, (TSaveGame::Table<int32_t>{10, 700, 0, 30, 40}));
}

TEST_F(SaveGame, ALastPlayerOutsideTheSlotsLoadsNoProfile) {
    // 6 and -1 lie just outside the range 0 to 5. 2.0 and true fail on their kind, though 2.0
    // equals the 2 that a profile in slot 1 stores.
    for (const char* json : {"6", "-1", "2.0", R"("2")", "[2]", "true"}) {
        freshStore();
        storeWith("lastPlayer", Value::parseJson(json));
        Trace::Capture capture;
        restart();
        EXPECT_EQ(capture.count("\"lastPlayer\""), 1u) << json;
        EXPECT_EQ(TSaveGame::lastPlayer, 0) << json;
        EXPECT_EQ(TSaveGame::currentPlayer.name, "") << json;
        EXPECT_EQ(TSaveGame::playerName[1], "Ada") << "the rest of the store is still read";
    }
}

TEST_F(SaveGame, KeysTheGameDoesNotUseAreDroppedAtLoadWithOneLogLine) {
    storeWith("someOtherGame", Value::parseJson("[1, 2, 3]"));
    Value data = diskValue(storeName());
    data["zzz"] = Value(true);
    writeDisk(storeName(), data);
    Trace::Capture capture;
    restart();
    EXPECT_EQ(capture.count("holds 2 keys this game does not use (\"someOtherGame\", \"zzz\"); dropped"), 1u);
    EXPECT_EQ(TSaveGame::currentPlayer.name, "Ada");
    const Value disk = diskValue(storeName());  // the load of the last player saved
    EXPECT_FALSE(disk.has("someOtherGame"));
    EXPECT_FALSE(disk.has("zzz"));
    EXPECT_EQ(disk.size(), kKeys.size());
}

TEST_F(SaveGame, ALastPlayerNamingAnUnusedSlotLoadsNoProfile) {
    // lastPlayer still says 2 on disk while usedSlot[1] is false; the contradiction is settled by
    // loading no profile.
    storeWith("usedSlot", Value::parseJson("[true, false, false, false, false]"));
    Trace::Capture capture;
    restart();
    EXPECT_EQ(capture.count("holds no profile"), 1u);
    EXPECT_EQ(TSaveGame::lastPlayer, 0);
    EXPECT_EQ(TSaveGame::currentPlayer.name, "");
    // Nothing is saved into the unused slot.
    TSaveGame::currentPlayer.scoreArcade = 5;
    TSaveGame::save();
    EXPECT_EQ(diskValue(storeName()).get("lastPlayer").toInt(), 2) << "the store is not rewritten";
    // An unused slot keeps its stored numbers, so 700 is still there.
    EXPECT_EQ(TSaveGame::scoreArcade[1], 700);
}

namespace {

// A record whose per-mode fields all differ.
void fillRecord(TPlayer& p) {
    // The digits tell the modes apart in the checks below: scores run from 100 to 500 and
    // selections from 1 to 5 over arcade, classic, memory, survival and memory flash. No clock or
    // hint value is set for the two memory modes, where the rule values are expected.
    p.gameDifficultyClassic = 2;
    p.gameDifficultyMemory = 0;
    p.gameDifficultyMemoryFlash = 2;
    p.HOModeClassic = ConstClass::WORD_MODE;
    p.HOModeMemory = ConstClass::SILHOUETTE_MODE;
    p.HOModeSurvival = ConstClass::WORDANAGRAM_MODE;
    p.selectedDuzoArcade = 1;
    p.selectedDuzoClassic = 2;
    p.selectedDuzoMemory = 3;
    p.selectedDuzoSurvival = 4;
    p.selectedDuzoMemoryFlash = 5;
    p.scoreArcade = 100;
    p.scoreClassic = 200;
    p.scoreMemory = 300;
    p.scoreSurvival = 400;
    p.scoreMemoryFlash = 500;
    p.gameDurationArcade = 11;
    p.gameDurationClassic = 22;
    p.gameDurationSurvival = 44;
    p.hintTimerArcade = 1.5;
    p.hintTimerClassic = 2.5;
    p.hintTimerSurvival = 4.5;
    p.listedItemArArcade = ints({1});
    p.listedItemArClassic = ints({2});
    p.listedItemArSurvival = ints({4});
    p.itemFoundArArcade = ints({10});
    p.itemFoundArClassic = ints({20});
    p.itemFoundArSurvival = ints({40});
    p.bonusLevelArcade = true;
    p.bonusLevelClassic = true;
}

}  // namespace

TEST_F(SaveGame, SavedValuesByMode) {
    fillRecord(TSaveGame::currentPlayer);
    // Rule values at normal difficulty with a picture list: clock 120 (memory
    // flash 180, survival 300), hint meter 25 (survival 30).
    const struct {
        // arcade and mode together decide which fields a getter takes. With arcade false, mode 41
        // gives the classic fields: score 200, clock 22, hint 2.5. With arcade true it gives 100,
        // 11 and 1.5 from the arcade fields, yet difficulty 2 and list 32 still come from classic.
        // Modes 42 and 45 return the rule clock and hint either way, so the arcade times are
        // ignored there. Outside arcade, modes 44 and 46 have no saved fields and yield 0 and
        // empty lists.
        bool arcade;
        int32_t mode;
        int32_t difficulty, list, duzo, score;
        double duration, hint;
        std::vector<int32_t> listed, found;
        bool bonus;
    } cases[] = {
        {false, 41, 2, 32, 2, 200, 22, 2.5, {2}, {20}, true},
        {false, 42, 0, 31, 3, 300, 120, 25, {}, {}, false},
        {false, 43, 1, 33, 4, 400, 44, 4.5, {4}, {40}, false},
        {false, 45, 2, 30, 5, 500, 180, 25, {}, {}, false},
        {false, 46, 0, 0, 0, 0, 6, 25, {}, {}, false},
        {false, 44, 0, 0, 0, 0, 120, 1, {}, {}, false},
        {true, 41, 2, 32, 1, 100, 11, 1.5, {1}, {10}, true},
        {true, 42, 0, 31, 1, 100, 120, 25, {1}, {10}, true},
        {true, 45, 2, 30, 1, 100, 180, 25, {1}, {10}, true},
        {true, 46, 0, 0, 1, 100, 11, 1.5, {1}, {10}, true},  // as stored, above express's whole clock
        {true, 47, 0, 0, 1, 100, 11, 1.5, {1}, {10}, true},
    };
    for (const auto& c : cases) {
        // The getters take no arguments and work from these globals, so they are set before the
        // first call in each pass.
        TGlobalClass::arcadeMode = c.arcade;
        TGlobalClass::gameMode = c.mode;
        TGlobalClass::gameDifficulty = ConstClass::NORMAL_DIFFICULTY;
        TGlobalClass::HOMode = ConstClass::PICTURE_MODE;
        const std::string what = (c.arcade ? "arcade mode " : "mode ") + std::to_string(c.mode);
        EXPECT_EQ(TSaveGame::loadGameDifficulty(), c.difficulty) << what;
        EXPECT_EQ(TSaveGame::loadHOMode(), c.list) << what;
        EXPECT_EQ(TSaveGame::loadSelectedDuzo(), c.duzo) << what;
        EXPECT_EQ(TSaveGame::loadScore(), c.score) << what;
        EXPECT_DOUBLE_EQ(TSaveGame::loadGameDuration(), c.duration) << what;
        EXPECT_DOUBLE_EQ(TSaveGame::loadHintTimer(), c.hint) << what;
        EXPECT_EQ(*TSaveGame::loadListedItems(), c.listed) << what;
        EXPECT_EQ(*TSaveGame::loadFoundItems(), c.found) << what;
        EXPECT_EQ(TSaveGame::loadBonusLevel(), c.bonus) << what;
    }
}

TEST_F(SaveGame, ASavedTimeLeftIsTakenAsStoredAndOnlyANonNumberGivesTheWholeClock) {
    TGlobalClass::arcadeMode = false;
    TGlobalClass::gameMode = ConstClass::CLASSIC_MODE;
    TGlobalClass::gameDifficulty = ConstClass::NORMAL_DIFFICULTY;
    TGlobalClass::HOMode = ConstClass::PICTURE_MODE;
    // Saved after the clock ran out, or with more than a whole clock: as stored.
    for (double saved : {0.0, -0.5, 0.25, 120.0, 120.5, 300.0}) {
        // The getter does not clamp: -0.5 and 300.0 pass through although the whole clock is 120.
        // A new Capture in each pass starts the count from zero.
        TSaveGame::currentPlayer.gameDurationClassic = saved;
        Trace::Capture capture;
        EXPECT_DOUBLE_EQ(TSaveGame::loadGameDuration(), saved);
        EXPECT_EQ(capture.count("the level gets its whole clock"), 0u) << saved;
    }
    // HUGE_VAL is infinity with IEEE doubles. None of the three values is a usable time, so the
    // rule clock of 120 replaces it and one line is logged.
    for (double saved : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        TSaveGame::currentPlayer.gameDurationClassic = saved;
        Trace::Capture capture;
        EXPECT_DOUBLE_EQ(TSaveGame::loadGameDuration(), 120) << saved;
        EXPECT_EQ(capture.count("the level gets its whole clock"), 1u) << saved;
    }
}

TEST_F(SaveGame, ASavedHintTimerOfNoValueStartsTheMeterEmpty) {
    TGlobalClass::arcadeMode = false;
    TGlobalClass::gameMode = ConstClass::SURVIVAL_MODE;
    // Unlike the clock, the hint meter does not accept a negative number: -1 is treated like
    // not-a-number. The fallback is 0, not the rule value of 30 for survival.
    for (double saved : {std::nan(""), -1.0}) {
        TSaveGame::currentPlayer.hintTimerSurvival = saved;
        Trace::Capture capture;
        EXPECT_EQ(TSaveGame::loadHintTimer(), 0.0) << saved;
        EXPECT_EQ(capture.count("the meter starts empty"), 1u) << saved;
    }
    TSaveGame::currentPlayer.hintTimerSurvival = 12;
    EXPECT_EQ(TSaveGame::loadHintTimer(), 12.0);
}

TEST_F(SaveGame, AnEmptyListFromAGetterBelongsToTheCaller) {
    TGlobalClass::arcadeMode = false;
    TGlobalClass::gameMode = ConstClass::CLASSIC_MODE;
    ASSERT_FALSE(TSaveGame::currentPlayer.listedItemArClassic);
    IntList listed = TSaveGame::loadListedItems();
    ASSERT_TRUE(listed);
    // The list is altered to find out whether the getter shares it. An item pushed here must show
    // up neither in the record nor in the result of the next call; one static empty list would
    // fail that.
    listed->push_back(3);
    EXPECT_FALSE(TSaveGame::currentPlayer.listedItemArClassic);
    EXPECT_TRUE(TSaveGame::loadListedItems()->empty());

    TGlobalClass::gameMode = ConstClass::MEMORY_MODE;
    IntList memory = TSaveGame::loadFoundItems();
    memory->push_back(1);
    EXPECT_TRUE(TSaveGame::loadFoundItems()->empty());
}

TEST_F(SaveGame, OutOfRangeSlotsChangeNothing) {
    createProfile(0, "Bob");
    const Value before = diskValue(storeName());
    Trace::Capture capture;
    // Slots run from 0 to 4, so 5 is the first one past the end. Each bad call logs one line and
    // leaves the active profile and the file as they were.
    TSaveGame::loadPlayer(5);
    TSaveGame::save(7);
    TSaveGame::clear(-2);
    EXPECT_EQ(capture.count("slot"), 3u);
    EXPECT_EQ(TSaveGame::lastPlayer, 1);
    EXPECT_EQ(TSaveGame::currentPlayer.name, "Bob");
    EXPECT_EQ(diskValue(storeName()), before);
}
