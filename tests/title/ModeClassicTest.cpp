/*
 * Checks the classic mode from its word scrambler up to whole games. The anagram group calls the
 * scrambler directly without starting a level, while the other groups set the global game flags
 * first, start a level on a grid scene, and then read back the list, the sprites, the windows and
 * the score. The pool of unused items is a global that outlives a level, so the pool tests depend
 * on what one start leaves for the next. Random results are tested by repetition and by properties
 * that must hold for any draw.
 */
#include "ModeTestFixture.h"

using title::ConstClass;
using title::HOClassClassic;
using title::TGlobalClass;
using title::TitleId;
using title::TWindowState;

namespace {

// Two words are anagrams of one another exactly when their sorted forms match. The parameter is a
// copy, so the caller's string keeps its order.
std::string sorted(std::string s) {
    std::sort(s.begin(), s.end());
    return s;
}

// --- anagrams -------------------------------------------------------------------

struct KeptCase {
    // The word is given in lower case, since scrambleWord's result is compared with it letter for
    // letter.
    const char* word;
    int32_t variant;
    const char* prefix;  // letters that stay in front
    const char* suffix;  // letters that stay at the end
};

class AnagramWordTest : public ModeFixture, public testing::WithParamInterface<KeptCase> {};
class AnagramTest : public ModeFixture {};

// Runs one fixed variant many times, so that what stays put is checked in every round and what
// moves is judged over the whole set of results.
TEST_P(AnagramWordTest, KeepsTheVariantsLettersAndShufflesTheRest) {
    const KeptCase& c = GetParam();
    const std::string word = c.word, prefix = c.prefix, suffix = c.suffix;
    std::set<std::string> middles;
    for (int n = 0; n < 60; ++n) {
        const std::string s = HOClassClassic::scrambleWord(word, c.variant);
        // This has to stop the test on failure: a shorter result would make the unsigned offsets
        // below wrap around or throw.
        ASSERT_EQ(sorted(s), sorted(word)) << s;
        EXPECT_EQ(s.substr(0, prefix.size()), prefix) << s;
        // With an empty suffix the start equals the size, which substr allows, and the check
        // compares two empty strings.
        EXPECT_EQ(s.substr(s.size() - suffix.size()), suffix) << s;
        // For "lantern" in variant 1 this takes 7 - 1 - 1 = 5 letters from offset 1, some order of
        // "anter".
        middles.insert(s.substr(prefix.size(), s.size() - prefix.size() - suffix.size()));
    }
    // The part between the kept letters really is shuffled.
    EXPECT_GT(middles.size(), 2u);
}

// The two "lamp" rows have nothing to keep: a four-letter word is shuffled whole even in variants
// 1 and 3, which hold letters of "lantern" in place.
INSTANTIATE_TEST_SUITE_P(Variants, AnagramWordTest,
                         testing::Values(KeptCase{"lantern", 1, "l", "n"}, KeptCase{"lantern", 2, "la", ""},
                                         KeptCase{"lantern", 3, "", "rn"}, KeptCase{"lantern", 4, "", ""},
                                         KeptCase{"lamp", 1, "", ""}, KeptCase{"lamp", 3, "", ""}),
    [](const ::testing::TestParamInfo<KeptCase>& info) {
        const auto& c = info.param;
        return caseName(c.word, "variant", c.variant);
    });

TEST_F(AnagramTest, EachWordIsLowerCaseAndDiffersFromItsWord) {
    for (int n = 0; n < 40; ++n) {
        // The capitals and the two spaces are deliberate: the result must be lower case, and each
        // word must be shuffled within its own bounds.
        const std::string s = HOClassClassic::scramble("Old Cat's Lantern");
        ASSERT_EQ(s.size(), std::string("old cat's lantern").size()) << s;
        // "old" fills offsets 0 to 2, so the first space is at 3; "cat's" fills 4 to 8, so the
        // second is at 9. Both positions must survive the shuffle.
        const size_t a = s.find(' '), b = s.find(' ', a + 1);
        ASSERT_EQ(a, 3u) << s;
        ASSERT_EQ(b, 9u) << s;
        const std::string w1 = s.substr(0, a), w2 = s.substr(a + 1, b - a - 1), w3 = s.substr(b + 1);
        EXPECT_EQ(sorted(w1), sorted("old"));
        // Forty rounds make it likely that a plain shuffle, which can return the word itself,
        // would be caught here; three letters have only six orders.
        EXPECT_NE(w1, "old");
        // The apostrophe is shuffled like a letter.
        EXPECT_EQ(sorted(w2), sorted("cat's"));
        EXPECT_NE(w2, "cat's");
        EXPECT_EQ(sorted(w3), sorted("lantern"));
        EXPECT_NE(w3, "lantern");
    }
}

TEST_F(AnagramTest, TwoDifferentLettersAlwaysShowReversed) {
    // Two letters have two orders, and the word's own order is ruled out, so the outcome is
    // certain in spite of the random draw.
    for (int n = 0; n < 20; ++n) EXPECT_EQ(HOClassClassic::scramble("Ab"), "ba");
}

TEST_F(AnagramTest, AWordOfAlikeCharactersShowsAsItIs) {
    // These words have no second order, so the scrambler must give them back rather than keep
    // looking for a different one. Lowering the case still applies.
    EXPECT_EQ(HOClassClassic::scramble("h"), "h");
    EXPECT_EQ(HOClassClassic::scramble("Aaa bb"), "aaa bb");
    EXPECT_EQ(HOClassClassic::scramble("h Lamp").substr(0, 2), "h ");
}

TEST_F(AnagramTest, OnlyCaldrinShufflesALongWordWhole) {
    // With variants 1 to 3 a long word keeps its first letter or its last two.
    auto wholeShuffles = [] {
        // The count is a low estimate, because a whole shuffle that happens to leave 'a' in front
        // or "fg" at the end is not counted.
        int whole = 0;
        for (int n = 0; n < 300; ++n) {
            const std::string s = HOClassClassic::scramble("abcdefg");
            if (s[0] != 'a' && s.substr(5) != "fg") ++whole;
        }
        return whole;
    };
    // The first count has to run before the title changes. It must be exactly 0, while the second
    // only needs a clear margin above chance.
    EXPECT_EQ(wholeShuffles(), 0);
    selectTitle(TitleId::Caldrin);
    EXPECT_GT(wholeShuffles(), 10);
}

// --- the classic pool -------------------------------------------------------------

class ClassicPoolTest : public ModeFixture {
protected:
    // Called before start, so that the level is set up with these flags.
    void extras(bool bonus) {
        TGlobalClass::arcadeMode = false;
        screen_->bonusLevel = bonus;
    }
    // Ends the running level but leaves the global pool alone, so the next start meets whatever
    // this level did not use.
    void nextLevel() {
        mode_->Kill();
        mode_.reset();
    }
};

// Follows the pool over two levels: 30 items less 12 listed leaves 18, and 5 more for the bonus
// level leaves 13.
TEST_F(ClassicPoolTest, TheBonusLevelListsOnlyItemsTheOrdinaryLevelLeft) {
    extras(false);
    const auto scene = gridScene(30);
    start<HOClassClassic>(scene, 12);
    const std::vector<int32_t> first = listed();
    ASSERT_EQ(first.size(), 12u);
    // A set as large as the list proves that no item was listed twice.
    EXPECT_EQ(std::set<int32_t>(first.begin(), first.end()).size(), 12u);
    EXPECT_EQ(TGlobalClass::unusedItemArClassic->size(), 18u);

    nextLevel();
    extras(true);
    start<HOClassClassic>(scene, 5);
    const std::vector<int32_t> bonus = listed();
    ASSERT_EQ(bonus.size(), 5u);
    for (int32_t i : bonus) EXPECT_EQ(std::count(first.begin(), first.end(), i), 0) << i;
    EXPECT_EQ(TGlobalClass::unusedItemArClassic->size(), 13u);
}

TEST_F(ClassicPoolTest, AnArcadeLevelEmptiesThePoolFirst) {
    // Three entries could not fill a list of 15, so a pool of 15 afterwards can only be 30 - 15.
    TGlobalClass::unusedItemArClassic = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{0, 1, 2});
    screen_->bonusLevel = true;
    start<HOClassClassic>(gridScene(30), 15);
    EXPECT_EQ(listed().size(), 15u);
    // Drawn from a fresh pool of all 30, not from the three left over.
    EXPECT_EQ(TGlobalClass::unusedItemArClassic->size(), 15u);
}

TEST_F(ClassicPoolTest, ASceneWithTooFewItemsListsWhatItHas) {
    extras(false);
    // The scene has 8 findable items and 2 covers at indices 8 and 9. Asking for 12 must shrink
    // the level to 8 and must not fill up with covers.
    start<HOClassClassic>(gridScene(8, 2), 12);
    EXPECT_EQ(listed().size(), 8u);
    EXPECT_EQ(mode_->maxItems, 8);
    EXPECT_EQ(mode_->totalItems, 8);
    for (int32_t i : listed()) EXPECT_LT(i, 8);
}

TEST_F(ClassicPoolTest, AStoredPoolNamingOtherItemsIsCleanedBeforeTheDraw) {
    extras(true);
    // Three entries are unusable in different ways: -1 and 999 lie outside the scene, and 31 is
    // inside it but is a cover, as the findable items end at 29.
    TGlobalClass::unusedItemArClassic = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{-1, 999, 31, 3});
    start<HOClassClassic>(gridScene(30, 2), 5);
    const std::vector<int32_t> got = listed();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got.front(), 3);  // the one valid entry is drawn first
    for (int32_t i : got) EXPECT_TRUE(i >= 0 && i < 30) << i;
}

// --- bonus levels and scores ---------------------------------------------------------

TEST_F(ClassicPoolTest, ABonusLevelShowsOneEntryAtATimeAndScoresRising) {
    windowLayer();
    extras(true);
    start<HOClassClassic>(gridScene(30), 5);
    std::vector<int32_t> order;
    for (int step = 0; step < 5; ++step) {
        const std::vector<int32_t> shown = onShow();
        // Stops the test before front() is called on an empty list.
        ASSERT_EQ(shown.size(), 1u) << step;
        EXPECT_EQ(shown.front(), listed()[size_t(step)]);
        const auto& sprite = mode_->itemDisplayUIAr[size_t(step)];
        EXPECT_FLOAT_EQ(sprite->x(), 300.f);
        EXPECT_FLOAT_EQ(sprite->y(), 910.f);
        ASSERT_TRUE(findOne());
    }
    // 200, 400, 600, 800 and 1000 at normal difficulty.
    EXPECT_EQ(title::ScoreManager::totalScore, 3000);
    EXPECT_TRUE(onShow().empty());
    EXPECT_EQ(windows_->shown, (std::vector<int32_t>{int32_t(TWindowState::BONUS_LEVEL_COMPLETE)}));
}

struct ScoreCase {
    bool arcade, bonus;
    int32_t multiplier;
    int32_t perFind;
};

class ClassicScoreTest : public ModeFixture, public testing::WithParamInterface<ScoreCase> {};

// Reads the score after the first find and again after the twelfth, so a reward that rose or fell
// overall along the way would break the second figure.
TEST_P(ClassicScoreTest, AnOrdinaryGameScoresTheSameForEveryFind) {
    const ScoreCase& c = GetParam();
    windowLayer();
    TGlobalClass::arcadeMode = c.arcade;
    TGlobalClass::difficultyMultiplier = c.multiplier;
    screen_->bonusLevel = c.bonus;
    screen_->currentLevelArcade = 3;
    start<HOClassClassic>(gridScene(30), 12);
    ASSERT_TRUE(findOne());
    EXPECT_EQ(title::ScoreManager::totalScore, c.perFind);
    EXPECT_EQ(findAll(), 11);
    EXPECT_EQ(title::ScoreManager::totalScore, 12 * c.perFind);
    EXPECT_EQ(windows_->shown.size(), 1u);
}

// Extras pay 100 times the multiplier, so 4 gives 400 and 1 gives 100. In arcade at multiplier 2 a
// find pays 200 on a plain level and 300 on a bonus level.
INSTANTIATE_TEST_SUITE_P(Games, ClassicScoreTest,
                         testing::Values(ScoreCase{true, false, 2, 200}, ScoreCase{true, true, 2, 300},
                                         ScoreCase{false, false, 4, 400}, ScoreCase{false, false, 1, 100}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) {
        const auto& c = info.param;
        return caseName(c.arcade ? "arcade" : "extras", c.bonus ? "bonus" : "plain", "times", c.multiplier);
    });

TEST_F(ClassicPoolTest, AnOrdinaryLevelFillsThreePlacesAndRefillsThem) {
    extras(false);
    start<HOClassClassic>(gridScene(30), 12);
    ASSERT_EQ(onShow(), (std::vector<int32_t>{listed()[0], listed()[1], listed()[2]}));
    EXPECT_FLOAT_EQ(mode_->itemDisplayUIAr[0]->x(), 150.f);
    EXPECT_FLOAT_EQ(mode_->itemDisplayUIAr[2]->x(), 430.f);
    tapItem(listed()[1]);
    // Gives the found item time to finish its animation, since the freed place is refilled only
    // after that.
    seconds(3);
    EXPECT_EQ(onShow(), (std::vector<int32_t>{listed()[0], listed()[2], listed()[3]}));
    // The places lie at x = 150, 290 and 430. Entry 3 takes the middle one that entry 1 left; the
    // entries still waiting to be found do not move up.
    EXPECT_FLOAT_EQ(mode_->itemDisplayUIAr[3]->x(), 290.f);
}

// --- the anagram list ---------------------------------------------------------------

TEST_F(ClassicPoolTest, AnagramEntriesAreScrambledWhenTheyComeOnShow) {
    TGlobalClass::HOMode = ConstClass::WORDANAGRAM_MODE;
    start<HOClassClassic>(gridScene(30, 0, "lantern"), 12);
    auto text = [this](size_t k) { return mode_->itemTextUIAr[k]->text(); };
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NE(text(k).substr(0, 7), "lantern") << text(k);
        // The comparison is case-sensitive, so the two checks work as a pair: this one fails on
        // the word-mode "Lantern" because of its capital, and the one before it fails on the
        // unshuffled lower-case word.
        EXPECT_EQ(sorted(text(k).substr(0, 7)), sorted("lantern")) << text(k);
    }
    // Not on show yet: the word-mode name.
    EXPECT_EQ(text(3).substr(0, 8), "Lantern ");
    tapItem(listed()[0]);
    seconds(3);
    EXPECT_TRUE(mode_->itemTextUIAr[3]->aktif);
    EXPECT_EQ(sorted(text(3).substr(0, 7)), sorted("lantern"));
    EXPECT_NE(text(3).substr(0, 7), "lantern");
}

TEST_F(ClassicPoolTest, ABonusAnagramLevelShowsItsFirstEntryAsItIs) {
    TGlobalClass::HOMode = ConstClass::WORDANAGRAM_MODE;
    extras(true);
    start<HOClassClassic>(gridScene(30, 0, "lantern"), 5);
    // The capital and the space after the word show that this is the word-mode name; only entries
    // that come on show later are scrambled.
    EXPECT_EQ(mode_->itemTextUIAr[0]->text().substr(0, 8), "Lantern ");
    tapItem(listed()[0]);
    seconds(3);
    ASSERT_TRUE(mode_->itemTextUIAr[1]->aktif);
    EXPECT_NE(mode_->itemTextUIAr[1]->text().substr(0, 7), "lantern");
    EXPECT_EQ(sorted(mode_->itemTextUIAr[1]->text().substr(0, 7)), sorted("lantern"));
}

}  // namespace
