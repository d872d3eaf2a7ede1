/*
 * Runs the whole match-3 screen under three titles, with frames, touches and tweens driven by
 * hand. A test calls boot, changes the saved player or the screen if it needs to, and then enter,
 * which stocks generated pictures, starts the screen and runs the loop until it is ready. After
 * that it calls Update or tap and reads the screen's fields, and Kill ends the visit. The saved
 * player is shared state that Start reads, so it has to be set between boot and enter. The last
 * group, for Caldrin alone, loads real files from a temporary folder instead of generated
 * pictures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "TitleEngineFixture.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/PixelMask.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/Touch.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Juggler.h"
#include "title/core/ConstClass.h"
#include "title/core/Random.h"
#include "title/match3/Match3LevelRules.h"
#include "title/match3/Match3MiniGame.h"
#include "title/match3/Match3Object.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"

using title::Match3LevelRules;
using title::Match3MiniGame;
using title::Match3Scan;
using title::TitleId;
using title::TitleProfile;

namespace {

// The screen with a juggler of the test's own.
class TestMatch3 : public Match3MiniGame {
public:
    // Hint animations run on this juggler, so a test decides how much time passes by calling
    // advanceTime.
    platform::tween::Juggler tweens;

protected:
    // The override is const but has to hand out a juggler that can be changed, hence the cast on a
    // member of this object.
    platform::tween::Juggler* juggler() const override { return const_cast<platform::tween::Juggler*>(&tweens); }
};

// Builds one opaque white strip and cuts it into equal regions side by side, region i starting at
// x = i * w. Five names at 80 by 120 give a texture of 400 by 120, with the third name at x = 160.
std::shared_ptr<platform::gpu2d::TextureAtlas> atlasOf(const std::vector<std::string>& names, float w, float h) {
    auto texture = platform::gpu2d::Texture::fromPixels(int(w) * int(names.size()), int(h),
                                                        std::vector<uint32_t>(size_t(w * h) * names.size(), 0xffffffffu));
    // The description is an empty element, so the regions come from the addRegion calls below.
    auto atlas = std::make_shared<platform::gpu2d::TextureAtlas>(texture, "<TextureAtlas/>");
    for (size_t i = 0; i < names.size(); ++i) atlas->addRegion(names[i], {float(i) * w, 0, w, h});
    return atlas;
}

class Match3ScreenTest : public TitleEngineFixture, public ::testing::WithParamInterface<TitleId> {
protected:
    void SetUp() override {
        TitleEngineFixture::SetUp();
        // A fixed seed makes the dealt boards and targets repeat from run to run.
        title::Random::seed(11);
    }
    void TearDown() override {
        // The screen must leave the stage while the engine of the base fixture still exists. The
        // pointer is null if a test ended before boot made a screen.
        if (screen_) screen_->Kill();
        screen_.reset();
        TitleEngineFixture::TearDown();
    }

    // The title, with the screen's pictures in the asset manager and no files
    // to load (the load fails and the screen is built from what is there).
    void boot(TitleId id) {
        // The title has to run first, since the asset manager and the layer used below belong to
        // it.
        startRoot(id);
        global().assetManager->setRoot(root_ + "/nothing");
        screen_ = std::make_shared<TestMatch3>();
        screen_->_global = &global();
        layerBefore_ = global()._gameS->numChildren();
    }

    // What the screen's files hold; a visit's Kill takes them out again.
    void stockAssets() {
        // This is a copy, so adding a name does not change the profile's own list of kinds.
        auto names = TitleProfile::current().match3Kinds;
        names.push_back("tambalan");
        auto& assets = *global().assetManager;
        assets.addTextureAtlas("match3", atlasOf(names, 60, 56));
        assets.addTexture("match3_BG", platform::gpu2d::Texture::fromPixels(60, 100, std::vector<uint32_t>(6000, ~0u)));
        assets.addTextureAtlas("game", atlasOf({"ui_bg", "ui", "hint", "hint_fill", "mute_icon"}, 80, 120));
    }

    // Start and the failed load that follows it.
    void enter() {
        // Has to be repeated for each visit, because Kill removes the atlases from the asset
        // manager.
        stockAssets();
        screen_->Start();
        // The screen becomes ready only through work queued in the loop. The limit of 20 rounds
        // turns a load that never ends into a failure instead of a hang.
        for (int i = 0; i < 20 && !screen_->ready; ++i) loop_.runPending();
        ASSERT_TRUE(screen_->ready);
    }

    // Every display part the screen has built.
    std::vector<std::shared_ptr<platform::gpu2d::DisplayObject>> screenParts() {
        Match3MiniGame& m = *screen_;
        std::vector<std::shared_ptr<platform::gpu2d::DisplayObject>> parts;
        auto put = [&parts](auto... p) { (parts.push_back(p), ...); };
        put(m._background, m.BG_UI, m.UI, m.hintPixelMask, m.hintGlass, m.muteIcon, m.tambalan, m.moveLeftText,
            m.moveLeftInfo, m.plusMoveInfo, m.collectText, m._blackScreen, m.outOfMovesText, m.noPossibleMovesText,
            m.levelCompleteText, m.pauseBtnQuad, m.soundBtnQuad);
        for (auto& column : m.tileAr) parts.insert(parts.end(), column.begin(), column.end());
        parts.insert(parts.end(), m.tileScoreTextAr.begin(), m.tileScoreTextAr.end());
        parts.insert(parts.end(), m.targetPreviewAr.begin(), m.targetPreviewAr.end());
        parts.insert(parts.end(), m.targetPreviewTextAr.begin(), m.targetPreviewTextAr.end());
        return parts;
    }

    title::Match3Object& at(int c, int r) { return *screen_->board.tileAt(c, r); }

    std::shared_ptr<TestMatch3> screen_;
    int layerBefore_ = 0;
};

TEST_P(Match3ScreenTest, SetUpBuildsAPlayableLevelFromThePlayersCounter) {
    boot(GetParam());
    for (int32_t level : {0, 7, 18}) {
        title::TSaveGame::currentPlayer.match3Level = level;
        // Start sets this flag, as checked further down. Left set from the previous round, it
        // would ask for a resume instead of a new level.
        title::TSaveGame::currentPlayer.startedMatch3 = false;
        enter();
        Match3MiniGame& m = *screen_;
        // The expected numbers come from the same rules the screen uses, so this checks that they
        // reach the screen, not that they are well chosen.
        const auto p = Match3LevelRules::levelParameters(level);
        EXPECT_EQ(nativeStage_->frameRate(), 30.0);
        EXPECT_EQ(global().currentSceneID, fenlow::Global::MATCH3SCREEN_ID);
        EXPECT_EQ(title::TGlobalClass::gameMode, title::ConstClass::MATCH3_MODE);
        EXPECT_EQ(m.match3Level, level);
        EXPECT_EQ(m.totalMoveLeft, p.totalMoveLeft);
        EXPECT_EQ(m.totalMoves, p.totalMoves);
        EXPECT_EQ(m.totalItems, p.totalItems);
        EXPECT_EQ(m.minTarget, p.minTarget);
        EXPECT_EQ(m.maxChance, p.maxChance);
        // The three targets split the level's items without remainder, and their kinds must all
        // differ.
        EXPECT_EQ(m.targetTotal[0] + m.targetTotal[1] + m.targetTotal[2], p.totalItems);
        EXPECT_EQ(std::set<int32_t>(m.targetType.begin(), m.targetType.end()).size(), 3u);
        for (size_t s = 0; s < 3; ++s) {
            EXPECT_NE(std::find(m.availableTypeAr.begin(), m.availableTypeAr.end(), m.targetType[s]),
                      m.availableTypeAr.end());
            EXPECT_EQ(m.targetPreviewTextAr[s]->text(), "0/" + std::to_string(m.targetTotal[s]));
            EXPECT_EQ(m.targetPreviewAr[s]->texture(), m.kindTexture(m.targetType[s]));
        }
        // Playable means that no line is waiting to be removed and at least one move can make one.
        EXPECT_TRUE(m.lookForMatches().empty());
        EXPECT_TRUE(m.lookForPossibles());
        ASSERT_EQ(m.tileTypeAr.size(), 64u);
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r) {
                // The flat list runs column by column, the order in which saved boards are read
                // back.
                EXPECT_EQ(m.tileTypeAr[size_t(c * 8 + r)], at(c, r).type);
                EXPECT_EQ(at(c, r).texture(), m.kindTexture(at(c, r).type));
            }
        EXPECT_EQ(m.tileScoreTextAr.size(), 64u);
        EXPECT_EQ(m.moveLeftInfo->text(), std::to_string(p.totalMoveLeft));
        // The mask sinks as moves are used up, so a level with all its moves left has it at 0.
        EXPECT_FLOAT_EQ(m.hintMask->y(), 0.f);
        EXPECT_TRUE(title::TSaveGame::currentPlayer.startedMatch3);
        EXPECT_FALSE(m.paused);
        // Collected before Kill, which empties the screen's own lists.
        const auto parts = screenParts();
        // 17 + 64 + 64 + 3 + 3 = 151; a new display part needs its place in screenParts and in
        // this sum.
        ASSERT_EQ(parts.size(), 17u + 64 + 64 + 3 + 3);
        for (auto& part : parts) ASSERT_TRUE(part && part->parent() == global()._gameS.get());
        m.Kill();
        EXPECT_FALSE(m.ready);
        for (auto& part : parts) EXPECT_EQ(part->parent(), nullptr);
        EXPECT_FALSE(global().assetManager->getTextureAtlas("match3"));
        EXPECT_FALSE(global().assetManager->getTextureAtlas("game"));
        EXPECT_TRUE(m.tileAr[0].empty());
        EXPECT_FALSE(m.UI);
    }
}

TEST_P(Match3ScreenTest, NewLevelStartsWithTheInputLocksClear) {
    boot(GetParam());
    // Set between boot and enter, these stand for flags left over from an earlier level.
    screen_->isSwapping = true;
    screen_->noMoreMoves = true;
    screen_->gameover = true;
    screen_->moveTile = true;  // not a lock: carries over
    enter();
    EXPECT_FALSE(screen_->isSwapping);
    EXPECT_FALSE(screen_->noMoreMoves);
    EXPECT_FALSE(screen_->gameover);
    EXPECT_TRUE(screen_->moveTile);
}

TEST_P(Match3ScreenTest, TargetKindsAvoidThoseOfThePreviousVisit) {
    boot(GetParam());
    enter();
    for (int visit = 0; visit < 15; ++visit) {
        // A copy, because Kill and the next visit replace the screen's list.
        const std::vector<int32_t> before = screen_->targetType;
        screen_->Kill();
        title::TSaveGame::currentPlayer.startedMatch3 = false;
        enter();
        const auto& now = screen_->targetType;
        // The slots differ in strictness. After 2, 5, 6 the first slot takes none of the three,
        // the second may take 2 but not 5 or 6, and the third avoids only 6. Kinds are drawn at
        // random, so fifteen visits are made.
        EXPECT_TRUE(std::find(before.begin(), before.end(), now[0]) == before.end());
        EXPECT_NE(now[1], before[1]);
        EXPECT_NE(now[1], before[2]);
        EXPECT_NE(now[2], before[2]);
    }
}

TEST_P(Match3ScreenTest, IdleHintStartsOnThe301stFrameAndOnlyOnce) {
    boot(GetParam());
    enter();
    // A value other than 0 makes the later reset visible and shows that the first 300 frames leave
    // it alone.
    screen_->dadar = 5;
    for (int i = 0; i < 300; ++i) screen_->Update();
    EXPECT_FALSE(screen_->highlightPossibleTile);
    EXPECT_EQ(screen_->idleDuration, 300);
    EXPECT_EQ(screen_->dadar, 5);
    // The counter stands at 300 and this frame turns it into a hint, which also sets both counters
    // back to 0.
    screen_->Update();
    EXPECT_TRUE(screen_->highlightPossibleTile);
    EXPECT_EQ(screen_->idleDuration, 0);
    EXPECT_EQ(screen_->dadar, 0);
    // Moves the pulse away from its starting scale of 1, so that the count below can tell pulsing
    // tiles from resting ones.
    screen_->tweens.advanceTime(0.2);
    int pulsing = 0;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) pulsing += std::abs(at(c, r).scaleX() - 1.f) > 1e-4f;
    // A possible move involves three tiles: the two that already fit and the mover.
    EXPECT_EQ(pulsing, 3);
    // More than 300 frames, so a counter that kept running would be seen here.
    for (int i = 0; i < 400; ++i) screen_->Update();
    EXPECT_EQ(screen_->idleDuration, 0);  // counting stands still while the hint shows
}

TEST_P(Match3ScreenTest, FirstBoardFallsIntoPlaceOnlyInSelvane) {
    boot(GetParam());
    enter();
    const bool falls = GetParam() == TitleId::Selvane;
    // In Selvane the bottom row starts at 550 and still has to fall, while the top row is in place
    // at once. The other titles begin with both rows at rest.
    EXPECT_FLOAT_EQ(at(0, 7).y(), falls ? 550.f : screen_->board.restY(7));
    EXPECT_FLOAT_EQ(at(0, 0).y(), screen_->board.restY(0));
    for (int i = 0; i < 18; ++i) screen_->Update();
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            // y grows downwards, so a tile may end at its rest height or slightly past it, but not
            // above it.
            EXPECT_GE(at(c, r).y(), screen_->board.restY(r));
            EXPECT_FALSE(at(c, r).isDropping);
        }
    EXPECT_TRUE(screen_->lookForMatches().empty());  // landing starts no removal
}

// Sends the touch straight to the target without a hit test, so a covered or hidden button would
// still react. The target must be held by a shared pointer, because shared_from_this is called on
// it.
void tap(platform::gpu2d::DisplayObject& target) {
    platform::gpu2d::TouchEvent e({platform::gpu2d::Touch(1, target.x() + 5, target.y() + 5,
                                                          platform::gpu2d::TouchPhase::began,
                                                          target.shared_from_this())});
    target.dispatchEvent(e);
}

TEST_P(Match3ScreenTest, PauseStopsTheFrameLoopUntilResume) {
    boot(GetParam());
    enter();
    // A bottom-row tile is watched because the first board in Selvane is still falling at this
    // point, and a frame that slipped through would move it.
    const float y = at(2, 7).y();
    tap(*screen_->pauseBtnQuad);
    EXPECT_TRUE(screen_->paused);
    for (int i = 0; i < 50; ++i) screen_->Update();
    EXPECT_EQ(screen_->idleDuration, 0);
    EXPECT_FLOAT_EQ(at(2, 7).y(), y);
    screen_->resumeGame();
    screen_->Update();
    // The counter goes from 0 to 1, so none of the 50 paused frames was made up for after the
    // resume.
    EXPECT_EQ(screen_->idleDuration, 1);
}

TEST_P(Match3ScreenTest, SoundButtonTurnsMuteOverAndBack) {
    boot(GetParam());
    enter();
    // The test counts on starting with sound on, since each tap only turns the state over.
    ASSERT_FALSE(global().Mute());
    EXPECT_FALSE(screen_->muteIcon->visible());
    tap(*screen_->soundBtnQuad);
    EXPECT_TRUE(global().Mute());
    EXPECT_TRUE(screen_->muteIcon->visible());
    EXPECT_EQ(sound_->music, 0);
    tap(*screen_->soundBtnQuad);
    EXPECT_FALSE(global().Mute());
    EXPECT_FALSE(screen_->muteIcon->visible());
    EXPECT_EQ(sound_->music, 1);
}

TEST_P(Match3ScreenTest, KillWhileLoadingBuildsNothingLater) {
    boot(GetParam());
    screen_->Start();
    // Comes before the loop has run once, so whatever Start queued finds the visit already over
    // when it fires.
    screen_->Kill();
    for (int i = 0; i < 20; ++i) loop_.runPending();
    EXPECT_FALSE(screen_->ready);
    // The window layer may finish its own loading meanwhile; the screen adds nothing.
    for (int i = 0; i < global()._gameS->numChildren(); ++i)
        EXPECT_FALSE(dynamic_cast<title::Match3Object*>(global()._gameS->getChildAt(i).get()));
    EXPECT_TRUE(screen_->tileAr[0].empty());
    EXPECT_FALSE(screen_->_blackScreen);
}

TEST_P(Match3ScreenTest, SettledBoardAfterARefillHandsOffAndRenumbers) {
    boot(GetParam());
    enter();
    // Forty frames let the first board come to rest in all titles, so movePieces has nothing left
    // to drop.
    for (int i = 0; i < 40; ++i) screen_->Update();
    // Puts tile 8 into cell 0 and tile 0 into cell 8. The numbers checked at the end are right
    // only if movePieces assigns them again from the cells.
    std::swap(screen_->tileAr[0][0], screen_->tileAr[1][0]);
    // Both flags are set as they would be during a refill. On a settled board one call must clear
    // them, or input would stay locked.
    screen_->moveTile = true;
    screen_->isSwapping = true;
    screen_->movePieces();
    EXPECT_FALSE(screen_->moveTile);
    EXPECT_FALSE(screen_->isSwapping);
    EXPECT_EQ(at(1, 0).idx, 8);
    EXPECT_EQ(at(0, 0).idx, 0);
}

// A saved match-3 level 3 with 12 moves left.
void saveLevelThree(title::TPlayer& player) {
    player.match3Level = 3;
    player.startedMatch3 = true;
    player.tileSavedArMatch3 = std::make_shared<std::vector<int32_t>>(64, 2);
    player.targetTypeMatch3 = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{2, 5, 6});
    player.targetTotalMatch3 = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{20, 20, 30});
    player.targetCurrentMatch3 = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{4, 0, 31});
    player.targetFulfilledMatch3 = std::make_shared<std::vector<bool>>(std::vector<bool>{false, false, true});
    player.availableTypeMatch3 = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{2, 3, 5, 6, 7, 8});
    player.totalItemsMatch3 = 70;
    player.maxChanceMatch3 = 33;
    player.minTargetMatch3 = 1;
    player.totalMoveLeft = 12;
}

TEST_P(Match3ScreenTest, ResumedLevelShowsTheSavedBoardAndTargets) {
    boot(GetParam());
    saveLevelThree(title::TSaveGame::currentPlayer);
    enter();
    EXPECT_EQ(screen_->totalMoveLeft, 12);
    // The record above sets no such total, so 35 has to come from the rules of level 3.
    EXPECT_EQ(screen_->totalMoves, 35);
    EXPECT_EQ(screen_->maxChance, 33);
    EXPECT_EQ(screen_->targetType, (std::vector<int32_t>{2, 5, 6}));
    EXPECT_EQ(screen_->targetPreviewTextAr[0]->text(), "4/20");
    EXPECT_EQ(screen_->targetPreviewTextAr[2]->text(), "31/30");
    EXPECT_EQ(at(4, 4).type, 2);
    // The saved kinds appear unchanged, even though they form lines everywhere.
    EXPECT_EQ(screen_->tileTypeAr, std::vector<int32_t>(64, 2));
    EXPECT_EQ(screen_->moveLeftInfo->text(), "12");
    const float h = screen_->hintMask->quadHeight();
    // With 12 of 35 moves left the mask stands at h - 12 / 35 * h, about 0.66 of its height.
    EXPECT_NEAR(screen_->hintMask->y(), h - 12.f / 35.f * h, 1e-3);
}

TEST_P(Match3ScreenTest, ASavedLevelWithMoreMovesThanItsLevelStartsWithIsNotResumed) {
    boot(GetParam());
    auto& player = title::TSaveGame::currentPlayer;
    saveLevelThree(player);
    // The largest 32-bit value, far outside the 0 to 35 moves that level 3 allows.
    player.totalMoveLeft = 2147483647;
    // Has to exist before enter, because the message is traced while the level is being set up.
    platform::runtime::Trace::Capture capture;
    enter();
    EXPECT_EQ(capture.count("moves left are not 0 to 35"), 1u);
    EXPECT_EQ(screen_->totalMoveLeft, 35);
    EXPECT_EQ(screen_->moveLeftInfo->text(), "35");
}

TEST_P(Match3ScreenTest, WithoutItsTileAtlasTheScreenNamesTheFileInsteadOfABoardThatTakesNoMove) {
    boot(GetParam());
    auto& assets = *global().assetManager;
    // Stocked by hand instead of through enter, so that only the match3 atlas is absent.
    assets.addTexture("match3_BG", platform::gpu2d::Texture::fromPixels(60, 100, std::vector<uint32_t>(6000, ~0u)));
    assets.addTextureAtlas("game", atlasOf({"ui_bg", "ui", "hint", "hint_fill", "mute_icon"}, 80, 120));
    screen_->Start();
    for (int i = 0; i < 20 && !screen_->ready; ++i) loop_.runPending();
    ASSERT_TRUE(screen_->ready) << "the fade must uncover the message";
    auto veil = global()._gameS->getChildByName("match3LoadError");
    ASSERT_TRUE(veil);
    // Exactly one child may lie above the veil; everything else, the board included, is covered.
    EXPECT_EQ(global()._gameS->getChildIndex(veil.get()), global()._gameS->numChildren() - 2) << "over the board";
    // The message is found by its text among the layer's children, so any text field naming the
    // file will do.
    bool named = false;
    for (const auto& child : global()._gameS->children())
        if (auto text = std::dynamic_pointer_cast<title::ExtendTextField>(child))
            named = named || text->text().find("match3.ean") != std::string::npos;
    EXPECT_TRUE(named) << screen_->loadError;
    screen_->Kill();
    EXPECT_FALSE(global()._gameS->getChildByName("match3LoadError"));
}

TEST_P(Match3ScreenTest, FlaggedRecordWithoutASavedLevelStartsANewOne) {
    boot(GetParam());
    auto& player = title::TSaveGame::currentPlayer;
    player.match3Level = 0;
    player.startedMatch3 = true;
    // Ten tiles instead of 64 cannot fill the board, so the flag alone must not lead to a resume.
    // The flag is true again at the end because the new level sets it.
    player.tileSavedArMatch3 = std::make_shared<std::vector<int32_t>>(10, 2);
    enter();
    EXPECT_EQ(screen_->totalMoveLeft, 35);
    EXPECT_TRUE(screen_->lookForPossibles());
    EXPECT_TRUE(player.startedMatch3);
}

// Each test above runs once per title, and the title's name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Titles, Match3ScreenTest,
                         ::testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
                         [](const auto& info) { return std::string(titleName(info.param)); });

}  // namespace

namespace {

// Caldrin loads the mini-game's files itself, one after the other, reading
// its packed atlases with the title's packed-image reader.
class Match3OwnChain : public Match3ScreenTest {
protected:
    // A graphics folder with the generated files, `damaged` made unreadable.
    void folderWith(const std::string& damaged) {
        namespace fs = std::filesystem;
        // The generated files are copied and only the copy is overwritten, so the originals stay
        // whole for other tests. copy_file throws if one of the five is missing, which fails the
        // test at once.
        const fs::path from = fs::path(QX_APP_DIR) / global().graphicsPath;
        const fs::path to = fs::path(root_) / "data" / global().graphicsPath;
        fs::create_directories(to);
        for (const char* file : {"match3.ean", "match3.xml", "game.ean", "game.xml", "match3_BG.eag"})
            fs::copy_file(from / file, to / file);
        if (!damaged.empty()) std::ofstream(to / damaged, std::ios::binary | std::ios::trunc) << "not a packed image";
        // Replaces the empty root that boot has set, so this must run after boot and before Start.
        global().assetManager->setRoot((fs::path(root_) / "data").string());
    }
    void startAndWait() {
        // stockAssets is not called here, so whatever atlas the screen ends up with was read from
        // the folder.
        screen_->Start();
        for (int i = 0; i < 40 && !screen_->ready; ++i) loop_.runPending();
        ASSERT_TRUE(screen_->ready);
    }
};

// The title is fixed, so this is a plain TEST_F. The base class takes a parameter, but none is set
// here and GetParam must not be called.
TEST_F(Match3OwnChain, CaldrinReadsItsPackedAtlasesAndBackgroundItself) {
    boot(TitleId::Caldrin);
    folderWith("");
    startAndWait();
    EXPECT_EQ(screen_->loadError, "");
    ASSERT_TRUE(screen_->match3Atlas);
    EXPECT_TRUE(screen_->match3Atlas->getTexture("tambalan"));
    ASSERT_TRUE(screen_->UIAtlas);
    EXPECT_TRUE(screen_->UIAtlas->getTexture("ui_bg"));
    ASSERT_TRUE(screen_->_background);
    // The generated background of the other tests is only 60 wide, so a larger width shows that
    // the picture came from the file.
    EXPECT_GT(screen_->_background->width(), 100.f);
}

TEST_F(Match3OwnChain, APackedAtlasTheReaderRefusesIsNamedAndTheScreenStillComesUp) {
    boot(TitleId::Caldrin);
    folderWith("match3.ean");
    platform::runtime::Trace::Capture capture;
    startAndWait();
    // A refused atlas must not stop the chain: the screen still becomes ready, keeps the file's
    // name in loadError and leaves the atlas pointer empty.
    EXPECT_NE(screen_->loadError.find("match3.ean"), std::string::npos) << screen_->loadError;
    EXPECT_FALSE(screen_->match3Atlas);
    EXPECT_TRUE(global()._gameS->getChildByName("match3LoadError")) << "the player is told and can leave";
}

}  // namespace
