/*
 * Plays the training mode, which shows one item at a time as a picture, a silhouette and a name,
 * and walks through the scenes without a summary window. SetUp wires a game root and a main menu
 * into the engine's globals, then level() builds a scene of six findable items and one cover. The
 * tests press scene items, let time run and read the row of entries, the sprites and the screen
 * state. Where the walk leads after the last find is read from gameEngine's _nextScreen.
 */
#include "ModeTestFixture.h"

#include "fenlow/gameEngine.h"
#include "platform/gpu2d/TextField.h"
#include "title/core/Game.h"
#include "title/menu/MainMenuScreen.h"

using platform::gpu2d::TouchPhase;
using title::ConstClass;
using title::HOClassDebug;
using title::TGlobalClass;

namespace {

class TrainingTest : public ModeFixture {
protected:
    void SetUp() override {
        ModeFixture::SetUp();
        TGlobalClass::arcadeMode = false;
        TGlobalClass::gameMode = ConstClass::DEBUG_MODE;
        TGlobalClass::gameDifficulty = ConstClass::CASUAL_DIFFICULTY;
        TGlobalClass::difficultyMultiplier = 1;
        fenlow::Global& g = fenlow::Global::getInstance();
        // A root that records where it is asked to fade.
        game_ = std::make_shared<title::Game>();
        game_->_global = &g;
        game_->_loading = std::make_shared<platform::gpu2d::Quad>(1.f, 1.f);
        game_->_loading2 = std::make_shared<platform::gpu2d::TextField>(1.f, 1.f);
        g._game = game_;
        g._mainMenuScreen = std::make_shared<title::MainMenuScreen>();
        // The engine is a singleton, so a next screen left by another test would show up in the
        // checks on where the walk leads.
        fenlow::gameEngine::getInstance()._nextScreen = nullptr;
        level();
    }
    void TearDown() override {
        // _nextScreen is a bare pointer to a screen of this test, so it is cleared before the
        // fixture is torn down.
        fenlow::gameEngine::getInstance()._nextScreen = nullptr;
        ModeFixture::TearDown();
    }
    void level() {
        // The silhouette atlas: start builds the scene atlas anew.
        buildAtlas(scene_);
        // Kept before start() replaces atlas_, so the screen holds one atlas for silhouettes and
        // the mode another for pictures. The texture checks can tell the two apart only because of
        // this order.
        screen_->selectedDuzoAtlasSht = atlas_;
        start<HOClassDebug>(scene_, 6);
        screen_->hasHint = false;
    }
    HOClassDebug& training() { return static_cast<HOClassDebug&>(*mode_); }
    // Takes the x of the picture, the silhouette and the name of entry k; all three stand at y
    // 900.
    void expectRow(size_t k, float x0, float x1, float x2) {
        EXPECT_FLOAT_EQ(mode_->itemDisplayUIAr[k]->x(), x0);
        EXPECT_FLOAT_EQ(training().itemDisplayUIAr2[k]->x(), x1);
        EXPECT_FLOAT_EQ(mode_->itemTextUIAr[k]->x(), x2);
        EXPECT_FLOAT_EQ(mode_->itemDisplayUIAr[k]->y(), 900.f);
        EXPECT_FLOAT_EQ(training().itemDisplayUIAr2[k]->y(), 900.f);
        EXPECT_FLOAT_EQ(mode_->itemTextUIAr[k]->y(), 900.f);
    }
    // Sends only the start of a touch and no release, so whatever follows is due to the touch
    // beginning.
    void press(int32_t idx) {
        const auto p = centreOf(idx);
        touch(p.x, p.y, TouchPhase::began);
    }
    // Six findable items (the first named with a quote and two words), one cover.
    std::vector<SceneItem> scene_ = [] {
        auto items = gridScene(6, 1, "old");
        items[0].name = "cat_QUOTE_s toy box,nm";
        return items;
    }();
    std::shared_ptr<title::Game> game_;
};

TEST_F(TrainingTest, ShowsOneItemAsPictureSilhouetteAndName) {
    // The first row is spaced 130 apart, while the rows that slide in later are spaced 140 apart
    // from x 120.
    expectRow(0, 150, 280, 410);
    for (size_t k = 1; k < 6; ++k) EXPECT_FALSE(mode_->itemUIAr[k]->displayed);
    // The silhouette comes from the silhouette atlas.
    const std::string& file = mode_->itemFileNameAr[size_t(listed()[0])];
    EXPECT_EQ(training().itemUIAr2[0]->image->texture(), screen_->selectedDuzoAtlasSht->getTexture(file));
    EXPECT_EQ(mode_->itemUIAr[0]->image->texture(), atlas_->getTexture(file));
    // _QUOTE_ turns into an apostrophe and the first two words get a capital, while the third
    // stays as it is.
    EXPECT_EQ(HOClassDebug::nameText("cat_QUOTE_s toy box"), "Cat's Toy box");
}

TEST_F(TrainingTest, ATouchThatBeginsOnTheItemFindsItAndTheNextComes) {
    press(listed()[0]);
    EXPECT_EQ(mode_->itemFoundCount, 1);
    EXPECT_EQ(sound_->played, (std::vector<std::string>{"right_click"}));
    EXPECT_EQ(title::ScoreManager::totalScore, 100);
    seconds(0.5);
    // The found entry has left to the left of the screen by the time the next one stands in the
    // row.
    EXPECT_FLOAT_EQ(mode_->itemDisplayUIAr[0]->x(), -100.f);
    expectRow(1, 120, 260, 400);
}

TEST_F(TrainingTest, TouchesOnOtherItemsMissOrDoNothing) {
    // The third listed item is findable but not on show yet, so it counts as a miss; the cover
    // below gives neither a miss nor a sound.
    press(listed()[2]);
    EXPECT_EQ(mode_->missClickCount, 1);
    EXPECT_EQ(sound_->played, (std::vector<std::string>{"wrong_click"}));
    press(6);  // the cover
    EXPECT_EQ(mode_->missClickCount, 1);
    EXPECT_EQ(sound_->played.size(), 1u);
}

TEST_F(TrainingTest, AFoundItemPopsInPlaceAndSettlesBackInItsLayer) {
    const int32_t first = listed()[0];
    const auto& sprite = mode_->itemDisplayAr[size_t(first)];
    const float x = sprite->x(), y = sprite->y();
    const int layer = zoom_->getChildIndex(sprite.get());
    press(first);
    // The found sprite is lifted above its siblings while it pops. It peaks near scale 1.4 after
    // 0.4 seconds and must be back at its old child index by 0.8.
    EXPECT_EQ(zoom_->getChildIndex(sprite.get()), zoom_->numChildren() - 1);
    seconds(0.4);
    EXPECT_NEAR(sprite->scaleX(), 1.4f, 0.05f);
    seconds(0.4);
    EXPECT_FLOAT_EQ(sprite->scaleX(), 1.f);
    EXPECT_EQ(zoom_->getChildIndex(sprite.get()), layer);
    EXPECT_FLOAT_EQ(sprite->x(), x);
    EXPECT_FLOAT_EQ(sprite->y(), y);
    EXPECT_TRUE(sprite->visible());
    sound_->played.clear();
    // A found item stays visible but no longer reacts, with neither the right nor the wrong sound.
    press(first);
    EXPECT_TRUE(sound_->played.empty());
}

TEST_F(TrainingTest, AHintPicksTheItemOnShowWithoutZoomingBack) {
    zoom_->setScaleX(1.5f);
    zoom_->setScaleY(1.5f);
    mode_->revealItem();
    // Without a hint in hand the call reveals nothing; with one it uses the hint up.
    EXPECT_FALSE(mode_->revealedItem);
    screen_->hasHint = true;
    mode_->revealItem();
    EXPECT_FALSE(screen_->hasHint);
    ASSERT_TRUE(mode_->revealedItem);
    EXPECT_EQ(mode_->revealedItem->itemIdx, listed()[0]);
    seconds(0.5);
    EXPECT_FLOAT_EQ(zoom_->scaleX(), 1.5f);
}

TEST_F(TrainingTest, TheLastFindMovesTheWalkOnWithoutAWindow) {
    windowLayer();
    screen_->selectedDuzo = 4;
    for (size_t k = 0; k < 6; ++k) {
        press(listed()[k]);
        // Lets the pop of 0.8 seconds run out before the next item is pressed.
        seconds(0.8);
    }
    EXPECT_EQ(mode_->totalItems, 0);
    EXPECT_TRUE(windows_->shown.empty());
    EXPECT_EQ(screen_->selectedDuzo, 5);
    // The same screen is queued again, now with selectedDuzo one higher, so the next scene loads
    // on it.
    EXPECT_EQ(fenlow::gameEngine::getInstance()._nextScreen, screen_.get());
    // The last item's entries stand in the row again.
    expectRow(5, 120, 260, 400);
}

TEST_F(TrainingTest, TheWalkEndsOnTheTitleScreenAfterItsLastSceneFile) {
    EXPECT_EQ(HOClassDebug::walkLength(), 36);
    // The walk has 36 scenes, so the last index is 35; it must not move past that when the level
    // ends.
    screen_->selectedDuzo = HOClassDebug::walkLength() - 1;
    for (size_t k = 0; k < 6; ++k) {
        press(listed()[k]);
        seconds(0.8);
    }
    EXPECT_EQ(screen_->selectedDuzo, HOClassDebug::walkLength() - 1);
    EXPECT_EQ(fenlow::gameEngine::getInstance()._nextScreen,
              fenlow::Global::getInstance()._mainMenuScreen.get());
}

}  // namespace
