/*
 * Checks the rules of TGlobalClass against tables of expected values, once for each title, and its
 * number formatting and random ranges in plain tests. enter() copies a Level into the static
 * fields and installs two callbacks for the arcade level and the bonus flag; the rule under test
 * then works from those. As this state is static, the Rules fixture selects and initialises its
 * title before each test and puts Selvane back afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "title/core/ConstClass.h"
#include "title/core/Random.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"

using title::ConstClass;
using title::TGlobalClass;
using title::TitleId;
using title::TitleProfile;

namespace {

constexpr int32_t C = ConstClass::CLASSIC_MODE;
constexpr int32_t M = ConstClass::MEMORY_MODE;
constexpr int32_t SU = ConstClass::SURVIVAL_MODE;
constexpr int32_t T = ConstClass::DEBUG_MODE;
constexpr int32_t F = ConstClass::MEMORYFLASH_MODE;
constexpr int32_t E = ConstClass::EXPRESS_MODE;
constexpr int32_t H = ConstClass::SPECIAL_MODE;
// P, W and SI go into the list field of a Level; the constants above go into its mode field.
constexpr int32_t P = ConstClass::PICTURE_MODE;
constexpr int32_t W = ConstClass::WORD_MODE;
constexpr int32_t SI = ConstClass::SILHOUETTE_MODE;

// The level the rules see: mode, lists, difficulty, arcade and the level
// screen's arcade level and bonus flag.
struct Level {
    // The tables fill these fields by position, so changing their order means changing every row.
    int32_t mode;
    int32_t list;
    int32_t difficulty;
    bool arcade;
    int32_t arcadeLevel;
    bool bonus;
};

// Names the failing row in the message, since all rows of a table share one EXPECT line. The
// arcade level appears only for arcade rows.
std::string describe(const Level& l) {
    return "mode " + std::to_string(l.mode) + " list " + std::to_string(l.list) + " difficulty " +
           std::to_string(l.difficulty) + (l.arcade ? " arcade level " + std::to_string(l.arcadeLevel) : " extra") +
           (l.bonus ? " bonus" : "");
}

class Rules : public testing::TestWithParam<TitleId> {
protected:
    void SetUp() override {
        // The title must be selected first, because initForTitle() sets the statics up for the
        // current profile, for instance one item pool per scene.
        TitleProfile::select(GetParam());
        TGlobalClass::initForTitle();
    }
    void TearDown() override {
        // The callbacks hold a pointer to this fixture, so they must be gone before it is
        // destroyed. Selvane is then restored, so that a test without the fixture starts from a
        // fixed title.
        TGlobalClass::readCurrentLevelArcade = nullptr;
        TGlobalClass::readBonusLevel = nullptr;
        TitleProfile::select(TitleId::Selvane);
        TGlobalClass::initForTitle();
    }
    void enter(const Level& l) {
        TGlobalClass::gameMode = l.mode;
        TGlobalClass::HOMode = l.list;
        TGlobalClass::gameDifficulty = l.difficulty;
        TGlobalClass::arcadeMode = l.arcade;
        arcadeLevel_ = l.arcadeLevel;
        bonus_ = l.bonus;
        // The callbacks read the members when they are called, so they report the level entered
        // last.
        TGlobalClass::readCurrentLevelArcade = [this] { return arcadeLevel_; };
        TGlobalClass::readBonusLevel = [this] { return bonus_; };
    }

private:
    int32_t arcadeLevel_ = 0;
    bool bonus_ = false;
};

// GoogleTest appends this text to the test names and accepts only letters, digits and underscores,
// so each titleName must be unique and keep to those characters.
std::string titleName(const testing::TestParamInfo<TitleId>& info) { return TitleProfile::of(info.param).titleName; }

}  // namespace

TEST_P(Rules, ItemsToFind) {
    // In arcade memory mode the level sets the count, and the rows sit on both sides of each step:
    // 6 up to level 49, 7 from 50 and 8 from 75. Outside arcade the difficulty sets it: 5, 6 or 7.
    // A bonus level in classic mode gives 15 items in arcade and 5 outside, while H keeps its 20
    // even with the bonus flag.
    const struct {
        Level level;
        int32_t items;
    } cases[] = {
        {{M, P, 1, true, 1, false}, 6},    {{M, P, 1, true, 49, false}, 6},  {{M, P, 1, true, 50, false}, 7},
        {{M, P, 1, true, 74, false}, 7},   {{M, P, 1, true, 75, false}, 8},  {{M, P, 1, true, 130, false}, 8},
        {{M, P, 0, false, 0, false}, 5},   {{M, W, 1, false, 0, false}, 6},  {{M, P, 2, false, 0, false}, 7},
        {{T, P, 0, false, 0, false}, 30},  {{F, P, 0, false, 0, false}, 8},  {{F, P, 1, false, 0, false}, 10},
        {{F, P, 2, false, 0, false}, 12},  {{F, P, 1, true, 80, false}, 10}, {{E, P, 1, true, 20, false}, 15},
        {{H, W, 1, true, 20, false}, 20},  {{C, P, 1, true, 10, true}, 15},  {{C, P, 1, false, 0, true}, 5},
        {{C, P, 1, true, 10, false}, 12},  {{SU, W, 1, false, 0, false}, 12}, {{SU, P, 1, false, 0, true}, 5},
        {{H, P, 1, true, 10, true}, 20},   {{0, 0, 0, false, 0, false}, 12},
    };
    for (const auto& c : cases) {
        enter(c.level);
        // No rule gives -1, so a row for which setMaxItems() writes nothing fails instead of
        // passing on the value of the row before.
        TGlobalClass::maxItems = -1;
        TGlobalClass::setMaxItems();
        EXPECT_EQ(TGlobalClass::maxItems, c.items) << describe(c.level);
    }
}

TEST_P(Rules, MemoryWithAnUnknownDifficultyKeepsTheItemCount) {
    for (int32_t mode : {M, F}) {
        for (int32_t difficulty : {-1, 3, 7}) {
            enter({mode, P, difficulty, false, 0, false});
            // 42 matches none of the counts in the table above, so it can only remain if
            // setMaxItems() leaves the field alone. For these two modes an unknown difficulty has
            // no fallback value.
            TGlobalClass::maxItems = 42;
            TGlobalClass::setMaxItems();
            EXPECT_EQ(TGlobalClass::maxItems, 42) << "mode " << mode << " difficulty " << difficulty;
        }
    }
}

TEST_P(Rules, SecondsOnTheClock) {
    // Survival, express and flash have fixed times, and survival keeps its 300 even with the bonus
    // flag. In classic arcade at difficulty 1 a bonus level gives 60 seconds for P and 90 for W or
    // SI; outside arcade the flag changes nothing for P, which stays at 120. An unknown difficulty
    // such as 5 gives 120.
    const struct {
        Level level;
        int32_t seconds;
    } cases[] = {
        {{SU, W, 1, false, 0, false}, 300}, {{SU, P, 2, false, 0, true}, 300}, {{E, P, 1, true, 20, false}, 6},
        {{F, P, 0, false, 0, false}, 180},  {{F, P, 2, true, 30, false}, 180}, {{C, P, 1, true, 10, true}, 60},
        {{C, W, 1, true, 10, true}, 90},    {{C, SI, 1, true, 10, true}, 90},  {{C, P, 1, false, 0, true}, 120},
        {{C, P, 1, true, 10, false}, 120},  {{C, W, 1, false, 0, false}, 180}, {{M, SI, 1, false, 0, false}, 180},
        {{C, P, 2, false, 0, false}, 60},   {{M, W, 2, true, 60, true}, 60},   {{C, P, 0, false, 0, false}, 120},
        {{C, W, 0, true, 5, true}, 120},    {{C, W, 5, false, 0, false}, 120}, {{T, P, 0, false, 0, false}, 120},
    };
    for (const auto& c : cases) {
        enter(c.level);
        EXPECT_EQ(TGlobalClass::getGameDuration(), c.seconds) << describe(c.level);
    }
}

TEST_P(Rules, HintRechargeSeconds) {
    // Survival and T ignore the difficulty. The other modes take 15, 25 or 35 seconds for
    // difficulties 0, 1 and 2, and an unknown one, whether 9 or -1, gets the longest time.
    const struct {
        Level level;
        double seconds;
    } cases[] = {
        {{SU, W, 0, false, 0, false}, 30}, {{SU, W, 2, false, 0, false}, 30}, {{T, P, 0, false, 0, false}, 1},
        {{T, P, 2, false, 0, false}, 1},   {{C, P, 0, false, 0, false}, 15},  {{M, P, 1, true, 9, false}, 25},
        {{F, P, 2, false, 0, false}, 35},  {{C, P, 9, false, 0, false}, 35},  {{C, P, -1, false, 0, false}, 35},
    };
    for (const auto& c : cases) {
        enter(c.level);
        EXPECT_DOUBLE_EQ(TGlobalClass::getHintRecoverTime(), c.seconds) << describe(c.level);
    }
}

TEST_P(Rules, ScoreMultiplier) {
    const struct {
        int32_t mode;
        // Flash pays 3 where the other graded modes pay 4. An unknown difficulty falls back to 2,
        // the factor of normal.
        int32_t byDifficulty[4];  // casual, normal, challenge, unknown (5)
    } cases[] = {
        {SU, {2, 2, 2, 2}}, {F, {1, 2, 3, 2}}, {C, {1, 2, 4, 2}}, {M, {1, 2, 4, 2}},
        {E, {1, 2, 4, 2}},  {H, {1, 2, 4, 2}}, {T, {1, 2, 4, 2}},
    };
    // Runs parallel to byDifficulty: entry i here is the difficulty whose factor is entry i there.
    const int32_t difficulties[4] = {0, 1, 2, 5};
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) {
            enter({c.mode, P, difficulties[i], false, 0, false});
            EXPECT_EQ(TGlobalClass::getDifficultyMultiplier(), c.byDifficulty[i])
                << "mode " << c.mode << " difficulty " << difficulties[i];
        }
    }
}

TEST_P(Rules, ThreeMissesInEveryMode) {
    for (int32_t mode : {C, M, SU, T, F, E, H, 0}) {
        for (int32_t difficulty : {0, 1, 2}) {
            enter({mode, P, difficulty, false, 0, false});
            EXPECT_EQ(TGlobalClass::getAllowedMissClick(), 3);
        }
    }
}

TEST_P(Rules, ModeLettersOfTheLevelList) {
    const bool caldrin = GetParam() == TitleId::Caldrin;
    // The letter for mode 47 depends on the title: S for Caldrin and H for the other two, and the
    // letter that is not in use gives 0. Letters must match exactly, so lower case, "CC" and the
    // empty string also give 0.
    const std::map<std::string, int32_t> modes = {
        {"C", 41}, {"M", 42}, {"B", 48}, {"F", 45}, {"E", 46}, {"M3", 50}, {"H", caldrin ? 0 : 47},
        {"S", caldrin ? 47 : 0}, {"A", 0}, {"c", 0}, {"m3", 0}, {"", 0}, {"CC", 0}, {"P", 0},
    };
    for (const auto& [letter, mode] : modes) EXPECT_EQ(TGlobalClass::getGameMode(letter), mode) << '"' << letter << '"';

    // List letters are looked up apart from mode letters: P is list 30 but no mode, and S is list
    // 31 in every title, even where it is also a mode.
    const std::map<std::string, int32_t> lists = {
        {"P", 30}, {"S", 31}, {"W", 32}, {"A", 33}, {"p", 0}, {"C", 0}, {"", 0}, {"PW", 0},
    };
    for (const auto& [letter, list] : lists) EXPECT_EQ(TGlobalClass::getHOMode(letter), list) << '"' << letter << '"';
}

TEST_P(Rules, ModeNamesForTheLoadingText) {
    // 47, 48 and 50 are modes that the level list can produce, yet they have no name, so the
    // caller gets an empty string for them just as for the unknown 0.
    const std::map<int32_t, std::string> names = {
        {41, "CLASSIC"}, {42, "MEMORY"}, {43, "SURVIVAL"}, {44, "TRAINING"}, {45, "MEMORY FLASH"},
        {46, "EXPRESS"}, {47, ""},       {48, ""},         {50, ""},         {0, ""},
    };
    for (const auto& [mode, name] : names) {
        TGlobalClass::gameMode = mode;
        EXPECT_EQ(TGlobalClass::getGameModeName(), name) << mode;
    }
}

TEST_P(Rules, StartValuesOfTheTitle) {
    const TitleProfile& profile = TitleProfile::current();
    // ASSERT stops the test here, as the next line would follow a null pointer.
    ASSERT_TRUE(TGlobalClass::unusedItemAr);
    // One pool for each scene, so Selvane with its 12 scenes needs 12, all of them present and
    // empty at the start.
    EXPECT_EQ(static_cast<int32_t>(TGlobalClass::unusedItemAr->size()), profile.sceneCount);
    for (const auto& pool : *TGlobalClass::unusedItemAr) {
        ASSERT_TRUE(pool);
        EXPECT_TRUE(pool->empty());
    }
    ASSERT_TRUE(TGlobalClass::unusedItemArClassic);
    EXPECT_TRUE(TGlobalClass::unusedItemArClassic->empty());
    EXPECT_EQ(TGlobalClass::EnableLeaderboardBtn, GetParam() != TitleId::Orrick);
    EXPECT_TRUE(TGlobalClass::EnableMoregamesBtn);
    EXPECT_TRUE(TGlobalClass::EnableQuitBtn);
    EXPECT_TRUE(TGlobalClass::FirstRun);
    EXPECT_TRUE(TGlobalClass::IsDadarGame);
    EXPECT_EQ(TGlobalClass::MusicSlowIdx, 1);
    EXPECT_FALSE(TGlobalClass::MusicSlowPlaying);
}

// Runs every Rules test once per title; a new title is covered only after it has been added here.
INSTANTIATE_TEST_SUITE_P(Titles, Rules, testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
                         titleName);

TEST(TitleProfile, PerTitleCounts) {
    const struct {
        TitleId id;
        int32_t scenes;
        int32_t levels;
        // The save store is looked up by this name, so a changed name would no longer lead to
        // saves made under the old one.
        const char* store;
    } cases[] = {{TitleId::Selvane, 12, 120, "Selvane_Tovrel"},
                 {TitleId::Orrick, 13, 130, "Orrick_Tovrels_v1"},
                 {TitleId::Caldrin, 10, 100, "Caldrin_Tovrel"}};
    // In each row the last arcade level is ten times the number of scenes.
    for (const auto& c : cases) {
        const TitleProfile& p = TitleProfile::of(c.id);
        EXPECT_EQ(p.sceneCount, c.scenes) << p.titleName;
        EXPECT_EQ(p.lastArcadeLevel, c.levels) << p.titleName;
        EXPECT_EQ(p.saveStoreName, c.store) << p.titleName;
    }
}

TEST(AddCommas, GroupsThousandsAndPadsAOneDigitFraction) {
    // One decimal digit is padded to two, so 1234.5 becomes "1,234.50", but longer fractions keep
    // their length, as .125 does. The minus sign does not count as a digit when grouping, and
    // negative zero loses its sign.
    const struct {
        double n;
        const char* text;
    } cases[] = {
        {1000000, "1,000,000"}, {120000, "120,000"}, {1024, "1,024"}, {999, "999"},   {-1024, "-1,024"},
        {0.5, "0.50"},          {2.25, "2.25"},      {1000, "1,000"}, {-5, "-5"},     {0, "0"},
        {-0.0, "0"},            {100, "100"},        {12000, "12,000"}, {1505, "1,505"}, {1234.5, "1,234.50"},
        {-1234567.125, "-1,234,567.125"}, {2147483647, "2,147,483,647"},
    };
    for (const auto& c : cases) EXPECT_EQ(TGlobalClass::addCommas(c.n), c.text) << c.n;
}

TEST(RandomRange, EqualEndsGiveThatNumber) {
    title::Random::seed(7);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(TGlobalClass::RandomRange(0, 0), 0);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(TGlobalClass::RandomRange(-4, -4), -4);
}

TEST(RandomRange, AnEmptyRangeGivesItsStart) {
    title::Random::seed(11);
    // The end lies one below the start, as happens with a range from 0 to size - 1 over an empty
    // list; the result is then the start, 3, and not a number between the two.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(TGlobalClass::RandomRange(3, 2), 3);
}

TEST(RandomRange, EveryValueOfTheRangeComesAboutEquallyOften) {
    title::Random::seed(12345);
    std::map<int32_t, int> counts;
    // Each of the three values is expected 10000 times. The standard deviation is about 82, so the
    // margin of 600 is more than seven times that and leaves room for chance, but not for a value
    // favoured by rounding at the ends.
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) ++counts[TGlobalClass::RandomRange(1, 3)];
    // Checked before the loop below, because counts[v] would add a missing key with a count of 0.
    ASSERT_EQ(counts.size(), 3u);
    for (int32_t v = 1; v <= 3; ++v) {
        EXPECT_GT(counts[v], draws / 3 - 600) << v;
        EXPECT_LT(counts[v], draws / 3 + 600) << v;
    }
}

TEST(RandomRange, TheSameSeedRepeatsTheDraws) {
    title::Random::seed(99);
    std::vector<int32_t> first;
    for (int i = 0; i < 20; ++i) first.push_back(TGlobalClass::RandomRange(0, 1000));
    // The first 20 draws have moved the shared generator on, so it must be seeded again to repeat
    // them.
    title::Random::seed(99);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(TGlobalClass::RandomRange(0, 1000), first[i]) << i;
}
