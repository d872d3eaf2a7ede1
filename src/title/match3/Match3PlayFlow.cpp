/*
 * Runs a match-3 turn from touch to settled board, on state that the screen s_ holds. A swipe
 * swaps two cells, and a line found when the slide ends starts a removal pass. The pass flags
 * tiles, counts and scores them and lets them pop; a popped tile returns above its column with a
 * new kind and sets moveTile. Once gravity reports the board at rest, movePieces runs the pass
 * again, so a cascade repeats until a pass finds no line, and only then is the level's end
 * checked. Flags such as isSwapping, moveTile, levelEnded_ and reshuffling_ gate these delayed
 * steps.
 */
#include "title/match3/Match3PlayFlow.h"

#include <algorithm>
#include <utility>

#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Touch.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/tween/DelayedCall.h"
#include "platform/tween/Juggler.h"
#include "platform/tween/Tween.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/match3/Match3MiniGame.h"
#include "title/match3/Match3Object.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"

namespace title {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
// At this count or below, the move display takes its low colours.
constexpr int32_t kLowMoves = 5;
constexpr double kSwapTime = 0.2;
// Seconds for each half of a pop: 0.1 to grow and 0.1 to shrink, so a tile is put back 0.2 s after
// its pop starts.
constexpr double kPopHalf = 0.1;
constexpr double kTextRise = 0.7;
constexpr double kMoveTextLinger = 0.5;
constexpr int32_t kBonusPerMove = 100;

// A tile no longer counted in a line nor popping.
void clearMatchState(Match3Object& tile) {
    tile.removed = false;
    tile.onTween = false;
    tile.asMatch3Part = false;
    tile.asMatch4Part = false;
    tile.asMatch5Part = false;
    tile.asMatchMorePart = false;
}

}  // namespace

// Acts once per cascade step: putBack raises moveTile, and the first gravity step that moves
// nothing takes it down again.
void Match3PlayFlow::movePieces() {
    const bool moving = s_.board.movePieces(s_.gravity);
    if (moving || !s_.moveTile) return;
    // This must be cleared before the pass, which checks for the level's end only while moveTile
    // is false.
    s_.moveTile = false;
    s_.isSwapping = false;
    s_.findAndRemoveOneMatch();
    // Renumbering waits until after the pass, because the pass finds its tiles through the numbers
    // stored in the lines.
    s_.setIdx();
}

// One swipe gives at most one swap: began arms touchFirstTile, and the first valid move beyond the
// tile's edge disarms it.
void Match3PlayFlow::touchTile(platform::runtime::Event& event) {
    using platform::gpu2d::TouchPhase;
    auto* touchEvent = dynamic_cast<platform::gpu2d::TouchEvent*>(&event);
    auto* target = dynamic_cast<Match3Object*>(event.currentTarget());
    if (!touchEvent || !target || !s_.ready) return;
    const platform::gpu2d::Touch* touch = touchEvent->getTouch(target);
    if (!touch) return;
    if (s_.levelComplete || s_.isSwapping || s_.gameover) return;
    if (target->onTween || target->removed || target->isSwapping) return;
    auto* j = s_.juggler();
    auto resetScale = [j](const std::shared_ptr<Match3Object>& tile) {
        if (j) j->killTweensOf(tile, {"scaleX", "scaleY"});
        tile->setScaleX(1);
        tile->setScaleY(1);
    };
    // The event gives a raw pointer, while the swap and its tweens need shared ownership, so the
    // owner is fetched from the tile's cell. A tile that its cell no longer holds is ignored.
    const std::shared_ptr<Match3Object> self = s_.board.tileAt(target->col, target->row) == target
                                                   ? s_.tileAr[static_cast<size_t>(target->col)][static_cast<size_t>(target->row)]
                                                   : nullptr;
    if (!self) return;

    switch (touch->phase()) {
    case TouchPhase::began:
        if (self->isDropping) return;
        // matched and swapBack describe one swap, so they start afresh with each new touch;
        // onSwapEnd relies on that to spend a move only for a swap that made a line.
        s_.matched = false;
        s_.swapBack = false;
        s_.highlightPossibleTile = false;
        s_.idleDuration = 0;
        // Stops scale tweens over the whole board, but leaves popping tiles alone: a pop has to
        // run to its end, because its last tween calls putBack.
        for (auto& column : s_.tileAr)
            for (auto& tile : column)
                if (!tile->onTween) resetScale(tile);
        resetScale(self);
        s_.touchFirstTile = true;
        break;
    case TouchPhase::moved: {
        if (!s_.touchFirstTile) return;
        // The touch is read in the parent's space, the one in which the tile's own x and y are
        // given.
        const auto p = touch->getLocation(self->parent());
        const float w = self->width(), h = self->height();
        const int32_t c = self->col, r = self->row;
        int32_t dc = 0, dr = 0;
        // The pointer must pass half the tile's size from its centre: a tile at x 300 that is 68
        // wide swaps right from x 334 on. Horizontal is tested first and so wins a diagonal swipe.
        // At the board's edge that direction's test fails, and the others are still tried.
        if (p.x >= self->x() + w / 2 && c + 1 <= Match3Board::kColumns - 1)
            dc = 1;
        else if (p.x <= self->x() - w / 2 && c - 1 >= 0)
            dc = -1;
        else if (p.y >= self->y() + h / 2 && r + 1 <= Match3Board::kRows - 1)
            dr = 1;
        else if (p.y <= self->y() - h / 2 && r - 1 >= 0)
            dr = -1;
        else
            return;
        Match3Object* n = s_.board.tileAt(c + dc, r + dr);
        // A busy neighbour makes no swap; a later move of the same touch tries again.
        if (!n || !n->idle()) return;
        const auto neighbour = s_.tileAr[static_cast<size_t>(c + dc)][static_cast<size_t>(r + dr)];
        resetScale(self);
        s_.touchFirstTile = false;
        s_.firstTile = self;
        s_.lastTile = neighbour;
        swapTile(self, neighbour);
        break;
    }
    case TouchPhase::ended:
        s_.touchFirstTile = false;
        break;
    case TouchPhase::stationary:
        break;
    }
}

// Exchanges the cells at once and only then slides the pictures, so the board already holds the
// new order while the tiles move. onSwapEnd calls it a second time with the same pair to undo a
// swap without a line.
void Match3PlayFlow::swapTile(std::shared_ptr<Match3Object> a, std::shared_ptr<Match3Object> b) {
    if (!a || !b) return;
    a->isSwapping = true;
    b->isSwapping = true;
    s_.isSwapping = true;
    std::swap(a->col, b->col);
    std::swap(a->row, b->row);
    s_.tileAr[static_cast<size_t>(a->col)][static_cast<size_t>(a->row)] = a;
    s_.tileAr[static_cast<size_t>(b->col)][static_cast<size_t>(b->row)] = b;
    // Both positions are read before either tween starts, since each tile's goal is the other's
    // starting place.
    const float ax = a->x(), ay = a->y(), bx = b->x(), by = b->y();
    auto toB = std::make_shared<platform::tween::Tween>(a, kSwapTime, platform::tween::Transitions::kLinear);
    toB->moveTo(bx, by);
    auto toA = std::make_shared<platform::tween::Tween>(b, kSwapTime, platform::tween::Transitions::kLinear);
    toA->moveTo(ax, ay);
    // Both slides last equally long, so one completion stands for the pair; a second one would
    // judge the swap twice.
    toA->onComplete = [this, a, b] { onSwapEnd(a, b); };
    s_.play(toB);
    s_.play(toA);
}

// Judges a finished slide. Without a line the first time, it slides the pair back, and swapBack
// stops the return trip from being reversed again.
void Match3PlayFlow::onSwapEnd(const std::shared_ptr<Match3Object>& a, const std::shared_ptr<Match3Object>& b) {
    // The flags are cleared before the lines are sought, because a swapping tile is not idle and
    // would end a run.
    a->isSwapping = false;
    b->isSwapping = false;
    s_.isSwapping = false;
    const bool line = !getMatches(*a).empty() || !getMatches(*b).empty();
    if (!line && !s_.swapBack) {
        s_.isSwapping = true;
        s_.swapBack = true;
        swapTile(a, b);
    }
    if (line) {
        s_.matched = true;
        s_.findAndRemoveOneMatch();
        if (TitleProfile::current().match3Rules.renumberAfterSwapPass) s_.setIdx();
    }
    // The move is paid after the pass has granted its own: a plain line of 3 costs one move, a
    // line of 4 grants 1 and so costs nothing, and a line of 5 leaves one more than before.
    if (s_.matched) {
        --s_.totalMoveLeft;
        s_.updateMoveDisplay();
        // A spent move only lowers the count: the number's half of the rule.
        applyMoveColours(false);
    }
}

// Finds the lines through one tile by walking outwards both ways on each axis until the board's
// edge, another kind or a busy tile. A run starts with the tile's own number, then holds one side
// and then the other, so it is not in board order. The result is empty or holds one or two runs of
// at least 3.
Match3Scan::LineList Match3PlayFlow::getMatches(const Match3Object& tile) {
    Match3Scan::LineList lines;
    auto walk = [this, &tile](Match3Scan::Run& run, int32_t dc, int32_t dr) {
        for (int32_t k = 1;; ++k) {
            const Match3Object* next = s_.board.tileAt(tile.col + k * dc, tile.row + k * dr);
            if (!next || next->type != tile.type || !next->idle()) return;
            run.push_back(next->idx);
        }
    };
    Match3Scan::Run horizontal{tile.idx};
    walk(horizontal, 1, 0);
    walk(horizontal, -1, 0);
    if (horizontal.size() >= 3) lines.push_back(std::move(horizontal));
    Match3Scan::Run vertical{tile.idx};
    walk(vertical, 0, 1);
    walk(vertical, 0, -1);
    if (vertical.size() >= 3) lines.push_back(std::move(vertical));
    return lines;
}

// Colours the number, and with `label` also the caption if the profile wants it. A swap's pass
// colours both before the move is paid, so when the count drops from 6 to 5 the number turns white
// at once and the caption follows at the next pass.
void Match3PlayFlow::applyMoveColours(bool label) {
    const bool low = s_.totalMoveLeft <= kLowMoves;
    if (s_.moveLeftInfo) s_.moveLeftInfo->setColor(low ? kWhite : kBlack);
    if (label && s_.moveLeftText && TitleProfile::current().match3Rules.labelTurnsRed)
        s_.moveLeftText->setColor(low ? kRed : kBlack);
}

void Match3PlayFlow::grantMoves(int32_t moves) {
    s_.totalMoveLeft += moves;
    s_.updateMoveDisplay();
    tweenMoveText(moves);
}

// Shows the latest grant only: grants of 1 and then 2 in one pass add 3 moves, but the text ends
// up reading +2.
void Match3PlayFlow::tweenMoveText(int32_t moves) {
    if (!s_.plusMoveInfo || !s_.hintGlass) return;
    auto* j = s_.juggler();
    // A new grant restarts the rise; the older rise's hiding step goes with it.
    if (j) j->killTweensOf(s_.plusMoveInfo);
    if (s_.plusMoveHide_) {
        if (j) j->remove(s_.plusMoveHide_);
        s_.plusMoveHide_.reset();
    }
    // The start height comes from the glass and not from the text, which an interrupted rise may
    // have left part of the way up.
    const float glassY = s_.hintGlass->y();
    s_.plusMoveInfo->setText("+" + std::to_string(moves));
    s_.plusMoveInfo->setVisible(true);
    s_.plusMoveInfo->setY(glassY);
    auto rise = std::make_shared<platform::tween::Tween>(s_.plusMoveInfo, kTextRise, "easeOutExpo");
    rise->animate("y", glassY - 150.f);
    auto hide = [this, glassY] {
        s_.plusMoveHide_.reset();
        if (!s_.plusMoveInfo) return;
        s_.plusMoveInfo->setVisible(false);
        s_.plusMoveInfo->setY(glassY);
    };
    if (j) {
        // The text rises for 0.7 s, rests for 0.5 s and is hidden 1.2 s after the grant. Without a
        // juggler nothing could run the delay, so the other branch hides it at once.
        s_.plusMoveHide_ = j->delayCall(hide, kTextRise + kMoveTextLinger);
        s_.play(rise);
    } else {
        s_.play(rise);
        hide();
    }
}

// One removal pass: flag the tiles of all lines, move them to the top of their columns, then count
// and pop them. It does nothing while the board is incomplete.
void Match3PlayFlow::findAndRemoveOneMatch() {
    if (!s_.board.complete()) return;
    const Match3Scan::LineList lines = s_.lookForMatches();
    if (!lines.empty()) {
        // Each pass with lines steps to the next click sound and stays at the eighth: from 3, the
        // pass plays click4.
        if (s_.dadar < 8) ++s_.dadar;
        if (s_._global && s_._global->_soundAsset) s_._global->_soundAsset->playSFX("click" + std::to_string(s_.dadar));
        s_.highlightPossibleTile = false;
        s_.idleDuration = 0;
    }
    std::vector<const Match3Object*> removedNow;
    for (const Match3Scan::Run& line : lines) {
        const size_t n = line.size();
        if (n >= 5)
            grantMoves(2);
        else if (n == 4)
            grantMoves(1);
        s_.updateMoveDisplay();
        for (int32_t idx : line) {
            Match3Object* tile = s_.board.tileByIdx(idx);
            if (!tile) continue;
            // A tile already removed when a second line reaches it lies where two lines meet, and
            // goes to crossing instead of being flagged twice.
            if (!tile->removed) {
                tile->removed = true;
                if (n == 3)
                    tile->asMatch3Part = true;
                else if (n == 4)
                    tile->asMatch4Part = true;
                else if (n == 5)
                    tile->asMatch5Part = true;
                else
                    tile->asMatchMorePart = true;
                removedNow.push_back(tile);
            } else {
                crossing(*tile);
            }
        }
    }
    // Column by column, top to bottom, so that the removed tiles stack at
    // the top of their column in the order they had.
    std::vector<Match3Object*> shift;
    for (int32_t c = 0; c < Match3Board::kColumns; ++c)
        for (int32_t r = 0; r < Match3Board::kRows; ++r) {
            Match3Object* tile = s_.board.tileAt(c, r);
            if (std::find(removedNow.begin(), removedNow.end(), tile) != removedNow.end()) shift.push_back(tile);
        }
    // The tiles are moved only after the scan has gathered them all, so the scan never reads a
    // column that is being rearranged.
    for (Match3Object* tile : shift) s_.affectAbove(*tile);
    addNewPieces();
    applyMoveColours(true);
    // A pass with lines leaves the ending to a later one, since its pops will refill the board and
    // may form new lines.
    if (lines.empty() && !s_.moveTile) levelEndChecks();
}

// Rewards two lines that share a tile with 2 moves on top of what each line grants: lines of 4 and
// 3 that cross give 1 + 2 = 3.
void Match3PlayFlow::crossing(Match3Object& tile) {
    const int32_t kind = tile.type;
    std::vector<Match3Object*> group{&tile};
    auto walk = [&](int32_t dc, int32_t dr) {
        int32_t found = 0;
        for (int32_t k = 1;; ++k) {
            Match3Object* next = s_.board.tileAt(tile.col + k * dc, tile.row + k * dr);
            // Unlike getMatches, this walk doesn't ask for idle tiles, because the crossing lines'
            // own tiles may already be marked removed. It needs them still in their cells, so it
            // runs before affectAbove.
            if (!next || next->type != kind) return found;
            group.push_back(next);
            ++found;
        }
    };
    const int32_t up = walk(0, -1), down = walk(0, 1), left = walk(-1, 0), right = walk(1, 0);
    const int32_t v = 1 + up + down;
    const int32_t h = 1 + left + right;
    grantMoves(2);
    s_.updateMoveDisplay();
    const bool small = h == 3 && v == 3;
    for (Match3Object* t : group) {
        t->asMatch3Part = false;
        t->asMatch4Part = false;
        t->asMatch5Part = small;
        t->asMatchMorePart = !small;
        t->value = 1;
    }
    // The shared tile carries the extra: two crossing lines of 3 have five tiles and add 4 + 3 = 7
    // to a matching target.
    tile.value = small ? 3 : 4;
}

void Match3PlayFlow::showTargetMet(size_t slot) {
    if (slot >= s_.targetPreviewTextAr.size()) return;
    const TitleProfile::Match3Rules& rules = TitleProfile::current().match3Rules;
    s_.targetPreviewTextAr[slot]->setFontName(rules.metFont);
    if (rules.metRecolours) s_.targetPreviewTextAr[slot]->setColor(kGreen);
}

// Counts each newly removed tile towards the targets, scores it and starts its pop. Only tiles of
// a target kind score. onTween marks a tile as handled, so a pass that begins during its pop
// doesn't count it twice.
void Match3PlayFlow::addNewPieces() {
    for (int32_t c = 0; c < Match3Board::kColumns; ++c) {
        int32_t k = 0;
        // Going from the bottom up gives the lowest removed tile of a column k = 1, the next k = 2
        // and so on, which putBack turns into places above the board.
        for (int32_t r = Match3Board::kRows - 1; r >= 0; --r) {
            const auto& tile = s_.tileAr[static_cast<size_t>(c)][static_cast<size_t>(r)];
            // Tiles of an earlier pass that still pop are counted already.
            if (!tile->removed || tile->onTween) continue;
            for (size_t l = 0; l < s_.targetType.size() && l < s_.targetCurrent.size() && l < s_.targetTotal.size(); ++l) {
                if (s_.targetType[l] != tile->type) continue;
                s_.targetCurrent[l] += tile->value;
                if (l < s_.targetPreviewTextAr.size())
                    s_.targetPreviewTextAr[l]->setText(std::to_string(s_.targetCurrent[l]) + "/" +
                                                    std::to_string(s_.targetTotal[l]));
                addScore(tile->idx);
                if (s_.targetCurrent[l] >= s_.targetTotal[l]) {
                    if (l < s_.targetFulfilled.size()) s_.targetFulfilled[l] = true;
                    showTargetMet(l);
                }
            }
            ++k;
            tile->onTween = true;
            auto grow = std::make_shared<platform::tween::Tween>(tile, kPopHalf, platform::tween::Transitions::kLinear);
            grow->scaleTo(1.2);
            auto shrink =
                std::make_shared<platform::tween::Tween>(tile, kPopHalf, platform::tween::Transitions::kLinear);
            // Both tweens act on the scale, so the shrink waits until the growth is over.
            shrink->setDelay(kPopHalf);
            shrink->scaleTo(0);
            shrink->onComplete = [this, tile, c, r, k] { putBack(tile, c, r, k); };
            s_.play(grow);
            s_.play(shrink);
        }
    }
    // The empty check matters because all_of is true for an empty list, which would win a level
    // without targets.
    if (!s_.targetFulfilled.empty() &&
        std::all_of(s_.targetFulfilled.begin(), s_.targetFulfilled.end(), [](bool met) { return met; }))
        s_.levelComplete = true;
    s_.rebuildTileTypes();
}

// Turns a popped tile into a new one waiting above its column. With k 1, 2 and 3 the tiles start
// at y 61, -8 and -77, which keeps them 69 apart.
void Match3PlayFlow::putBack(const std::shared_ptr<Match3Object>& tile, int32_t col, int32_t row, int32_t k) {
    clearMatchState(*tile);
    tile->value = 1;
    tile->setX(s_.board.columnX(col));
    tile->setY(130.f - 69.f * static_cast<float>(k));
    // Higher tiles start faster, at 1.5 for k = 1 and 3 for k = 2; a tile that already has a fall
    // speed keeps it.
    if (tile->vy <= 0) tile->vy = 1.5 * k;
    tile->setScaleX(1);
    tile->setScaleY(1);
    tile->isDropping = true;
    tile->col = col;
    tile->row = row;
    // With maxChance 30, a draw of 25 takes one of the target kinds and a draw of 31 one of the
    // available kinds. The clamps keep the index inside the list whatever the draw returns.
    const int32_t chance = s_.draw(1, 100);
    if (chance <= s_.maxChance && !s_.targetType.empty()) {
        tile->type = s_.targetType[static_cast<size_t>(
            std::clamp(s_.draw(0, static_cast<int32_t>(s_.targetType.size()) - 1), 0,
                       static_cast<int32_t>(s_.targetType.size()) - 1))];
    } else if (!s_.availableTypeAr.empty()) {
        const int32_t last = static_cast<int32_t>(s_.availableTypeAr.size()) - 1;
        tile->type = s_.availableTypeAr[static_cast<size_t>(std::clamp(s_.draw(0, last), 0, last))];
    }
    tile->setPicture(s_.kindTexture(tile->type));
    s_.moveTile = true;
}

// Must run before putBack clears the match flags, as they set the points.
void Match3PlayFlow::addScore(int32_t idx) {
    const Match3Object* tile = s_.board.tileByIdx(idx);
    if (!tile) return;
    int32_t points = 0;
    // The last flag that is set wins. A tile flagged by crossing can afterwards get asMatch3Part
    // from its own line as well, and still earns 45 or 60.
    if (tile->asMatch3Part) points = 20;
    if (tile->asMatch4Part) points = 30;
    if (tile->asMatch5Part) points = 45;
    if (tile->asMatchMorePart) points = 60;
    ScoreManager::updateScore(points);
    if (idx < 0 || static_cast<size_t>(idx) >= s_.tileScoreTextAr.size()) return;
    const auto& text = s_.tileScoreTextAr[static_cast<size_t>(idx)];
    if (auto* j = s_.juggler()) j->killTweensOf(text);
    text->setX(tile->x());
    text->setY(tile->y());
    tweenScoreText(idx, std::to_string(points));
}

// Lifts the text 70 from where it stands, so the caller places it first; once risen, it is parked
// out of view for its next use.
void Match3PlayFlow::tweenScoreText(int32_t idx, const std::string& words) {
    if (idx < 0 || static_cast<size_t>(idx) >= s_.tileScoreTextAr.size()) return;
    const auto text = s_.tileScoreTextAr[static_cast<size_t>(idx)];
    if (auto* j = s_.juggler()) j->killTweensOf(text);
    text->setText("+" + words);
    text->setVisible(true);
    auto rise = std::make_shared<platform::tween::Tween>(text, kTextRise, "easeOutExpo");
    rise->animate("y", text->y() - 70.f);
    rise->onComplete = [text] {
        text->setX(-300);
        text->setY(-300);
        text->setVisible(false);
    };
    s_.play(rise);
}

// Decides what a settled board means. Meeting all targets counts before running out of moves, so a
// last move that does both wins. If gameover is set but a cascade has granted moves, play goes on.
void Match3PlayFlow::levelEndChecks() {
    // A level ends once: cascades still under way when it was decided end nothing more.
    if (s_.levelEnded_) return;
    if (s_.gameover) {
        if (s_.levelComplete) {
            s_.gameover = false;
            nextLevel();
            s_.levelComplete = false;
            return;
        }
        if (s_.totalMoveLeft <= 0) {
            endGame();
            return;
        }
        s_.gameover = false;
    } else if (s_.levelComplete) {
        nextLevel();
        s_.levelComplete = false;
        return;
    }
    // A new deal is wanted only while moves remain and none is already under way.
    if (!s_.reshuffling_ && s_.totalMoveLeft > 0 && !s_.lookForPossibles()) noMoveSequence();
}

// The ended state is saved before the banner runs, so it doesn't depend on the banner finishing.
// tweenText lets only one end banner start.
void Match3PlayFlow::endGame() {
    s_.levelEnded_ = true;
    TSaveGame::currentPlayer.startedMatch3 = false;
    TSaveGame::save();
    if (s_.tweenText) return;
    s_.tweenText = true;
    if (s_._blackScreen) s_._blackScreen->setVisible(true);
    bannerSweep(s_.outOfMovesText, nullptr, [this] {
        if (s_._blackScreen) s_._blackScreen->setVisible(false);
        if (auto& windows = TGlobalClass::_windowDisplay) windows->showWindow(TWindowState::ARCADE_LEVEL_FAILED);
    });
}

void Match3PlayFlow::nextLevel() {
    s_.levelEnded_ = true;
    TPlayer& player = TSaveGame::currentPlayer;
    player.startedMatch3 = false;
    // Unused moves become score, so 7 moves left add 700.
    s_.convertedBonus = s_.totalMoveLeft * kBonusPerMove;
    ScoreManager::totalScore = ScoreManager::sum(ScoreManager::totalScore, s_.convertedBonus);
    ScoreManager::updatingScore = true;
    // The next level's number is saved here, ahead of the banner, while initScore follows once the
    // banner has left.
    ++s_.match3Level;
    player.match3Level = s_.match3Level;
    TSaveGame::save();
    if (s_._blackScreen) s_._blackScreen->setVisible(true);
    if (!s_.tweenText) {
        s_.tweenText = true;
        bannerSweep(s_.levelCompleteText, nullptr, [this] {
            if (s_._blackScreen) s_._blackScreen->setVisible(false);
            TSaveGame::currentPlayer.initScore = ScoreManager::totalScore;
            TSaveGame::save();
            if (auto& windows = TGlobalClass::_windowDisplay)
                windows->showWindow(TWindowState::ARCADE_LEVEL_COMPLETE);
            const GameScreen* level = s_._global ? s_._global->gameScreen.get() : nullptr;
            // Asks at every second level: currentLevelArcade 1 and 3 do, 2 doesn't.
            if (level && (level->currentLevelArcade + 1) % 2 == 0) s_.askForInterstitial();
        });
    }
    const std::string sound = TitleProfile::current().match3Rules.winSound;
    if (!sound.empty() && s_._global && s_._global->_soundAsset) s_._global->_soundAsset->playSFX(sound);
}

void Match3PlayFlow::bannerSweep(const std::shared_ptr<ExtendTextField>& banner, std::function<void()> arrived,
                                 std::function<void()> parked) {
    // Without a banner both callbacks run at once and in order, so the steps that hang on them
    // still happen.
    if (!banner) {
        if (arrived) arrived();
        if (parked) parked();
        return;
    }
    banner->setVisible(true);
    auto in = std::make_shared<platform::tween::Tween>(banner, 1.5, "easeOutExpo");
    in->animate("x", 300);
    if (arrived) in->onComplete = std::move(arrived);
    auto out = std::make_shared<platform::tween::Tween>(banner, 1.0, "easeInExpo");
    // The exit waits for the entrance to end, as both move x. `arrived` comes after 1.5 s and
    // `parked` after 2.5 s, when the banner is back at its starting side.
    out->setDelay(1.5);
    out->animate("x", 800);
    out->onComplete = [banner, parked = std::move(parked)] {
        banner->setX(-500);
        if (parked) parked();
    };
    s_.play(in);
    s_.play(out);
}

// The tiles begin to fall when the banner arrives, not when it leaves. reshuffling_ stays set
// until the new board is dealt, which keeps levelEndChecks from starting this again.
void Match3PlayFlow::noMoveSequence() {
    s_.reshuffling_ = true;
    if (s_._blackScreen) s_._blackScreen->setVisible(true);
    bannerSweep(
        s_.noPossibleMovesText,
        [this] {
            s_.noMoreMoves = true;
            tweenAllDown();
        },
        nullptr);
}

// Resets every tile, drops them all out of view and deals a playable board when the last one is
// down.
void Match3PlayFlow::tweenAllDown() {
    s_.sweptTiles_ = 0;
    auto* j = s_.juggler();
    std::vector<std::shared_ptr<platform::tween::Tween>> falls;
    for (int32_t c = 0; c < Match3Board::kColumns; ++c) {
        for (int32_t r = 0; r < Match3Board::kRows; ++r) {
            const auto& tile = s_.tileAr[static_cast<size_t>(c)][static_cast<size_t>(r)];
            clearMatchState(*tile);
            tile->isDropping = false;
            tile->isSwapping = false;
            // A pop or hint pulse stopped half-way would leave the tile drawn
            // at that size on the new board.
            if (j) j->killTweensOf(tile, {"scaleX", "scaleY"});
            tile->setScaleX(1);
            tile->setScaleY(1);
            const double row = tile->row;
            auto fall = std::make_shared<platform::tween::Tween>(tile, 1.0 - 0.05 * row,
                                                                 platform::tween::Transitions::kLinear);
            // Lower rows leave first and fall for less time: row 4 waits 0.4 s and falls for 0.8
            // s, while row 0 waits 0.72 s and falls for 1 s, ending last at 1.72 s.
            fall->setDelay(0.08 * (9.0 - row));
            fall->animate("y", 900);
            fall->onComplete = [this, tile] {
                tile->setY(80);
                // Each fall reports here, and only the one that completes the count deals, so no
                // tile gets its new kind while others are still falling.
                if (++s_.sweptTiles_ < Match3Board::kTiles) return;
                Match3Scan::dealPlayable(s_.board, s_.availableTypeAr, s_.draw,
                                         [this](Match3Object& t) { t.setPicture(s_.kindTexture(t.type)); });
                if (s_._blackScreen) s_._blackScreen->setVisible(false);
                s_.noMoreMoves = false;
                s_.reshuffling_ = false;
            };
            falls.push_back(std::move(fall));
        }
    }
    // The falls start only after all tiles have been reset, so no completion can come in the
    // middle of that loop.
    for (auto& fall : falls) s_.play(fall);
}

}  // namespace title
