#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fenlow/screen/Screen.h"
#include "platform/codec/Picture.h"
#include "platform/runtime/EventDispatcher.h"
#include "title/core/LevelNavigator.h"
#include "title/level/LevelClock.h"
#include "title/level/LevelHud.h"
#include "title/level/LevelLoader.h"
#include "title/level/LevelZoom.h"

namespace fenlow {
class Global;
class cSprite;
}  // namespace fenlow
namespace pugi {
class xml_document;
}
namespace platform::gpu2d {
class DisplayObject;
class Image;
class PixelMask;
class Quad;
class Sprite;
class TextureAtlas;
class Touch;
class TouchEvent;
}  // namespace platform::gpu2d
namespace platform::tween {
class Animatable;
class DelayedCall;
}  // namespace platform::tween

namespace title {

class ErrorNotice;
class ExtendTextField;
class HOClass;

// The hidden-object level screen: one object for the run, reused for every
// level. Play modes, windows and the title screen read and write its fields.
class GameScreen : public fenlow::screen::Screen, public LevelNavigator {
public:
    GameScreen();
    ~GameScreen() override;

    static constexpr int32_t HINTBUTTON_ID = 1;
    static constexpr int32_t PAUSEBUTTON_ID = 2;
    static constexpr int32_t MUTEBUTTON_ID = 3;
    // A single touch that strays further than this on either axis is a drag.
    static constexpr double kDragThreshold = 25;
    static constexpr float kMinZoom = 1.f;
    static constexpr float kMaxZoom = 2.f;

    fenlow::Global* _global = nullptr;

    // Level identity and files.
    std::shared_ptr<pugi::xml_document> arcadeXML;  // the level list, registered as "arcade"
    int32_t currentLevelArcade = 0;
    int32_t currentLevelSurvival = 0;
    int32_t selectedDuzo = 0;  // scene index; in training the index into the training walk
    int32_t gameSet = 1;       // 1 A, 2 B, 3 C
    bool bonusLevel = false;
    int32_t MAX_ITEMS = 0;
    std::vector<std::string> scenes;  // scene names by scene index
    std::shared_ptr<pugi::xml_document> languageXML;
    std::vector<std::string> silhouetteAr;
    std::vector<std::string> duzoXMLDataAr;
    std::vector<std::string> backgroundAr;
    bool onLoadProgress = false;

    // Clocks and hint, in seconds.
    double gameDuration = 0;
    double totalTime = 0;
    double recoverTime = 0;
    double hintTimer = 0;
    bool hasHint = false;
    bool paused = false;
    bool gameOver = false;
    bool onMemorize = false;
    double memorizeDuration = 0;

    // The level, built by initialize.
    std::shared_ptr<HOClass> _HOClass;
    std::shared_ptr<platform::gpu2d::Sprite> zoomContainer;
    std::shared_ptr<fenlow::cSprite> _background;
    double _backgroundHeight = 0;
    std::shared_ptr<platform::gpu2d::TextureAtlas> gameAtlas;
    std::shared_ptr<platform::gpu2d::TextureAtlas> selectedDuzoAtlas;
    std::shared_ptr<platform::gpu2d::TextureAtlas> selectedDuzoAtlasSht;
    std::shared_ptr<pugi::xml_document> selectedDuzoItemData;
    std::shared_ptr<const platform::codec::Picture> selectedDuzoBitmap;

    // The HUD.
    std::shared_ptr<platform::gpu2d::Image> BG_UI, UI;
    std::shared_ptr<platform::gpu2d::Image> hintFill;
    std::shared_ptr<platform::gpu2d::PixelMask> hintPixelMask;
    std::shared_ptr<platform::gpu2d::Quad> hintMask;
    std::shared_ptr<platform::gpu2d::Image> hintGlass;
    std::shared_ptr<ExtendTextField> hintText;
    std::shared_ptr<platform::gpu2d::Image> timerFill;
    std::shared_ptr<platform::gpu2d::PixelMask> timerPixelMask;
    std::shared_ptr<platform::gpu2d::Quad> timerMask;
    std::shared_ptr<platform::gpu2d::Image> timerGlass;
    std::shared_ptr<platform::gpu2d::Image> bingkaiTimer;
    std::shared_ptr<platform::gpu2d::Image> muteIcon;
    std::shared_ptr<platform::gpu2d::Quad> pauseBtnQuad, soundBtnQuad;
    // Hint picture, pause area, sound area; each named by its button id.
    std::vector<std::shared_ptr<platform::gpu2d::DisplayObject>> allButtonAr;
    std::shared_ptr<platform::gpu2d::Quad> penaltyQuad;
    std::shared_ptr<ExtendTextField> penaltyText;
    std::shared_ptr<platform::tween::DelayedCall> penaltyCall;
    std::shared_ptr<platform::gpu2d::Quad> whiteQuad;
    std::shared_ptr<ExtendTextField> startText;
    std::shared_ptr<platform::tween::Animatable> memory2Tween;
    int32_t memory2ItemCount = 0;
    std::shared_ptr<platform::gpu2d::Quad> cheatQuad;
    int32_t cheatTouchCount = 0;
    int32_t escPressed = 0;
    // Help pages seen, by help window id - 42.
    std::shared_ptr<std::vector<bool>> showHelp;
    int32_t lastHelpShown = 0;
    int32_t bonusScore = 0;

    // Zoom and pan.
    bool touchDragged = false;
    double beganLocX = 0, beganLocY = 0;

    double TIMER_WIDTH = 442;
    double HINT_HEIGHT = 123;

    // Sets the level up from the game state and queues its files.
    void Start() override;
    // Queues the level's files; initialize follows when they have loaded.
    void enqueueFile();
    // Builds the level from its loaded files.
    void initialize();
    // Releases what the level holds; while it still loads, only the lists.
    void Kill() override;

    // Touches on the scene: pinch zoom, pan, and telling a drag from a tap.
    void zoomEvent(platform::gpu2d::TouchEvent& event);

    // The files the level queues: (image, frame list) pairs and single files
    // (an empty frame list), relative to the graphics folder.
    std::vector<std::pair<std::string, std::string>> levelFiles() const;
    // The text shown under the fade while the level loads; empty: the default.
    std::string loadingText() const;
    // A saved arcade level the level list lacks becomes the nearest real one, played afresh.
    void repairSavedArcadeLevel();
    // The help window the level opens first (0: none), by the help choice.
    int32_t chooseHelp() const;

    // A miss, counted before the caller adds it: enough misses in a row
    // darken the scene for a while.
    void onMissClick();
    // Shows the penalty veil for `seconds`.
    void showPenalty(int32_t seconds);
    // Spends the hint.
    void useHint();

    // Flashes the next listed item into the scene (memory flash).
    void bonusFlash();

    // The step from a finished level to the next: bookkeeping by mode, the
    // next scene, and the fade to the match-3 screen or to this screen.
    void onLevelComplete() override;
    // Adds the time bonus of the level just ended to the running total.
    void setBonusScore() override;
    // Host pause and resume, and the save of a running level.
    void pauseGame() override;
    void resumeGame() override;
    void saveOnExit() override;

    fenlow::screen::Screen* screen() override { return this; }
    void setLevelList(std::shared_ptr<pugi::xml_document> list) override;
    void showMuteIcon(bool muted) override;
    void showMemoryList(bool show) override;
    void beginMemorize(double seconds) override;
    void endMemorize() override;
    void setLastHelpShown(int32_t windowId) override { lastHelpShown = windowId; }
    int32_t bonusEarned() const override { return bonusScore; }
    void endBonusLevel() override { bonusLevel = false; }
    int32_t arcadeLevel() const override { return currentLevelArcade; }
    void setArcadeLevel(int32_t level) override { currentLevelArcade = level; }
    // The level's per-frame work is its frame handler; nothing here.
    void Update() override;

    // Set when the level could not be built; the message names what failed.
    std::string loadError;

private:
    // Frame handler: clock, hint meter, memorize count-down, score count-up.
    void onUpdate(platform::runtime::Event& event);
    bool windowOpen() const;
    void openWindow(int32_t id);
    void playSound(const std::string& name) const;

    // Input handlers.
    void touchBackground(platform::gpu2d::TouchEvent& event);
    void touchButton(platform::gpu2d::TouchEvent& event);
    void touchCheat(platform::gpu2d::TouchEvent& event);
    void bonusTouch(platform::gpu2d::TouchEvent& event);
    void onKeyPressed(platform::runtime::Event& event);
    void askHint();
    // The hidden shortcuts win the running level at once.
    void winLevel();
    void attachHandlers();
    void detachHandlers();

    void startMusic();
    void openFirstWindow();
    void clearLevel();

    // The parts that do the loading's, the HUD's, the zoom's and the clock's
    // work on this screen's fields.
    LevelLoader loader_{*this};
    LevelHud hud_{*this};
    LevelZoom zoom_{*this};
    LevelClock clock_{*this};
    friend class LevelClock;
    friend class LevelLoader;

    platform::runtime::EventListener zoomListener_;
    platform::runtime::EventListener frameListener_, keyListener_, backgroundListener_, buttonListener_,
        cheatListener_, promptListener_;
    // Where the frame and key handlers went, to take them off the same
    // objects. Keys come from the display engine's stage, which goes with
    // the engine, so no handler of the title outlives it.
    std::shared_ptr<platform::gpu2d::Sprite> frameLayer_;
    std::weak_ptr<platform::gpu2d::DisplayObject> keyStage_;
    std::unique_ptr<ErrorNotice> errorNotice_;
    // The atlases the built level was made from; the scene index may have
    // moved on to the next level by the time the level is torn down.
    std::vector<std::string> builtAtlases_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace title
