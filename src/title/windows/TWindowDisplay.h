#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fenlow/cSprite.h"
#include "platform/runtime/EventDispatcher.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TNonStateButton.h"
#include "title/windows/TWindow.h"
#include "title/windows/TWindowState.h"

namespace platform::gpu2d {
class ColorMatrixFilter;
class DisplayObject;
class Texture;
}  // namespace platform::gpu2d
namespace pugi {
class xml_document;
}
namespace fenlow::screen {
class Screen;
}
namespace platform::runtime {
class KeyboardEvent;
}

namespace title {


// The window layer of a title: one object for the run, reached as
// TGlobalClass::_windowDisplay. It owns one fixed set of reused widgets; a
// window is an id that showWindow draws by re-texting, placing and showing
// some of them over the dim layer, and one touch handler acts on every
// window button by its id and the id of the window shown last.
class ErrorNotice;
class LevelWindows;
class NameInputField;
class ProfileWindows;
class ResultWindows;
class TitleScreenWindows;

class TWindowDisplay : public TWindow {
public:
    // Starts the load and makes the empty widget lists.
    TWindowDisplay();
    ~TWindowDisplay() override;

    // Frame widgets: built by the first initializeWindow, kept for the run.
    std::shared_ptr<fenlow::cSprite> widgetBG;
    std::shared_ptr<TNonStateButton> buttonLeft, buttonRight, uniButton, closeButton;
    std::shared_ptr<ExtendTextField> widgetNotifMenu, widgetNotifInfo, notifMenu, notifInfo;
    std::shared_ptr<ExtendTextField> arcadePercentageText, arcadeScoreText, arcadeBonusScoreText,
        arcadeBonusScoreTextSmall;
    std::shared_ptr<fenlow::cSprite> smallWidgetBG;
    std::shared_ptr<ExtendTextField> smallWidgetNotifMenu, smallWidgetNotifInfo;
    std::shared_ptr<TNonStateButton> smallButtonLeft, smallButtonRight, smallUniButton, smallCloseButton;

    // Title-screen widgets: built by initializeWindow(MAINMENU_ID), ended by Kill.
    std::vector<std::shared_ptr<fenlow::cSprite>> chooseSlotAr;
    std::vector<std::shared_ptr<ExtendTextField>> playerNameAr, modeTextAr, difficultyTextAr, difficultyInfoAr;
    // The last element built of each list.
    std::shared_ptr<fenlow::cSprite> chooseSlot;
    std::shared_ptr<ExtendTextField> playerName, modeText, difficultyText, difficultyInfo;
    std::shared_ptr<fenlow::cSprite> picture, silhouette;
    std::shared_ptr<ExtendTextField> word, redText;
    // Circular frames over the list-mode samples (titles that have them),
    // the last one made, and the filter that draws the silhouette sample.
    std::vector<std::shared_ptr<fenlow::cSprite>> bubbleAr;
    std::shared_ptr<fenlow::cSprite> bubble;
    std::shared_ptr<platform::gpu2d::ColorMatrixFilter> silhouetteFilter;

    // Level-scene widgets: built by initializeWindow(GAMESCREEN_ID), ended by Kill.
    std::shared_ptr<ExtendTextField> soundText, relaxText;
    std::shared_ptr<TNonStateButton> soundButton, relaxButton, leaderBoardBtn, submitScoreBtn;

    // Id of the window shown last; never cleared.
    uint32_t activeState = 0;
    // The first name of activeState, read by callers written against it.
    const uint32_t& openWindow = activeState;
    // Every button that carries the touch handler.
    std::vector<std::shared_ptr<TNonStateButton>> buttonAr;
    std::vector<std::string> helpTitle, helpInfo;
    // The empty text, then the names of tile kinds 1 to 8.
    std::vector<std::string> match3ItemType;
    std::shared_ptr<pugi::xml_document> languageXML;
    // Shown instead of a window that cannot be drawn because one of the
    // layer's files did not load; a tap takes it away.
    std::unique_ptr<ErrorNotice> loadNotice;
    mutable std::set<std::string> missingLabels_;  // logged once each
    int32_t helpPage = 0;
    int32_t lastFunFact = 0;
    int32_t lastTrivia = 0;
    int32_t choosenPlayerSlot = 0;
    // Set once the first initializeWindow has built the frame widgets.
    bool Create = false;

    // Builds the scene's widgets above everything on the game layer and arms
    // the touch handlers; the dim layer goes beneath them, hidden.
    void initializeWindow(int32_t sceneId);
    // Hides the frame widgets (those that exist).
    void hideAllWindow(int32_t sceneId);
    // Disarms the touch handlers and ends the scene's widgets; nothing while
    // the load runs.
    void Kill(uint32_t sceneId);
    // Shows a window (TWindowState) over the dim layer; hides nothing.
    virtual void showWindow(int32_t id);
    // Draws the field's text again, unchanged.
    void reloadText(ExtendTextField& field);
    // The re-texturing pass of the titles that have it: the shared panels and
    // buttons take their frames again and their texts are drawn again; the
    // widgets themselves stay as they are.
    void setTexture(int32_t sceneId) override;

    // The widget a window's dim layer lies directly beneath; null for an id
    // with no window or when that widget does not exist.
    platform::gpu2d::DisplayObject* anchorOf(uint32_t windowId) const;

    // The name field of the name window: on the title screen only, shown
    // while that window is open.
    std::shared_ptr<NameInputField> inputName;
    // Key guards of the name window (the stage's key events).
    void onKeyDown(platform::runtime::KeyboardEvent& event);
    void onKeyUp(platform::runtime::KeyboardEvent& event);
    // Typed text for the name field; ignored unless the name window is open.
    void onTextInput(const std::string& text);

    // Shared steps of the windows.
    std::string text(const std::string& key) const;
    // A button's label: its text, or the key itself when the texts lack it.
    std::string buttonLabel(const std::string& key) const;
    // The title keeps its texts in its code instead of a UI text file.
    static bool ownTexts();
    // The arcade level count of texts and progress figures.
    int32_t arcadeLevelCount() const;
    // W_current_progress, a line break, (level - 1) * 100 / count and percent.
    std::string progressLine(int32_t level) const;
    void hideDim();
    // Hides the small frame: background, title, body and its four buttons.
    void hideSmallFrame();
    // Hides the large frame with its buttons, result lines and headline.
    void hideLargeFrame();
    // Hides the choice widgets (slots back to full size, deselected).
    void hideChoiceWidgets();
    // The close step shared by the menu windows: the frame that shows.
    void closeShownFrame();
    void setButton(const std::shared_ptr<TNonStateButton>& button, const std::string& labelKey, uint32_t id);
    void showText(const std::shared_ptr<ExtendTextField>& field, const std::string& value);

    // Leaves the screen; tests replace it to watch the route.
    virtual void fadeTo(fenlow::screen::Screen* screen);
    // fadeTo the level, match-3 or menu screen; nothing while there is none.
    void fadeToLevel();
    void fadeToMatch3();
    void fadeToMenu();
    // "level_select" to the host, in the titles whose windows report it.
    void reportLevelSelect();
    // The level screen's own advance (next level or the mini-game).
    virtual void advanceLevel();

protected:
    // A window's own step, after the common frame has placed the dim layer.
    virtual void showWindowStep(uint32_t id);
    // The branch of one pressed button, by its id (never 0 or BONUS_LEVEL).
    virtual void actOnButton(uint32_t buttonId);
    // A touch on one of the choice slots.
    virtual void chooseGameSetting(platform::runtime::Event& event);

private:
    friend class LevelWindows;
    friend class ProfileWindows;
    friend class ResultWindows;
    friend class TitleScreenWindows;

    void onButtonTouch(platform::runtime::Event& event);
    void buildNameField();
    void killNameField();
    void listenForTyping();
    void onSlotTouch(platform::runtime::Event& event);

    std::shared_ptr<platform::gpu2d::Texture> frame(const std::string& name);
    std::shared_ptr<TNonStateButton> makeButton(const std::string& label, uint32_t size, float scale,
                                                const std::string& name);
    std::shared_ptr<ExtendTextField> makeText(float width, float height, const std::string& text, float size,
                                              const std::string& font, const std::string& name);
    void addOnTop(const std::shared_ptr<platform::gpu2d::DisplayObject>& object);
    void readTexts();
    void buildTitleScreenWidgets();
    void buildLargeFrame();
    void buildSwitches();
    void buildCloseButton();
    std::shared_ptr<TNonStateButton> makeCloseButton(const std::shared_ptr<fenlow::cSprite>& panel,
                                                     const std::string& name);
    void buildRedText();
    void buildSmallFrame();
    void buildLeaderboardButtons();
    void killTitleScreenWidgets();
    void killLevelSceneWidgets();
    void dropButton(const std::shared_ptr<TNonStateButton>& button);
    float frameWidth() const;
    // Where the frame buttons were built; a window that lays them out its own
    // way leaves them to be put back by the next window of their frame.
    struct Home {
        std::shared_ptr<TNonStateButton> button;
        float x, y;
    };
    static void placeHome(const std::vector<Home>& homes);
    void placeSlotsHome();
    std::vector<Home> largeFrameHomes_, smallFrameHomes_;

    platform::runtime::EventListener buttonListener_;
    platform::runtime::EventListener slotListener_;
    platform::runtime::EventListener keyDownListener_, keyUpListener_;
    platform::runtime::EventDispatcher* keyStage_ = nullptr;
    uint64_t textListenerId_ = 0;
    std::unique_ptr<TitleScreenWindows> titleWindows_;
    std::unique_ptr<ProfileWindows> profileWindows_;
    std::unique_ptr<LevelWindows> levelWindows_;
    std::unique_ptr<ResultWindows> resultWindows_;
    std::set<std::string> missingFrames_;
};

}  // namespace title
