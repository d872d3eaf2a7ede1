#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Match3TestBoard.h"
#include "TitleEngineFixture.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/Touch.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/tween/Juggler.h"
#include "title/core/Random.h"
#include "title/level/GameScreen.h"
#include "title/match3/Match3MiniGame.h"
#include "title/match3/Match3Object.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"

namespace match3test {

// The screen with a juggler of the test's own and a record of its advert requests.
class PlayScreen : public title::Match3MiniGame {
public:
    platform::tween::Juggler tweens;
    int interstitials = 0;

protected:
    platform::tween::Juggler* juggler() const override { return const_cast<platform::tween::Juggler*>(&tweens); }
    void askForInterstitial() override { ++interstitials; }
};

// Records the windows asked for; the level summary advances the arcade level
// as it opens, as the real one does.
class Windows : public title::TWindowDisplay {
public:
    std::vector<int32_t> shown;
    title::GameScreen* level = nullptr;
    void showWindow(int32_t id) override {
        shown.push_back(id);
        if (id == int32_t(title::TWindowState::ARCADE_LEVEL_COMPLETE) && level) ++level->currentLevelArcade;
    }
};

class Sounds : public RecordingSound {
public:
    std::vector<std::string> effects;
    void playSFX(const std::string& name) override { effects.push_back(name); }
};

inline std::shared_ptr<platform::gpu2d::TextureAtlas> atlasOf(const std::vector<std::string>& names, float w, float h) {
    auto texture = platform::gpu2d::Texture::fromPixels(int(w) * int(names.size()), int(h),
                                                        std::vector<uint32_t>(size_t(w * h) * names.size(), ~0u));
    auto atlas = std::make_shared<platform::gpu2d::TextureAtlas>(texture, "<TextureAtlas/>");
    for (size_t i = 0; i < names.size(); ++i) atlas->addRegion(names[i], {float(i) * w, 0, w, h});
    return atlas;
}

// One title with a profile in slot 0 and a match-3 level on the screen.
class Match3PlayFixture : public TitleEngineFixture {
protected:
    static constexpr double kFrame = 1.0 / 30.0;

    void SetUp() override {
        TitleEngineFixture::SetUp();
        title::Random::seed(5);
    }
    void TearDown() override {
        if (screen_) screen_->Kill();
        screen_.reset();
        // The profile and its store stay with this test.
        title::TSaveGame::init();
        title::TSaveGame::_saveGame.reset();
        title::ScoreManager::totalScore = 0;
        title::ScoreManager::score = 0;
        TitleEngineFixture::TearDown();
    }

    void boot(title::TitleId id) {
        startRoot(id);
        global().assetManager->setRoot(root_ + "/nothing");
        sounds_ = std::make_shared<Sounds>();
        global()._soundAsset = sounds_;
        windows_ = std::make_shared<Windows>();
        windows_->level = global().gameScreen.get();
        title::TGlobalClass::_windowDisplay = windows_;
        title::TSaveGame::init();
        title::TSaveGame::currentPlayer = title::TPlayer();
        title::TSaveGame::currentPlayer.name = "Ann";
        title::TSaveGame::lastPlayer = 1;
        title::TSaveGame::save(0);
        screen_ = std::make_shared<PlayScreen>();
        screen_->_global = &global();
    }

    void enter() {
        auto names = title::TitleProfile::current().match3Kinds;
        names.push_back("tambalan");
        auto& assets = *global().assetManager;
        assets.addTextureAtlas("match3", atlasOf(names, 64, 60));
        assets.addTexture("match3_BG", platform::gpu2d::Texture::fromPixels(60, 100, std::vector<uint32_t>(6000, ~0u)));
        assets.addTextureAtlas("game", atlasOf({"ui_bg", "ui", "hint", "hint_fill", "mute_icon"}, 80, 120));
        screen_->Start();
        for (int i = 0; i < 20 && !screen_->ready; ++i) loop_.runPending();
        ASSERT_TRUE(screen_->ready);
        // Let the first board land.
        frames30(40);
    }

    // A board of kinds that make no line and offer no move, with `rows` on top
    // (letters A.. are kinds 1..), all tiles at rest and numbered by cell.
    void lay(const std::vector<std::string>& rows) {
        auto& b = screen_->board;
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r) {
                auto& t = *b.tileAt(c, r);
                t.removed = t.isDropping = t.isSwapping = t.onTween = false;
                t.asMatch3Part = t.asMatch4Part = t.asMatch5Part = t.asMatchMorePart = false;
                t.value = 1;
                t.vy = 0;
                t.setScaleX(1);
                t.setScaleY(1);
                t.idx = c * 8 + r;
                t.col = c;
                t.row = r;
                t.type = filler(c, r);
                t.setX(b.columnX(c));
                t.setY(b.restY(r));
            }
        setKinds(b, rows);
    }

    // A board of kinds of every kind table (1 to 8) with no line and no
    // possible move: no two cells one or two apart in a row or column match.
    void layStuck() {
        lay({});
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r) at(c, r).type = 1 + (3 * c + 5 * r) % 8;
    }

    // Targets of kinds 1, 2 and 3.
    void targets(std::vector<int32_t> total, std::vector<int32_t> current = {0, 0, 0}) {
        screen_->targetType = {1, 2, 3};
        screen_->targetTotal = total;
        screen_->targetCurrent = current;
        screen_->targetFulfilled = {current[0] >= total[0], current[1] >= total[1], current[2] >= total[2]};
    }

    // Screen frames: tweens then the frame loop, 30 a second.
    void frames30(int n) {
        for (int i = 0; i < n; ++i) {
            screen_->tweens.advanceTime(kFrame);
            screen_->Update();
        }
    }

    void touch(title::Match3Object& tile, platform::gpu2d::TouchPhase phase, float dx, float dy) {
        platform::gpu2d::TouchEvent e({platform::gpu2d::Touch(1, tile.x() + dx, tile.y() + dy, phase,
                                                              tile.shared_from_this())});
        tile.dispatchEvent(e);
    }
    // A touch that begins at the tile's centre and moves by (dx, dy).
    void swipe(int c, int r, float dx, float dy, bool end = true) {
        auto& t = at(c, r);
        const float x = t.x(), y = t.y();
        touch(t, platform::gpu2d::TouchPhase::began, 0, 0);
        platform::gpu2d::TouchEvent e({platform::gpu2d::Touch(1, x + dx, y + dy, platform::gpu2d::TouchPhase::moved,
                                                              t.shared_from_this())});
        t.dispatchEvent(e);
        if (end) touch(t, platform::gpu2d::TouchPhase::ended, dx, dy);
    }

    title::Match3Object& at(int c, int r) { return *screen_->board.tileAt(c, r); }
    int visibleScoreTexts() const {
        int n = 0;
        for (auto& t : screen_->tileScoreTextAr) n += t->visible();
        return n;
    }

    std::shared_ptr<PlayScreen> screen_;
    std::shared_ptr<Sounds> sounds_;
    std::shared_ptr<Windows> windows_;
};

}  // namespace match3test
