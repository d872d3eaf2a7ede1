/*
 * Checks how LevelList::read turns one arcade list entry into a scene, game mode, list mode, bonus
 * flag and item set, in both the letters form and the numbered form. The tests select a title
 * profile, parse XML text into the fixture's document and compare the decoded entry field by
 * field. A trace capture around the reads carries the other half of the contract: a clean entry
 * logs nothing, while a bad one logs its reason and still yields usable defaults. The last test
 * runs the same reader over the generated list of each title.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <pugixml.hpp>

#include "platform/runtime/Trace.h"
#include "title/core/ConstClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/LevelList.h"

using title::ConstClass;
using title::LevelList;
using title::TitleId;
using title::TitleProfile;

namespace {

// The first ten entries as the titles ship them, one comment before each.
const char* kLetters = R"(<?xml version="1.0" encoding="utf - 8"?>
<xml>
  <!-- level 1 --><level><duzo>1</duzo><sets>A</sets><HOmode>CP</HOmode></level>
  <!-- level 2 --><level><duzo>2</duzo><sets>A</sets><HOmode>CP</HOmode></level>
  <!-- level 3 --><level><duzo>3</duzo><sets>A</sets><HOmode>CS</HOmode></level>
  <!-- level 4 --><level><duzo></duzo><sets></sets><HOmode></HOmode></level>
  <!-- level 5 --><level><duzo>1</duzo><sets>B</sets><HOmode>B</HOmode></level>
  <!-- level 6 --><level><duzo>4</duzo><sets>A</sets><HOmode>CP</HOmode></level>
  <!-- level 7 --><level><duzo>5</duzo><sets>A</sets><HOmode>CW</HOmode></level>
  <!-- level 8 --><level><duzo>6</duzo><sets>A</sets><HOmode>CP</HOmode></level>
  <!-- level 9 --><level><duzo></duzo><sets></sets><HOmode></HOmode></level>
  <!-- level 10 --><level><duzo>2</duzo><sets>C</sets><HOmode>H</HOmode></level>
  <level><duzo>7</duzo><sets>B</sets><HOmode>A</HOmode></level>
  <level><duzo>8</duzo><sets>A</sets><HOmode>MW</HOmode></level>
  <level><duzo>9</duzo><sets>A</sets><HOmode>F</HOmode></level>
  <level><duzo>10</duzo><sets>B</sets><HOmode>E</HOmode></level>
  <level><duzo>12</duzo><sets>A</sets><HOmode>H</HOmode></level>
  <level><duzo>11</duzo><sets>C</sets><HOmode>MP</HOmode></level>
</xml>
<!-- trailing -->)";

// The numbered form: the set is a digit, the game letter has its own mode element, and HOmode
// carries the list letter alone. Entries 4 and 9 are empty, so the expected rows skip them;
// reading them would log a line.
const char* kNumbered = R"(<?xml version="1.0" encoding="utf-8"?>
<list>
  <!-- level 1 --><level><duzo>1</duzo><sets>1</sets><mode>C</mode><HOmode>P</HOmode></level>
  <!-- level 2 --><level><duzo>2</duzo><sets>1</sets><mode>C</mode><HOmode>P</HOmode></level>
  <!-- level 3 --><level><duzo>3</duzo><sets>1</sets><mode>C</mode><HOmode>P</HOmode></level>
  <!-- level 4 --><level><duzo></duzo><sets></sets><mode></mode><HOmode></HOmode></level>
  <!-- level 5 --><level><duzo>4</duzo><sets>1</sets><mode>B</mode><HOmode>P</HOmode></level>
  <!-- level 6 --><level><duzo>5</duzo><sets>1</sets><mode>C</mode><HOmode>P</HOmode></level>
  <!-- level 7 --><level><duzo>3</duzo><sets>2</sets><mode>C</mode><HOmode>S</HOmode></level>
  <!-- level 8 --><level><duzo>2</duzo><sets>2</sets><mode>C</mode><HOmode>S</HOmode></level>
  <!-- level 9 --><level><duzo></duzo><sets></sets><mode></mode><HOmode></HOmode></level>
  <!-- level 10 --><level><duzo>1</duzo><sets>3</sets><mode>S</mode><HOmode>P</HOmode></level>
  <level><duzo>6</duzo><sets>3</sets><mode>C</mode><HOmode>W</HOmode></level>
  <level><duzo>10</duzo><sets>1</sets><mode>S</mode><HOmode>P</HOmode></level>
  <level><duzo>7</duzo><sets>2</sets><mode>F</mode><HOmode>P</HOmode></level>
  <level><duzo>8</duzo><sets>1</sets><mode>E</mode><HOmode>A</HOmode></level>
</list>)";

// One expected decode. The level is 1-based as read() takes it, while the scene is one less than
// the number in the XML, so a duzo of 3 is scene 2.
struct Row {
    int level;
    int scene;  // 0-based
    int gameMode;
    int hoMode;
    bool bonus;
    int set;
};

// H is the item hunt. Its letter is "H" in the letters form but "S" in the numbered form, so don't
// confuse it with the constant S below, which is the silhouette list.
constexpr int C = ConstClass::CLASSIC_MODE, M = ConstClass::MEMORY_MODE, F = ConstClass::MEMORYFLASH_MODE,
              E = ConstClass::EXPRESS_MODE, H = ConstClass::SPECIAL_MODE;
constexpr int P = ConstClass::PICTURE_MODE, S = ConstClass::SILHOUETTE_MODE, W = ConstClass::WORD_MODE,
              A = ConstClass::WORDANAGRAM_MODE;

// Owns the parsed document that read() gets by pointer. The selected profile is shared state
// outside the fixture, so a test that changes it relies on TearDown to put it back.
class LevelListTest : public testing::Test {
protected:
    // A failed assertion here returns from this helper only; the calling test goes on. Loading
    // again replaces the former content, so one test can load several lists in turn.
    void load(TitleId id, const char* text) {
        TitleProfile::select(id);
        ASSERT_TRUE(doc_.load_string(text));
    }
    // Expects clean entries only: besides the five values, it fails a row that logs anything. Rows
    // for empty or bad entries belong in the tests that expect a log line.
    void expectRows(const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            // A new capture for each row ties a stray log line to the level that caused it.
            platform::runtime::Trace::Capture log;
            const LevelList::Entry e = LevelList::read(&doc_, r.level, TitleProfile::current());
            EXPECT_EQ(e.selectedDuzo, r.scene) << "level " << r.level;
            EXPECT_EQ(e.gameMode, r.gameMode) << "level " << r.level;
            EXPECT_EQ(e.HOMode, r.hoMode) << "level " << r.level;
            EXPECT_EQ(e.bonusLevel, r.bonus) << "level " << r.level;
            EXPECT_EQ(e.gameSet, r.set) << "level " << r.level;
            // The streamed message is evaluated only when the check fails, so front() is not
            // reached on an empty list.
            EXPECT_TRUE(log.lines().empty()) << "level " << r.level << ": " << log.lines().front();
        }
    }
    // Without this, a test that ends on Caldrin would leave the numbered form selected for
    // whatever runs next in the process.
    void TearDown() override { TitleProfile::select(TitleId::Selvane); }

    pugi::xml_document doc_;
};

// Both titles share the letters form and must decode it alike. Level 7 has duzo 5, set A and
// HOmode "CW", which gives scene 4, classic, the word list and set 1. Levels 4 and 9 are left out
// because they are empty.
TEST_F(LevelListTest, LettersFormDecodesTheShippedOpeningAndEveryLetter) {
    for (TitleId id : {TitleId::Selvane, TitleId::Orrick}) {
        load(id, kLetters);
        expectRows({
            {1, 0, C, P, false, 1},
            {2, 1, C, P, false, 1},
            {3, 2, C, S, false, 1},
            {5, 0, C, P, true, 2},   // "B": classic bonus with pictures
            {6, 3, C, P, false, 1},
            {7, 4, C, W, false, 1},
            {8, 5, C, P, false, 1},
            {10, 1, H, P, false, 3},  // item hunt is always set C
            {11, 6, C, A, false, 2},  // "A": classic with the anagram list
            {12, 7, M, W, false, 1},
            {13, 8, F, P, false, 1},
            {14, 9, E, P, false, 2},
            {15, 11, H, P, false, 3},  // set "A" on item hunt still gives C
            {16, 10, M, P, false, 2},  // set "C" off item hunt gives B
        });
    }
}

// Level 7 has duzo 3, set 2, mode C and HOmode S, which gives scene 2, classic, silhouettes and
// set 2. Here the set number is kept as written for classic and item hunt alike, whereas the
// letters form overrides it by game mode.
TEST_F(LevelListTest, NumberedFormDecodesTheShippedOpeningAndEveryLetter) {
    load(TitleId::Caldrin, kNumbered);
    expectRows({
        {1, 0, C, P, false, 1},
        {2, 1, C, P, false, 1},
        {3, 2, C, P, false, 1},
        {5, 3, C, P, true, 1},
        {6, 4, C, P, false, 1},
        {7, 2, C, S, false, 2},
        {8, 1, C, S, false, 2},
        {10, 0, H, P, false, 3},
        {11, 5, C, W, false, 3},  // set 3 on classic gives C
        {12, 9, H, P, false, 1},  // item hunt takes its set from the number
        {13, 6, F, P, false, 2},
        {14, 7, E, A, false, 1},
    });
}

TEST_F(LevelListTest, ItemHuntLetterIsPerTitle) {
    // "S" is a list letter in the letters form, never a game: it is not playable there.
    load(TitleId::Selvane, R"(<xml><level><duzo>1</duzo><sets>A</sets><HOmode>SP</HOmode></level></xml>)");
    // Opened before the read so that the complaint about the letter lands in it.
    platform::runtime::Trace::Capture log;
    EXPECT_EQ(LevelList::read(&doc_, 1, TitleProfile::current()).gameMode, C);
    EXPECT_EQ(log.count("game letter \"S\""), 1u);
}

// One single-entry list and its outcome. A null `logged` marks an entry that must decode cleanly;
// otherwise it is a piece of the one log line expected.
struct BadCase {
    const char* name;
    TitleId title;
    const char* entry;
    const char* logged;
    LevelList::Entry expected;
};

// A bad field falls back alone and the rest of the entry still counts: scene 0 with set B and "CW"
// gives scene index 0, yet keeps the word list and set 2. The scene limit is per title: 13 is
// refused for Selvane but gives index 12 for Orrick.
TEST_F(LevelListTest, BadValuesGetTheirDefaultWithOneLogLine) {
    const BadCase cases[] = {
        {"scene 0", TitleId::Selvane, "<duzo>0</duzo><sets>B</sets><HOmode>CW</HOmode>", "scene \"0\"", {0, C, W, false, 2}},
        {"scene past the title's last", TitleId::Selvane, "<duzo>13</duzo><sets>A</sets><HOmode>CP</HOmode>",
         "scene \"13\"", {0, C, P, false, 1}},
        {"Orrick has a 13th scene", TitleId::Orrick, "<duzo>13</duzo><sets>A</sets><HOmode>MP</HOmode>", nullptr,
         {12, M, P, false, 1}},
        {"scene as a path", TitleId::Selvane, "<duzo>../1</duzo><sets>A</sets><HOmode>CP</HOmode>", "scene \"../1\"",
         {0, C, P, false, 1}},
        {"scene missing", TitleId::Orrick, "<sets>A</sets><HOmode>E</HOmode>", "scene \"\"", {0, E, P, false, 1}},
        {"unknown game letter", TitleId::Selvane, "<duzo>4</duzo><sets>A</sets><HOmode>ZP</HOmode>",
         "game letter \"Z\"", {3, C, P, false, 1}},
        {"unknown list letter", TitleId::Selvane, "<duzo>4</duzo><sets>A</sets><HOmode>CQ</HOmode>",
         "list letter \"Q\"", {3, C, P, false, 1}},
        {"match-3 letter is no hidden-object level", TitleId::Caldrin,
         "<duzo>2</duzo><sets>1</sets><mode>M3</mode><HOmode>P</HOmode>", "game letter \"M3\"", {1, C, P, false, 1}},
        {"Caldrin scene 11", TitleId::Caldrin, "<duzo>11</duzo><sets>1</sets><mode>C</mode><HOmode>P</HOmode>",
         "scene \"11\"", {0, C, P, false, 1}},
        {"Caldrin set not a number", TitleId::Caldrin, "<duzo>2</duzo><sets>B</sets><mode>C</mode><HOmode>P</HOmode>",
         "item set \"B\"", {1, C, P, false, 1}},
        {"Caldrin list letter missing", TitleId::Caldrin, "<duzo>2</duzo><sets>2</sets><mode>M</mode>",
         "list letter \"\"", {1, M, P, false, 2}},
        {"empty entry", TitleId::Selvane, "<duzo></duzo><sets></sets><HOmode></HOmode>", "empty entry",
         {0, C, P, false, 1}},
    };
    for (const BadCase& c : cases) {
        // The title decides both the list form and the last valid scene, so it is selected anew
        // for each case.
        TitleProfile::select(c.title);
        const std::string text = std::string("<xml><!-- one --><level>") + c.entry + "</level></xml>";
        ASSERT_TRUE(doc_.load_string(text.c_str())) << c.name;
        platform::runtime::Trace::Capture log;
        const LevelList::Entry e = LevelList::read(&doc_, 1, TitleProfile::current());
        EXPECT_EQ(e.selectedDuzo, c.expected.selectedDuzo) << c.name;
        EXPECT_EQ(e.gameMode, c.expected.gameMode) << c.name;
        EXPECT_EQ(e.HOMode, c.expected.HOMode) << c.name;
        EXPECT_EQ(e.bonusLevel, c.expected.bonusLevel) << c.name;
        EXPECT_EQ(e.gameSet, c.expected.gameSet) << c.name;
        if (c.logged) {
            // Fatal, because the checks below index the first line. It also proves that one bad
            // value does not set off further complaints.
            ASSERT_EQ(log.lines().size(), 1u) << c.name;
            EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << c.name << ": " << log.lines()[0];
            // The message must name the level, or a bad entry could not be found in a long list.
            EXPECT_NE(log.lines()[0].find("level 1"), std::string::npos) << c.name;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.name;
        }
    }
}

TEST_F(LevelListTest, LevelsOutsideTheListAndAMissingListGiveTheDefault) {
    load(TitleId::Selvane, kLetters);
    // The list has 16 entries, so 17 is the first level past the end; 0 and -3 cover the lower
    // side of the 1-based range.
    for (int level : {0, -3, 17, 1000}) {
        platform::runtime::Trace::Capture log;
        const LevelList::Entry e = LevelList::read(&doc_, level, TitleProfile::current());
        EXPECT_EQ(e.selectedDuzo, 0) << level;
        EXPECT_EQ(e.gameMode, C) << level;
        EXPECT_EQ(log.count("no such entry"), 1u) << level;
    }
    // A null document is a valid argument: it gives the default entry and a message of its own,
    // distinct from that for a level outside the list.
    platform::runtime::Trace::Capture log;
    EXPECT_EQ(LevelList::read(nullptr, 1, TitleProfile::current()).gameMode, C);
    EXPECT_EQ(log.count("no level list"), 1u);
}

// The first character is the game and the second the list. A lone "A" means classic with the
// anagram list, other lone letters get "P" as their list, and characters after the second are
// dropped. Empty text leaves the game empty rather than choosing one.
TEST(LevelListLettersTest, HOmodeSplitsIntoGameAndListLetter) {
    struct {
        const char* text;
        const char* game;
        const char* list;
    } cases[] = {{"CP", "C", "P"}, {"CS", "C", "S"}, {"A", "C", "A"}, {"B", "B", "P"}, {"MW", "M", "W"},
                 {"F", "F", "P"}, {"H", "H", "P"}, {"", "", "P"}, {"CWX", "C", "W"}};
    for (const auto& c : cases) {
        std::string game, list;
        LevelList::decodeLetters(c.text, game, list);
        EXPECT_EQ(game, c.game) << c.text;
        EXPECT_EQ(list, c.list) << c.text;
    }
}

// The generated lists of all three titles: one entry per level, empty
// exactly at the match-3 levels, and every other entry clean.
TEST_F(LevelListTest, GeneratedListsFollowTheLevelRules) {
    for (TitleId id : {TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin}) {
        TitleProfile::select(id);
        const TitleProfile& profile = TitleProfile::current();
        const std::string path = std::string(QX_APP_DIR) + "/" + profile.dataFolder + "/arcade.xml";
        // Checked apart from parsing, so that content that was not generated is reported as such
        // and not as a parse error.
        ASSERT_TRUE(std::filesystem::exists(path)) << "content not generated: " << path;
        ASSERT_TRUE(doc_.load_file(path.c_str())) << path;
        int count = 0;
        // Only the number of entries matters here; the node itself is never used, hence the
        // attribute.
        for ([[maybe_unused]] pugi::xml_node n : doc_.document_element().children("level")) ++count;
        EXPECT_EQ(count, profile.lastArcadeLevel) << profile.titleName;
        for (int level = 1; level <= count; ++level) {
            platform::runtime::Trace::Capture log;
            LevelList::read(&doc_, level, profile);
            // The match-3 levels are 4, 9, 14 and so on: 4 % 5 and 9 % 5 both give 4. The
            // hand-written lists above follow this only in their first ten entries, as their level
            // 14 is filled.
            if (level % 5 == 4)
                EXPECT_EQ(log.count("empty entry"), 1u) << profile.titleName << " level " << level;
            else
                EXPECT_TRUE(log.lines().empty()) << profile.titleName << " level " << level << ": " << log.lines()[0];
        }
    }
}

}  // namespace
