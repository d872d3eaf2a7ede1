#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fenlow/screen/Screen.h"
#include "platform/runtime/EventDispatcher.h"
#include "title/core/Match3Navigator.h"
#include "title/match3/Match3Board.h"
#include "title/match3/Match3Loader.h"
#include "title/match3/Match3PlayFlow.h"
#include "title/match3/Match3Scan.h"

namespace fenlow {
class Global;
class cSprite;
}  // namespace fenlow
namespace platform::gpu2d {
class Image;
class PixelMask;
class Quad;
class Texture;
class TextureAtlas;
}  // namespace platform::gpu2d
namespace platform::runtime {
class Event;
}
namespace platform::tween {
class DelayedCall;
class Juggler;
class Tween;
}
namespace pugi {
class xml_document;
}

namespace title {

class ErrorNotice;
class ExtendTextField;
class Match3Object;

// The match-3 screen, played between hidden-object levels: one object for
// the run, started and killed at every visit. Fields that Start and the
// level set-up do not reset keep their values from one visit to the next.
class Match3MiniGame : public fenlow::screen::Screen, public Match3Navigator {
public:
    Match3MiniGame();
    ~Match3MiniGame() override;

    static constexpr int32_t PAUSEBUTTON_ID = 1;
    static constexpr int32_t MUTEBUTTON_ID = 2;
    static constexpr double kFrameRate = 30.0;
    // Idle frames after which the hint shows (10 s at 30 frames a second).
    static constexpr int32_t kIdleHintFrames = 300;

    fenlow::Global* _global = nullptr;

    bool paused = false;
    int32_t match3Level = 0;
    std::vector<int32_t> targetTotal;
    std::vector<int32_t> targetType;
    int32_t totalMoves = 0;
    int32_t convertedBonus = 0;
    std::shared_ptr<fenlow::cSprite> muteIcon;

    void Start() override;
    void Update() override;
    void Kill() override;

    // Writes the running board into the current player and saves.
    void saveGame() override;
    void resumeGame() override;

    fenlow::screen::Screen* screen() override { return this; }
    void showMuteIcon(bool muted) override;
    int32_t bonusEarned() const override { return convertedBonus; }
    const std::vector<int32_t>& goalTotals() const override { return targetTotal; }
    const std::vector<int32_t>& goalKinds() const override { return targetType; }
    int32_t moveLimit() const override { return totalMoves; }
    int32_t skipLevel() override { return ++match3Level; }
    void touchButton(platform::runtime::Event& event);

    // The level set-up, run once per visit when the screen's files are in.
    void initialize();

    // Board: gravity step with the cascade hand-off, renumbering, column shift.
    void movePieces();
    void setIdx();
    void affectAbove(Match3Object& tile);

    // Scans, possible moves and the hint.
    void shuffleTile();
    Match3Scan::LineList lookForMatches();
    Match3Scan::Run getMatchHoriz(int32_t col, int32_t row);
    Match3Scan::Run getMatchVert(int32_t col, int32_t row);
    bool lookForPossibles();
    bool matchPattern(int32_t col, int32_t row, const std::vector<Match3Scan::Offset>& partners,
                      const std::vector<Match3Scan::Offset>& movers);
    bool matchType(int32_t col, int32_t row, int32_t kind);
    void highlightPossible();
    void highlight(int32_t col, int32_t row, const std::vector<Match3Scan::Offset>& partners,
                   const std::vector<Match3Scan::Offset>& movers);
    void tweenHighlighted(int32_t col, int32_t row);

    // Swipes: every phase of a touch that began on a tile.
    void touchTile(platform::runtime::Event& event);
    // Exchanges two neighbours in the board and animates them; the end of
    // the animation either spends a move or swaps back.
    void swapTile(std::shared_ptr<Match3Object> a, std::shared_ptr<Match3Object> b);
    // The lines through one tile, the horizontal one first.
    Match3Scan::LineList getMatches(const Match3Object& tile);

    // The removal pass that a swap or a settled cascade hands the board to.
    virtual void findAndRemoveOneMatch();
    void addNewPieces();
    void addScore(int32_t idx);
    void tweenScoreText(int32_t idx, const std::string& text);
    void tweenMoveText(int32_t moves);
    // Resumes the saved level of the current player; false (with a log line)
    // when the record holds no usable level.
    virtual bool loadGame();

    // The picture of a kind in the atlas "match3"; null for a kind outside
    // the title's kind table.
    std::shared_ptr<platform::gpu2d::Texture> kindTexture(int32_t kind) const;

    // Fields, grouped by role.
    std::vector<std::shared_ptr<platform::gpu2d::Quad>> allButtonAr;
    Match3Board board;
    std::vector<Match3Board::Column>& tileAr = board.tileAr;
    bool onLoadProgress = false;
    bool initVector = false;
    std::shared_ptr<platform::gpu2d::TextureAtlas> match3Atlas;
    std::string loadError;  // the first file that did not load
    std::shared_ptr<platform::gpu2d::TextureAtlas> UIAtlas;

    std::shared_ptr<platform::gpu2d::Image> _background;
    std::shared_ptr<fenlow::cSprite> BG_UI;
    std::shared_ptr<fenlow::cSprite> hintFill;
    std::shared_ptr<fenlow::cSprite> hintGlass;
    std::shared_ptr<fenlow::cSprite> UI;
    std::shared_ptr<platform::gpu2d::Quad> pauseBtnQuad;
    std::shared_ptr<platform::gpu2d::Quad> soundBtnQuad;
    std::vector<std::shared_ptr<ExtendTextField>> tileScoreTextAr;
    std::shared_ptr<ExtendTextField> outOfMovesText;
    std::shared_ptr<ExtendTextField> noPossibleMovesText;
    std::shared_ptr<ExtendTextField> levelCompleteText;
    std::shared_ptr<ExtendTextField> moveLeftText;
    std::shared_ptr<ExtendTextField> moveLeftInfo;
    std::shared_ptr<ExtendTextField> plusMoveInfo;
    std::shared_ptr<platform::gpu2d::Quad> _blackScreen;
    std::shared_ptr<fenlow::cSprite> tambalan;
    std::shared_ptr<platform::gpu2d::PixelMask> hintPixelMask;
    std::shared_ptr<platform::gpu2d::Quad> hintMask;
    std::vector<std::shared_ptr<fenlow::cSprite>> targetPreviewAr;
    std::vector<std::shared_ptr<ExtendTextField>> targetPreviewTextAr;
    std::shared_ptr<ExtendTextField> collectText;

    std::vector<bool> targetFulfilled;
    std::vector<int32_t> targetCurrent;
    std::shared_ptr<Match3Object> firstTile;
    std::shared_ptr<Match3Object> lastTile;
    bool touchFirstTile = false;
    bool swapBack = false;
    bool matched = false;
    bool levelComplete = false;
    bool isSwapping = false;
    bool gameover = false;
    bool highlightPossibleTile = false;
    bool moveTile = false;
    bool noMoreMoves = false;
    bool tweenText = false;
    int32_t idleDuration = 0;
    int32_t dadar = 0;
    int32_t totalMoveLeft = 0;
    std::vector<int32_t> tileTypeAr;
    double gravity = 0.2;
    int32_t totalItems = 0;
    int32_t maxChance = 0;
    int32_t minTarget = 0;
    std::shared_ptr<pugi::xml_document> languageXML;
    std::vector<int32_t> availableTypeAr;

    // Moves number and gauge from the moves left.
    void updateMoveDisplay();
    // Low-moves colours of the number and, where the title turns it, the label.
    void applyMoveColours(bool label);
    // The board copy, column after column.
    void rebuildTileTypes();
    // Gives a target preview the picture of its slot's kind.
    void setTargetPicture(size_t slot);
    // The look of a target counter whose amount is reached.
    void showTargetMet(size_t slot);

protected:
    // The juggler the screen's tweens run in; null without an engine.
    virtual platform::tween::Juggler* juggler() const;
    // Asks the host for its full-screen advert after a won level.
    virtual void askForInterstitial();

private:
    friend class Match3Hud;
    friend class Match3Loader;
    friend class Match3PlayFlow;

    // The screen's draws from the title's random source.
    static int32_t draw(int32_t min, int32_t max);
    std::unique_ptr<ErrorNotice> loadNotice_;  // a file the board needs did not load
    // The saved level into the current player, and the save.
    void writeSavedLevel();
    // Runs a tween in the screen's juggler; without one it ends at once.
    void play(const std::shared_ptr<platform::tween::Tween>& tween);
    void drawTargetsOfNewLevel();
    std::string text(const std::string& key, const std::string& literal) const;
    void debugLine(const std::string& line) const;
    void removePart(std::shared_ptr<platform::gpu2d::DisplayObject> part);

    // The parts that do the loading's and the turn's work on this screen's fields.
    Match3Loader loader_{*this};
    Match3PlayFlow flow_{*this};
    platform::runtime::EventListener touchButtonListener_;
    platform::runtime::EventListener touchTileListener_;
    std::shared_ptr<platform::tween::DelayedCall> plusMoveHide_;
    // The level has been won or lost: later cascades of it end nothing more.
    bool levelEnded_ = false;
    // The no-move banner or the sweep-down runs.
    bool reshuffling_ = false;
    int32_t sweptTiles_ = 0;
    // Dropped by Kill, so that a load still running when the screen is left
    // never builds a level on a screen that is no longer current.
    std::shared_ptr<bool> loadToken_;
};

}  // namespace title
