/*
 * Checks how the shown score catches up with the total, and how the two text fields follow it.
 * updateScore changes the total at once and raises a flag, then each updateDisplayedScore call
 * moves the shown score one step and a later call drops the flag. All of this is static state in
 * ScoreManager, so the fixtures reset it before and after each test. Score tests the numbers
 * without any fields, and ScoreFields adds a layer, a language text and a title profile for the
 * display.
 */
#include <gtest/gtest.h>

#include <vector>

#include <pugixml.hpp>

#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextField.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/save/ScoreManager.h"

using platform::gpu2d::HAlign;
using platform::gpu2d::Sprite;
using platform::gpu2d::TextField;
using title::ScoreManager;
using title::TGlobalClass;
using title::TitleId;
using title::TitleProfile;

namespace {

class Score : public testing::Test {
protected:
    void SetUp() override { set(0); }
    void TearDown() override { set(0); }
    // Making both numbers equal and clearing the flag leaves no count-up pending, whatever an
    // earlier test did.
    static void set(int32_t both) {
        ScoreManager::score = both;
        ScoreManager::totalScore = both;
        ScoreManager::updatingScore = false;
    }
    // The shown score after each frame, for as long as the count-up runs.
    static std::vector<int32_t> countUp() {
        std::vector<int32_t> shown;
        // The limit of 1000 frames ends the loop even if the flag never clears, so a stalled
        // count-up fails a comparison instead of hanging.
        for (int frame = 0; frame < 1000 && ScoreManager::updatingScore; ++frame) {
            ScoreManager::updateDisplayedScore();
            // The call that clears the flag is not recorded, so the total appears just once at the
            // end of the list.
            if (ScoreManager::updatingScore) shown.push_back(ScoreManager::score);
        }
        return shown;
    }
};

}  // namespace

// Each step adds 5 plus a twentieth of the gap, cuts the fraction off the new score and stops at
// the total. From 0 to 100 the first step is 5 + 5 = 10, the next 5 + 4.5 gives 19.5, shown as 19.
// The cut goes towards zero, so -50 plus 5.5 is -44.5 and shows as -44. A gain of 3 is smaller
// than one step and arrives in one.
TEST_F(Score, CountsUpByFivePlusFivePercentOfTheGap) {
    const struct {
        int32_t from;
        int32_t gain;
        std::vector<int32_t> shown;
    } cases[] = {
        {0, 100, {10, 19, 28, 36, 44, 51, 58, 65, 71, 77, 83, 88, 93, 98, 100}},
        {0, 3, {3}},
        {100, 20, {106, 111, 116, 120}},
        {0, 5, {5}},
        {-50, 10, {-44, -40}},
    };
    for (const auto& c : cases) {
        set(c.from);
        ScoreManager::updateScore(c.gain);
        EXPECT_TRUE(ScoreManager::updatingScore);
        EXPECT_EQ(ScoreManager::totalScore, c.from + c.gain);
        EXPECT_EQ(countUp(), c.shown) << c.from << " + " << c.gain;
        EXPECT_FALSE(ScoreManager::updatingScore);
        EXPECT_EQ(ScoreManager::score, c.from + c.gain);
    }
}

TEST_F(Score, AThousandTakesFortyNineSteps) {
    ScoreManager::updateScore(1000);
    const std::vector<int32_t> shown = countUp();
    // Asserted, because the checks below index into the list and would read past the end of a
    // shorter one.
    ASSERT_EQ(shown.size(), 49u);
    EXPECT_EQ(std::vector<int32_t>(shown.begin(), shown.begin() + 4), (std::vector<int32_t>{55, 107, 156, 203}));
    EXPECT_EQ(shown.back(), 1000);
    // The entry before the last is still below the total, so 49 is the exact number of steps.
    EXPECT_LT(shown[47], 1000);
}

TEST_F(Score, TheFlagClearsOnTheCallAfterTheTotalIsReached) {
    ScoreManager::updateScore(100);
    // The 15 calls match the 15 values listed above for a gain of 100. The sixteenth finds both
    // numbers equal and only clears the flag.
    for (int i = 0; i < 15; ++i) ScoreManager::updateDisplayedScore();
    EXPECT_EQ(ScoreManager::score, 100);
    EXPECT_TRUE(ScoreManager::updatingScore);
    ScoreManager::updateDisplayedScore();
    EXPECT_FALSE(ScoreManager::updatingScore);
}

// With no gap to close, the first call already finds the numbers equal, drops the flag and leaves
// 40 in place.
TEST_F(Score, AGainOfZeroOnlySetsTheFlag) {
    set(40);
    ScoreManager::updateScore(0);
    EXPECT_TRUE(ScoreManager::updatingScore);
    ScoreManager::updateDisplayedScore();
    EXPECT_FALSE(ScoreManager::updatingScore);
    EXPECT_EQ(ScoreManager::score, 40);
}

TEST_F(Score, SumsStopAtTheScoreLimitsInsteadOfOverflowing) {
    EXPECT_EQ(ScoreManager::sum(ScoreManager::kMaxScore - 10, 100), ScoreManager::kMaxScore);
    // Added as plain int32_t these two would overflow. The result is held at the limit instead,
    // and the same holds on the negative side.
    EXPECT_EQ(ScoreManager::sum(2147483647, 2147483647), ScoreManager::kMaxScore);
    EXPECT_EQ(ScoreManager::sum(20, -50), -30);
    EXPECT_EQ(ScoreManager::sum(-2147483647, -2147483647), -ScoreManager::kMaxScore);
    EXPECT_EQ(ScoreManager::sum(20, 50), 70);
    set(ScoreManager::kMaxScore - 1);
    ScoreManager::updateScore(2147483647);
    EXPECT_EQ(ScoreManager::totalScore, ScoreManager::kMaxScore);
    // The total was held at the limit, so the gap is only 1 and a single step closes it.
    ScoreManager::updateDisplayedScore();
    EXPECT_EQ(ScoreManager::score, ScoreManager::kMaxScore);
}

// There is no counting down. Unlike a count-up, the same call sets the score and clears the flag.
TEST_F(Score, ATotalBelowTheShownScoreShowsAtOnce) {
    set(500);
    ScoreManager::totalScore = 120;
    ScoreManager::updatingScore = true;
    ScoreManager::updateDisplayedScore();
    EXPECT_EQ(ScoreManager::score, 120);
    EXPECT_FALSE(ScoreManager::updatingScore);
}

namespace {

class ScoreFields : public Score {
protected:
    void SetUp() override {
        Score::SetUp();
        layer_ = std::make_shared<Sprite>();
        // The hook captures this, so TearDown has to clear it before the fixture is destroyed.
        ScoreManager::mainLayer = [this] { return layer_; };
        auto texts = std::make_shared<pugi::xml_document>();
        // The blanks around the text are deliberate input, since the expected label has none.
        ASSERT_TRUE(texts->load_string("<texts><W_score_text_only>  Score :  </W_score_text_only></texts>"));
        TGlobalClass::LanguageXMLList = texts;
    }
    void TearDown() override {
        // The fields go first, while the layer and its hook still exist. The score itself is reset
        // last by the base class.
        ScoreManager::Kill();
        ScoreManager::mainLayer = nullptr;
        TGlobalClass::LanguageXMLList.reset();
        // The selected profile is global and the label test ends on another title, so it is put
        // back for later tests.
        TitleProfile::select(TitleId::Selvane);
        Score::TearDown();
    }
    std::shared_ptr<Sprite> layer_;
};

}  // namespace

TEST_F(ScoreFields, LabelAndNumberSitAtTheAnchorInTheTitlesFont) {
    const struct {
        TitleId id;
        const char* font;
        const char* label;
    } cases[] = {{TitleId::Selvane, "Merriweather", "Score :"},
                 {TitleId::Orrick, "mulan 30", "Score :"},
                 {TitleId::Caldrin, "mulan 30", "SCORE: "}};
    for (const auto& c : cases) {
        // Selected before initScore, because font and label are chosen from the profile when the
        // fields are made. The third title uses its own label and not the language text.
        TitleProfile::select(c.id);
        set(1505);
        ScoreManager::initScore(310, 945);
        ASSERT_EQ(layer_->numChildren(), 2) << "a second initScore replaces the fields";
        auto label = ScoreManager::scoreText;
        auto number = ScoreManager::scoreDisplayText;
        ASSERT_TRUE(label && number);
        EXPECT_EQ(layer_->getChildAt(0).get(), label.get());
        EXPECT_EQ(layer_->getChildAt(1).get(), number.get()) << "the number lies on top";
        EXPECT_EQ(label->text(), c.label);
        EXPECT_EQ(number->text(), "1,505");
        EXPECT_EQ(label->fontName(), c.font);
        EXPECT_EQ(number->fontName(), c.font);
        EXPECT_EQ(label->fontSize(), 30);
        EXPECT_EQ(number->color(), 0xFFFFFFu);
        // Both fields are placed from the anchor x of 310: the label 140 to the left at 170, the
        // number 20 to the left at 290.
        EXPECT_FLOAT_EQ(label->x(), 170);
        EXPECT_FLOAT_EQ(number->x(), 290);
        EXPECT_FLOAT_EQ(number->y(), 945);
        EXPECT_FLOAT_EQ(label->boxWidth(), 150);
        EXPECT_FLOAT_EQ(number->boxHeight(), 100);
        EXPECT_EQ(label->hAlign(), HAlign::left);
        EXPECT_EQ(number->hAlign(), HAlign::center);
        EXPECT_FALSE(label->touchable());
        EXPECT_FALSE(number->touchable());
    }
}

TEST_F(ScoreFields, TheNumberFollowsTheCountUpWithCommas) {
    set(0);
    ScoreManager::initScore(335, 945);
    ScoreManager::updateScore(12000);
    std::string last;
    while (ScoreManager::updatingScore) {
        ScoreManager::updateDisplayedScore();
        if (ScoreManager::updatingScore) {
            // Compared after each step, so the field may never lag behind the shown score.
            EXPECT_EQ(ScoreManager::scoreDisplayText->text(), TGlobalClass::addCommas(ScoreManager::score));
        }
    }
    EXPECT_EQ(ScoreManager::scoreDisplayText->text(), "12,000");
}

TEST_F(ScoreFields, SettingBothNumbersChangesNoTextUntilTheNextInit) {
    set(10);
    ScoreManager::initScore(300, 950);
    set(2500);
    // Writing the statics directly leaves the field alone. Its text changes only when initScore
    // builds it or updateDisplayedScore runs.
    EXPECT_EQ(ScoreManager::scoreDisplayText->text(), "10");
    ScoreManager::Kill();
    ScoreManager::initScore(300, 950);
    EXPECT_EQ(ScoreManager::scoreDisplayText->text(), "2,500");
}

TEST_F(ScoreFields, KillDuringACountUpKeepsItGoingOnTheNextScreen) {
    ScoreManager::initScore(300, 950);
    ScoreManager::updateScore(100);
    ScoreManager::updateDisplayedScore();
    ScoreManager::updateDisplayedScore();
    // A second reference keeps the field alive after Kill empties the static pointer, so its
    // disposal can still be checked.
    auto oldNumber = ScoreManager::scoreDisplayText;
    ScoreManager::Kill();
    EXPECT_EQ(layer_->numChildren(), 0);
    EXPECT_FALSE(ScoreManager::scoreText);
    EXPECT_FALSE(ScoreManager::scoreDisplayText);
    EXPECT_TRUE(oldNumber->isDisposed());
    EXPECT_TRUE(ScoreManager::updatingScore);
    EXPECT_EQ(ScoreManager::score, 19);

    ScoreManager::initScore(300, 950);
    EXPECT_EQ(ScoreManager::scoreDisplayText->text(), "19");
    // The count goes on from 19 to 28, the same third value as in an uninterrupted run to 100.
    ScoreManager::updateDisplayedScore();
    EXPECT_EQ(ScoreManager::scoreDisplayText->text(), "28");
}

TEST_F(ScoreFields, ALowerTotalShowsAtOnce) {
    set(900);
    ScoreManager::initScore(300, 950);
    ScoreManager::totalScore = 1000 - 700;
    // The flag is not raised here, so the call compares the two numbers whatever the flag says.
    ScoreManager::updateDisplayedScore();
    EXPECT_EQ(ScoreManager::scoreDisplayText->text(), "300");
    EXPECT_FALSE(ScoreManager::updatingScore);
}
