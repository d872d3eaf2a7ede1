/*
 * Builds the widgets the game's windows share, shows a window over a dim layer, and passes taps to
 * four helpers that fill the windows and act on them. initializeWindow must run for a scene before
 * showWindow can draw there; it builds the two frames once, guarded by Create, and the scene's own
 * widgets anew. showWindow records the id in activeState, moves the dim layer beneath the window's
 * anchor and lets the helpers fill it. A tap returns through onButtonTouch, which reads the id
 * setButton stored. Kill unhooks the buttons and removes the scene's widgets, while the shared
 * frames stay.
 */
#include "title/windows/TWindowDisplay.h"

#include <algorithm>

#include "fenlow/Global.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/ColorMatrixFilter.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/Trace.h"
#include "tamrow/QXGameLib.h"
#include "title/core/Game.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/windows/ErrorNotice.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/Stage.h"
#include "title/core/LevelNavigator.h"
#include "title/core/Match3Navigator.h"
#include "title/core/MenuNavigator.h"
#include "title/windows/CaldrinTexts.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/LevelWindows.h"
#include "title/windows/NameInputField.h"
#include "title/windows/ProfileWindows.h"
#include "title/windows/ResultWindows.h"
#include "title/windows/TNonStateButton.h"
#include "title/windows/TitleScreenWindows.h"
#include "title/windows/TWindowState.h"
#include "title/windows/UIText.h"
#include "title/core/WindowStyle.h"

namespace title {

namespace {

using platform::gpu2d::DisplayObject;
using platform::gpu2d::HAlign;
using platform::gpu2d::VAlign;
using platform::runtime::Event;
using platform::runtime::EventListener;

constexpr float kCanvasWidth = 600.f;
constexpr float kCanvasHeight = 1024.f;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0xFFFF00;
// The choice windows use the first kChoices of the kSlots rows, so kChoices must not exceed
// kSlots: row() in buildTitleScreenWidgets indexes the slots without a check.
constexpr int kSlots = 5;
constexpr int kChoices = 3;
constexpr int kHelpEntries = 13;
constexpr int kTileKinds = 8;
constexpr const char* kTouch = platform::gpu2d::TouchEvent::kTouch;

bool isTitleScreen(int64_t sceneId) { return sceneId == fenlow::Global::MAINMENU_ID; }
bool isLevelScene(int64_t sceneId) { return sceneId == fenlow::Global::GAMESCREEN_ID; }

// Accepts null, so the hide lists below can name widgets that the current scene has not built.
template <class T>
void hide(const std::shared_ptr<T>& widget) {
    if (widget) widget->setVisible(false);
}

// Takes the pointer by reference and leaves it null, so a second call on the same member does
// nothing.
template <class T>
void dispose(std::shared_ptr<T>& widget) {
    if (!widget) return;
    widget->removeFromParent(true);
    widget.reset();
}

// Which widget a window's dim layer goes beneath.
enum class Anchor { none, smallFrame, largeFrame, slots };

// Sorts a window id by the widget it is drawn on. The result decides where the dim layer goes and
// which body text is reset to white, so a new window needs an entry here; without one showWindow
// stops before drawing it.
Anchor anchorKind(uint32_t id) {
    using S = TWindowState;
    switch (id) {
    case S::EXIT_WINDOW:
    case S::SHOWARCADE_NO_SAVE:
    case S::CLASSIC_PLAY:
    case S::CLASSIC_LOCKED:
    case S::CLASSIC_NEWGAME:
    case S::MEMORY_PLAY:
    case S::MEMORY_LOCKED:
    case S::MEMORY_NEWGAME:
    case S::SURVIVAL_PLAY:
    case S::SURVIVAL_LOCKED:
    case S::SURVIVAL_NEWGAME:
    case S::JUSTUNLOCK_CLASSIC:
    case S::JUSTUNLOCK_MEMORY:
    case S::JUSTUNLOCK_SURVIVAL:
    case S::CREATE_NEW_PLAYER:
    case S::DELETE_PLAYER:
    case S::FLASH_PLAY:
    case S::FLASH_LOCKED:
    case S::FLASH_NEWGAME:
    case S::JUSTUNLOCKED_FLASH:
    case S::LEVEL_COMPLETE:
    case S::BONUS_LEVEL:
    case S::BONUS_LEVEL_COMPLETE:
    case S::BONUS_LEVEL_FINISHED:
    case S::USED_NAME_WARNING:
    case S::CONFIRMARCADE_NEWGAME:
    // The cast makes the constant compare as the same unsigned value that showWindow makes of its
    // signed id.
    case uint32_t(S::CONFIRM_SKIP):
        return Anchor::smallFrame;
    case S::SHOWARCADE_SAVED:
    case S::PAUSE_GAME:
    case S::TIMES_UP:
    case S::CONGRATULATIONS:
    case S::SETUP_MEMORY_ITEM:
    case S::ARCADE_LEVEL_COMPLETE:
    case S::ARCADE_LEVEL_COMPLETE_ADS:
    case S::ARCADE_LEVEL_FAILED:
    case S::ARCADE_COMPLETE_ALL:
    case uint32_t(S::MATCH3_START):
    case uint32_t(S::MATCH3_COMPLETE):
    case uint32_t(S::MATCH3_FAILED):
    case S::HOWTOPLAY:
        return Anchor::largeFrame;
    case S::CHANGE_PLAYER:
    case S::DEFAULT_GAME_MODE:
    case S::MEMORY_GAME_MODE:
    case S::CHOOSE_DIFFICULTY:
    case S::FLASH_DIFFICULTY:
        return Anchor::slots;
    default:
        break;
    }
    // The help windows are taken as one inclusive range, which holds as long as their ids stay
    // consecutive from CLASSIC_HELP to WORD_HELP. showWindowStep tests the same range.
    if (id >= uint32_t(S::CLASSIC_HELP) && id <= uint32_t(S::WORD_HELP)) return Anchor::largeFrame;
    return Anchor::none;
}

}  // namespace

// The helpers get a reference to this object while it is still being constructed, so their
// constructors may store it but must not count on members that are set up later.
TWindowDisplay::TWindowDisplay()
    : titleWindows_(std::make_unique<TitleScreenWindows>(*this)),
      profileWindows_(std::make_unique<ProfileWindows>(*this)),
      levelWindows_(std::make_unique<LevelWindows>(*this)),
      resultWindows_(std::make_unique<ResultWindows>(*this)) {
    buttonListener_ = EventListener([this](Event& e) { onButtonTouch(e); });
    slotListener_ = EventListener([this](Event& e) { onSlotTouch(e); });
    keyDownListener_ = EventListener([this](Event& e) {
        if (auto* key = dynamic_cast<platform::runtime::KeyboardEvent*>(&e)) onKeyDown(*key);
    });
    keyUpListener_ = EventListener([this](Event& e) {
        if (auto* key = dynamic_cast<platform::runtime::KeyboardEvent*>(&e)) onKeyUp(*key);
    });
    listenForTyping();
    // Comes last because an embedded load ends inside this call and may start the title screen
    // before the constructor returns; the listeners have to exist by then.
    startLoad();
}

// The module's code may be unloaded after this: drop the handlers' code.
// The display tree and the stage may be gone already; the listeners'
// resets below leave their copies inert.
TWindowDisplay::~TWindowDisplay() {
    if (auto* app = platform::runtime::Application::instance()) {
        // An id of 0 means no text handler was registered. The handler captures this, so it has to
        // be taken off before the object goes.
        if (textListenerId_ != 0) app->removeTextInput(textListenerId_);
        // The stage outlives the module: its entries for our listeners were
        // made by this module's code and must go before the code does.
        if (keyStage_) {
            keyStage_->removeEventListener(platform::runtime::KeyboardEvent::kKeyDown, keyDownListener_);
            keyStage_->removeEventListener(platform::runtime::KeyboardEvent::kKeyUp, keyUpListener_);
            keyStage_ = nullptr;
        }
    }
    buttonListener_.reset();
    slotListener_.reset();
    keyDownListener_.reset();
    keyUpListener_.reset();
}

// The registration lasts as long as this object, not just while a name is being typed; onTextInput
// therefore checks for itself whether the text is meant for it.
void TWindowDisplay::listenForTyping() {
    if (auto* app = platform::runtime::Application::instance())
        textListenerId_ = app->onTextInput([this](const std::string& typed) { onTextInput(typed); });
}

// An empty name means the style has no such picture and gives null without a trace. A name the
// atlas lacks is traced once, because insert reports true just the first time: the five slots ask
// for "slot" five times, yet a missing "slot" writes one line.
std::shared_ptr<platform::gpu2d::Texture> TWindowDisplay::frame(const std::string& name) {
    if (name.empty()) return nullptr;
    std::shared_ptr<platform::gpu2d::Texture> texture = windowsAtlas ? windowsAtlas->getTexture(name) : nullptr;
    if (!texture && missingFrames_.insert(name).second)
        platform::runtime::Trace::write("TWindowDisplay: the windows atlas \"" + WindowStyle::current().atlasName +
                                        "\" has no frame \"" + name + "\"");
    return texture;
}

// The button comes back hidden, on no layer and without a listener. The caller has to place it,
// add it with addOnTop and push it to buttonAr, where initializeWindow hooks up the touches.
std::shared_ptr<TNonStateButton> TWindowDisplay::makeButton(const std::string& label, uint32_t size, float scale,
                                                            const std::string& name) {
    const WindowStyle& style = WindowStyle::current();
    auto button = std::make_shared<TNonStateButton>(frame(style.buttonImage), label, style.buttonFont, size, kWhite);
    button->setName(name);
    button->setScaleX(scale);
    button->setScaleY(scale);
    button->setVisible(false);
    return button;
}

std::shared_ptr<ExtendTextField> TWindowDisplay::makeText(float width, float height, const std::string& text,
                                                          float size, const std::string& font,
                                                          const std::string& name) {
    auto field = std::make_shared<ExtendTextField>(int32_t(width), int32_t(height), text, font, size, kWhite);
    field->setName(name);
    // A text lies over its slot or panel; being untouchable, it lets a tap reach the widget
    // beneath it.
    field->setTouchable(false);
    field->setVisible(false);
    return field;
}

// New objects go above those already on the layer, so the order of the addOnTop calls is the
// drawing order. Does nothing while there is no game layer.
void TWindowDisplay::addOnTop(const std::shared_ptr<DisplayObject>& object) {
    if (object && _global->_gameS) _global->_gameS->addChild(object);
}

float TWindowDisplay::frameWidth() const { return widgetBG ? widgetBG->width() : 0.f; }

// Fills the help and tile texts either from CaldrinTexts or from the language XML. The second way
// needs languageXML to be set first. Help_Title_1 lands at index 0 and Help_Title_13 at index 12.
void TWindowDisplay::readTexts() {
    if (ownTexts()) {
        helpTitle = CaldrinTexts::helpTitle();
        helpInfo = CaldrinTexts::helpInfo();
        match3ItemType = CaldrinTexts::match3ItemType();
        return;
    }
    helpTitle.clear();
    helpInfo.clear();
    for (int n = 1; n <= kHelpEntries; ++n) {
        helpTitle.push_back(text("Help_Title_" + std::to_string(n)));
        helpInfo.push_back(text("Help_Text_" + std::to_string(n)));
    }
    // Index 0 is an empty filler, so that tile kind k finds its text at index k; with eight kinds
    // the list has nine entries.
    match3ItemType.assign(1, std::string());
    for (int k = 1; k <= kTileKinds; ++k) match3ItemType.push_back(text("Match3_Items_" + std::to_string(k)));
}

// Prepares the window layer for a scene. The order of the steps matters twice: it sets what lies
// above what, and later builders measure themselves against widgetBG and smallWidgetBG, which must
// exist by then.
void TWindowDisplay::initializeWindow(int32_t sceneId) {
    if (!_global->_gameS) {
        platform::runtime::Trace::write("TWindowDisplay: no game layer to build the windows on");
        return;
    }
    const WindowStyle& style = WindowStyle::current();
    languageXML = TGlobalClass::LanguageXMLList;
    const auto& assets = style.atlasInScreenAssets ? _global->assetManager : _global->unPurgedAsset;
    windowsAtlas = assets ? assets->getTextureAtlas(style.atlasName) : nullptr;

    // Read once, before the first build, and after languageXML has been assigned above.
    if (!Create) readTexts();
    // The dim layer goes in before the other widgets; showWindow later moves it to just beneath
    // the window it opens.
    if (_blackScreen) {
        addOnTop(_blackScreen);
        _blackScreen->setVisible(false);
    }

    // A scene built again without its Kill first loses its old widgets, so
    // they never pile up on the layer or in the button list.
    if (isTitleScreen(sceneId)) {
        killTitleScreenWidgets();
        buildTitleScreenWidgets();
    }
    if (!Create) {
        buildLargeFrame();
    } else {
        // The frames already exist, so they are put back on the layer in the same order in which
        // buildLargeFrame added them, which keeps the panel beneath its buttons and texts.
        for (auto& w : std::initializer_list<std::shared_ptr<DisplayObject>>{
                 widgetBG, buttonLeft, buttonRight, uniButton, widgetNotifMenu, widgetNotifInfo, notifMenu, notifInfo})
            addOnTop(w);
    }
    if (isLevelScene(sceneId)) {
        killLevelSceneWidgets();
        buildSwitches();
    }
    if (!Create) buildCloseButton();
    else addOnTop(closeButton);
    if (isTitleScreen(sceneId)) buildRedText();
    if (!Create) {
        buildSmallFrame();
    } else {
        // Same order as in buildSmallFrame: the arcade lines come before smallWidgetBG, so the
        // small panel covers them.
        for (auto& w : std::initializer_list<std::shared_ptr<DisplayObject>>{
                 arcadePercentageText, arcadeScoreText, arcadeBonusScoreText, arcadeBonusScoreTextSmall, smallWidgetBG,
                 smallWidgetNotifMenu, smallWidgetNotifInfo, smallButtonLeft, smallButtonRight, smallUniButton,
                 smallCloseButton})
            addOnTop(w);
    }
    if (isLevelScene(sceneId)) buildLeaderboardButtons();
    if (isTitleScreen(sceneId)) buildNameField();

    // Done after the builders, when buttonAr holds both the shared buttons and those of this
    // scene. Kill takes the listener off again, and the shared buttons stay in the list for the
    // next scene.
    for (auto& button : buttonAr) button->addEventListener(kTouch, buttonListener_);
    if (isTitleScreen(sceneId))
        for (auto& slot : chooseSlotAr) slot->addEventListener(kTouch, slotListener_);
    // From here on the shared frames are re-added instead of built. Building them twice would also
    // record their homes twice.
    Create = true;
}

// Builds the slots and what the choice windows show on them. The rows are shared: row 0 carries
// the picture sample, the first mode and the first difficulty, row 1 the silhouette and the second
// of each, row 2 the word and the third of each. The widgets start hidden.
void TWindowDisplay::buildTitleScreenWidgets() {
    const WindowStyle& style = WindowStyle::current();
    for (int k = 0; k < kSlots; ++k) {
        auto slot = std::make_shared<fenlow::cSprite>(frame("slot"));
        slot->setName("chooseSlotAr" + std::to_string(k));
        // The index travels with the slot: chooseGameSetting hands it to the helper as the number
        // of the slot that was tapped.
        slot->idx = k;
        slot->setVisible(false);
        addOnTop(slot);
        chooseSlotAr.push_back(slot);
        // After the loop chooseSlot is the last slot. It stands in below for the x, width and
        // height the slots have in common, while row() gives each row its own y.
        chooseSlot = slot;

        auto name = makeText(slot->width() - 60, 50, "", style.playerName.size, style.playerName.font,
                             "playerNameAr" + std::to_string(k));
        addOnTop(name);
        playerNameAr.push_back(name);
        playerName = name;
    }
    // Must come before the positions are read below; until then the slots have not been placed.
    placeSlotsHome();
    const float slotX = chooseSlot ? chooseSlot->x() : 0.f;
    auto row = [&](int k) { return chooseSlotAr[size_t(k)]->y(); };
    const float slotH = chooseSlot ? chooseSlot->height() : 0.f;

    picture = std::make_shared<fenlow::cSprite>(frame(style.pictureFrame));
    silhouette = std::make_shared<fenlow::cSprite>(frame(style.silhouetteFrame));
    const bool bubbles = !style.sampleBubbleFrame.empty();
    if (bubbles) {
        // Only a live graphics context takes a filter; without one the
        // silhouette sample shows the plain picture.
        auto* engine = platform::gpu2d::Engine::current();
        if (!engine || !engine->contextLost()) {
            silhouetteFilter = std::make_shared<platform::gpu2d::ColorMatrixFilter>();
            silhouetteFilter->adjustBrightness(-1.f);
            silhouette->setFilter(silhouetteFilter);
        }
    }
    int k = 0;
    // Goes over the two members by address, so one body sets up both. k starts at 0 and is raised
    // after use, which puts the picture in row 0 and the silhouette in row 1.
    for (auto* sample : {&picture, &silhouette}) {
        auto& s = **sample;
        s.setName(sample == &picture ? "picture" : "silhouette");
        s.setScaleX(0.7f);
        s.setScaleY(0.7f);
        if (style.sampleMiddle > 0) {
            s.setPivotX(style.sampleMiddle);
            s.setPivotY(style.sampleMiddle);
        }
        s.setX(slotX + 20);
        // Half of the height left over goes above the sample: a slot 100 high with a sample 70
        // high gives an offset of 15.
        s.setY(row(k++) + (slotH - s.height()) / 2);
        s.setTouchable(false);
        s.setVisible(false);
        addOnTop(*sample);
    }
    word = makeText(style.wordWidth, style.wordHeight, text("W_apple_word"), style.word.size, style.word.font,
                    "word");
    word->setX(slotX + 10);
    word->setY(row(2) + (slotH - style.wordHeight) / 2);
    addOnTop(word);

    // In the three key lists the index is the row, so reordering one list moves its texts to other
    // choices. The keys are looked up letter by letter and must match the text source exactly.
    const char* modeKeys[kChoices] = {"W_by_picture", "W_by_silhouete", "W_by_word"};
    const char* difficultyKeys[kChoices] = {"W_casual_difficulty", "W_normal_difficulty", "W_challenging_difficulty"};
    const char* infoKeys[kChoices] = {"W_casual_info", "W_normal_info", "W_challenging_info"};
    const float rowW = chooseSlot ? chooseSlot->width() : 0.f;
    for (int c = 0; c < kChoices; ++c) {
        modeText = makeText(200, 40, text(modeKeys[c]), style.modeText.size, style.modeText.font,
                            "modeTextAr" + std::to_string(c));
        // The box is 200 wide and starts 220 before the slot's right edge, which leaves a margin
        // of 20.
        modeText->setX(slotX + rowW - 220);
        modeText->setY(row(c) + (slotH - 40) / 2);
        addOnTop(modeText);
        modeTextAr.push_back(modeText);
        if (bubbles) {
            bubble = std::make_shared<fenlow::cSprite>(frame(style.sampleBubbleFrame));
            bubble->setName("bubbleAr" + std::to_string(c));
            // With the pivot in its middle, the bubble's x and y give its centre instead of its
            // corner.
            bubble->setPivotX(bubble->width() / 2);
            bubble->setPivotY(bubble->height() / 2);
            bubble->setX(slotX - 80);
            bubble->setY(chooseSlot ? chooseSlot->y() : 0.f);
            bubble->setTouchable(false);
            bubble->setVisible(false);
            addOnTop(bubble);
            bubbleAr.push_back(bubble);
        }

        difficultyText = makeText(style.difficultyTextWidth, style.difficultyTextHeight, text(difficultyKeys[c]),
                                  style.difficultyText.size, style.difficultyText.font,
                                  "difficultyTextAr" + std::to_string(c));
        difficultyText->setHAlign(HAlign::left);
        difficultyText->setX(slotX + 20);
        difficultyText->setY(row(c) + style.difficultyTextDY);
        addOnTop(difficultyText);
        difficultyTextAr.push_back(difficultyText);

        difficultyInfo = makeText(350, 150, text(infoKeys[c]), style.difficultyInfo.size,
                                  style.difficultyInfo.font, "difficultyInfoAr" + std::to_string(c));
        difficultyInfo->setHAlign(HAlign::left);
        // The description reads on from its name, inside the choice's row.
        difficultyInfo->setVAlign(VAlign::top);
        difficultyInfo->setX(slotX + 20);
        // A negative difficultyInfoDY means directly under the name. With a name box 50 high, -1
        // gives an offset of 50, while a value of 40 is used as it stands.
        difficultyInfo->setY(row(c) + (style.difficultyInfoDY < 0 ? style.difficultyTextHeight : style.difficultyInfoDY));
        addOnTop(difficultyInfo);
        difficultyInfoAr.push_back(difficultyInfo);
    }
}

// Centres the slots across the canvas and steps them down it, then centres each name in its slot.
// With slotTop 200 and slotStep 130, slot 3 sits at 200 + 3 * 130 = 590. hideChoiceWidgets calls
// this again to undo whatever a window moved.
void TWindowDisplay::placeSlotsHome() {
    const WindowStyle& style = WindowStyle::current();
    for (size_t k = 0; k < chooseSlotAr.size(); ++k) {
        auto& slot = *chooseSlotAr[k];
        slot.setX((kCanvasWidth - slot.width()) / 2);
        slot.setY(style.slotTop + style.slotStep * float(k));
        // The two lists are parallel by index; a slot without a name field is still placed.
        if (k >= playerNameAr.size()) continue;
        auto& name = *playerNameAr[k];
        name.setX(slot.x() + (slot.width() - name.boxWidth()) / 2);
        name.setY(slot.y() + (slot.height() - name.boxHeight()) / 2);
    }
}

// Puts shared buttons back where they were built, so that a window may move them without
// disturbing the next one.
void TWindowDisplay::placeHome(const std::vector<Home>& homes) {
    for (const Home& h : homes) {
        h.button->setX(h.x);
        h.button->setY(h.y);
    }
}

// Builds the large panel and what stands on it, measured from the panel's corner. On the 600 by
// 1024 canvas a panel of 500 by 700 starts at x 50 and y 162. Runs once; the widgets then serve
// both scenes.
void TWindowDisplay::buildLargeFrame() {
    const WindowStyle& style = WindowStyle::current();
    widgetBG = std::make_shared<fenlow::cSprite>(frame("widget_BG"));
    widgetBG->setName("widgetBG");
    const float w = widgetBG->width(), h = widgetBG->height();
    const float x = (kCanvasWidth - w) / 2, y = (kCanvasHeight - h) / 2;
    widgetBG->setX(x);
    widgetBG->setY(y);
    widgetBG->setVisible(false);
    addOnTop(widgetBG);

    buttonLeft = makeButton(text("W_yes_button"), style.buttonSize, 0.7f, "buttonLeft");
    buttonRight = makeButton(text("W_no_button"), style.buttonSize, 0.7f, "buttonRight");
    uniButton = makeButton(text("W_moregames_button"), style.buttonSize, 0.9f, "uniButton");
    buttonLeft->setX(x + 40);
    // The left button is placed first because the right one copies its y and uniButton is stacked
    // 20 above it.
    buttonLeft->setY(y + h - 40 - buttonLeft->height());
    buttonRight->setX(x + w - 40 - buttonRight->width());
    buttonRight->setY(buttonLeft->y());
    uniButton->setX((kCanvasWidth - uniButton->width()) / 2);
    uniButton->setY(buttonLeft->y() - 20 - uniButton->height());
    for (auto& b : {buttonLeft, buttonRight, uniButton}) {
        addOnTop(b);
        // Recorded once the position is final. The pointers stay valid for placeHome because these
        // buttons are not rebuilt from scene to scene.
        largeFrameHomes_.push_back({b, b->x(), b->y()});
    }

    widgetNotifMenu = makeText(w, 50, text("W_exit_title"), style.widgetNotifMenu.size,
                               style.widgetNotifMenu.font, "widgetNotifMenu");
    widgetNotifMenu->setX(x);
    widgetNotifMenu->setY(y + 30);
    widgetNotifInfo = makeText(w - style.widgetNotifInfoInset, style.widgetNotifInfoHeight, "",
                               style.widgetNotifInfo.size, style.widgetNotifInfo.font, "widgetNotifInfo");
    widgetNotifInfo->setX(x + style.widgetNotifInfoInset / 2);
    widgetNotifInfo->setY(y + 100);
    // notifMenu and notifInfo sit at the top of the canvas instead of on the panel. The title
    // starts at 20 and is 70 high, so the hint begins at 90.
    notifMenu = makeText(w, 70, text("W_exit_title"), style.notifMenu.size, style.notifMenu.font, "notifMenu");
    notifMenu->setX(x);
    notifMenu->setY(20);
    notifInfo = makeText(w, 150, "", style.notifInfo.size, style.notifInfo.font, "notifInfo");
    notifInfo->setX(x);
    notifInfo->setY(20 + 70);
    // The hint reads right under its title, clear of the rows below it.
    notifInfo->setVAlign(VAlign::top);
    for (auto& t : {widgetNotifMenu, widgetNotifInfo, notifMenu, notifInfo}) addOnTop(t);

    buttonAr.push_back(buttonLeft);
    buttonAr.push_back(buttonRight);
    buttonAr.push_back(uniButton);
}

// Places the sound and relax switches on the large frame: labels flush right in its left half,
// buttons from 20 past its middle. Needs widgetBG for its measures, hence the call after
// buildLargeFrame.
void TWindowDisplay::buildSwitches() {
    const WindowStyle& style = WindowStyle::current();
    const float half = frameWidth() / 2;
    const float x = widgetBG ? widgetBG->x() : 0.f, y = widgetBG ? widgetBG->y() : 0.f;
    soundText = makeText(half, 40, text("W_sound_text_only"), style.switchLabel.size, style.switchLabel.font,
                         "soundText");
    soundText->setHAlign(HAlign::right);
    soundText->setX(x);
    soundText->setY(y + 430);
    soundButton = makeButton(text("W_on_button"), style.buttonSize, 0.6f, "soundButton");
    soundButton->setX(x + half + 20);
    // The label is 40 high, so its middle is 20 below its top; taking off half the button's height
    // lines the two middles up.
    soundButton->setY(soundText->y() + 20 - soundButton->height() / 2);
    relaxText = makeText(half, 40, text("W_relax_text_only"), style.switchLabel.size, style.switchLabel.font,
                         "relaxText");
    relaxText->setHAlign(HAlign::right);
    relaxText->setX(x);
    relaxText->setY(y + 500);
    relaxButton = makeButton(text(TGlobalClass::relaxModeOn ? "W_on_button" : "W_off_button"),
                             style.buttonSize, 0.6f, "relaxButton");
    // A positive switchButtonX is a position on the canvas, not on the frame. It has to be applied
    // before relaxButton copies the x, or the two switches would no longer line up.
    if (style.switchButtonX > 0) soundButton->setX(style.switchButtonX);
    relaxButton->setX(soundButton->x());
    relaxButton->setY(relaxText->y() + 20 - relaxButton->height() / 2);
    addOnTop(soundText);
    addOnTop(soundButton);
    addOnTop(relaxText);
    addOnTop(relaxButton);
    buttonAr.push_back(soundButton);
    buttonAr.push_back(relaxButton);
}

// Makes one of two kinds. Without a closeButtonFrame it is a labelled cancel button, which the
// caller must place under its panel; with one it is a picture that is placed here.
std::shared_ptr<TNonStateButton> TWindowDisplay::makeCloseButton(const std::shared_ptr<fenlow::cSprite>& panel,
                                                                 const std::string& name) {
    const WindowStyle& style = WindowStyle::current();
    if (style.closeButtonFrame.empty()) return makeButton(text("W_cancel_button"), style.buttonSize, 1.f, name);
    // An unlabelled picture centred on the panel's top-right corner.
    auto button = std::make_shared<TNonStateButton>(frame(style.closeButtonFrame), "", style.buttonFont,
                                                    style.buttonSize, kWhite);
    button->setName(name);
    button->setVisible(false);
    if (panel) {
        // Half the button hangs over the edge: a panel at x 50 and 500 wide ends at 550, so a
        // button 60 wide goes to x 520 and reaches 580.
        button->setX(panel->x() + panel->width() - button->width() / 2);
        button->setY(panel->y() - button->height() / 2);
    }
    return button;
}

// The labelled kind goes 10 below the large frame and in the middle of the canvas. Unlike
// smallCloseButton it is not among the homes, so a window that moves it has to move it back
// itself.
void TWindowDisplay::buildCloseButton() {
    closeButton = makeCloseButton(widgetBG, "closeButton");
    if (WindowStyle::current().closeButtonFrame.empty()) {
        closeButton->setX((kCanvasWidth - closeButton->width()) / 2);
        closeButton->setY(widgetBG ? widgetBG->y() + widgetBG->height() + 10 : 0.f);
    }
    addOnTop(closeButton);
    buttonAr.push_back(closeButton);
}

// Belongs to the title screen and is built anew with it. The inset is split between the two sides:
// an inset of 60 makes the box 60 narrower than the frame and starts it 30 in.
void TWindowDisplay::buildRedText() {
    const WindowStyle& style = WindowStyle::current();
    redText = makeText(frameWidth() - style.redTextInset, style.redTextHeight, "", style.redText.size,
                       style.redText.font, "redText");
    redText->setX((widgetBG ? widgetBG->x() : 0.f) + style.redTextInset / 2);
    // Between the saved arcade window's body and its progress lines.
    redText->setY((widgetBG ? widgetBG->y() : 0.f) + 200);
    redText->setVAlign(VAlign::top);
    redText->setColor(kYellow);
    addOnTop(redText);
}

// Builds the small panel with its texts and buttons, and before it the arcade lines, which are
// placed on the large frame. Both need widgetBG to exist already.
void TWindowDisplay::buildSmallFrame() {
    const WindowStyle& style = WindowStyle::current();
    const float fw = frameWidth(), half = fw / 2;
    const float bx = widgetBG ? widgetBG->x() : 0.f, by = widgetBG ? widgetBG->y() : 0.f;
    // The two lines share the frame as columns. With a frame 500 wide the left box runs from 10 to
    // 250 and the right one from 260 to 490.
    arcadePercentageText = makeText(half - 10, 100, "", style.arcadeText.size, style.arcadeText.font,
                                    "arcadePercentageText");
    arcadePercentageText->setX(bx + 10);
    arcadePercentageText->setY(by + 330);
    arcadeScoreText = makeText(half - 20, 100, "", style.arcadeText.size, style.arcadeText.font, "arcadeScoreText");
    arcadeScoreText->setX(bx + half + 10);
    arcadeScoreText->setY(by + 330);
    arcadeBonusScoreText = makeText(half, 100, "", style.arcadeText.size, style.arcadeText.font,
                                    "arcadeBonusScoreText");
    arcadeBonusScoreText->setX(bx);
    arcadeBonusScoreText->setY(by + style.bonusLineDY);
    arcadeBonusScoreTextSmall = makeText(half, 100, "", style.arcadeText.size, style.arcadeText.font,
                                         "arcadeBonusScoreTextSmall");
    arcadeBonusScoreTextSmall->setX(bx + half);
    arcadeBonusScoreTextSmall->setY(by + 420);
    for (auto& t : {arcadePercentageText, arcadeScoreText, arcadeBonusScoreText, arcadeBonusScoreTextSmall})
        addOnTop(t);

    smallWidgetBG = std::make_shared<fenlow::cSprite>(frame("small_widget_bg"));
    smallWidgetBG->setName("smallWidgetBG");
    const float w = smallWidgetBG->width(), h = smallWidgetBG->height();
    const float x = (kCanvasWidth - w) / 2, y = (kCanvasHeight - h) / 2;
    smallWidgetBG->setX(x);
    smallWidgetBG->setY(y);
    smallWidgetBG->setVisible(false);
    addOnTop(smallWidgetBG);

    smallWidgetNotifMenu = makeText(w, 50, text("W_exit_title"), style.smallWidgetNotifMenu.size,
                                    style.smallWidgetNotifMenu.font, "smallWidgetNotifMenu");
    smallWidgetNotifMenu->setX(x);
    smallWidgetNotifMenu->setY(y + 25);
    // The body's width comes from the large frame, not from the small panel, and the box is
    // centred on the canvas.
    const float infoW = fw - style.smallWidgetNotifInfoInset;
    smallWidgetNotifInfo = makeText(infoW, style.smallWidgetNotifInfoHeight, "", style.smallWidgetNotifInfo.size,
                                    style.smallWidgetNotifInfo.font, "smallWidgetNotifInfo");
    smallWidgetNotifInfo->setX((kCanvasWidth - infoW) / 2);
    smallWidgetNotifInfo->setY(y + 85);
    addOnTop(smallWidgetNotifMenu);
    addOnTop(smallWidgetNotifInfo);

    smallButtonLeft = makeButton(text("W_yes_button"), style.buttonSize, 0.7f, "smallButtonLeft");
    smallButtonRight = makeButton(text("W_no_button"), style.buttonSize, 0.7f, "smallButtonRight");
    smallUniButton = makeButton(text("W_moregames_button"), style.smallUniButtonSize, style.smallUniButtonScale,
                                "smallUniButton");
    smallCloseButton = makeCloseButton(smallWidgetBG, "smallCloseButton");
    smallButtonLeft->setX(x + 40);
    smallButtonLeft->setY(y + h - 30 - smallButtonLeft->height());
    smallButtonRight->setX(x + w - 40 - smallButtonRight->width());
    smallButtonRight->setY(smallButtonLeft->y());
    smallUniButton->setX((kCanvasWidth - smallUniButton->width()) / 2);
    smallUniButton->setY(y + h - 30 - smallUniButton->height());
    // The picture kind has already been placed on the panel's corner by makeCloseButton; this
    // would pull it away from there.
    if (style.closeButtonFrame.empty()) {
        smallCloseButton->setX((kCanvasWidth - smallCloseButton->width()) / 2);
        smallCloseButton->setY(y + h + 10);
    }
    // The homes are taken after the last placement above. showWindowStep returns these four
    // buttons to them before it fills a window.
    for (auto& b : {smallButtonLeft, smallButtonRight, smallUniButton, smallCloseButton}) {
        addOnTop(b);
        buttonAr.push_back(b);
        smallFrameHomes_.push_back({b, b->x(), b->y()});
    }
}

// Built for the level scene when the style has leaderboards; otherwise both pointers stay null.
// The labels are fixed strings that do not go through text().
void TWindowDisplay::buildLeaderboardButtons() {
    const WindowStyle& style = WindowStyle::current();
    if (!style.leaderboards) return;
    leaderBoardBtn = makeButton("Leaderboard", style.leaderboardSize, 0.7f, "leaderBoardBtn");
    // The action id is given at build time here, where the frame buttons get theirs from setButton
    // when a window is shown.
    leaderBoardBtn->idx = TNonStateButton::LEADERBOARD_BUTTON;
    submitScoreBtn = makeButton("Submit Score", style.submitScoreSize, 0.7f, "submitScoreBtn");
    submitScoreBtn->idx = TNonStateButton::SUBMIT_SCORE_BUTTON;
    const float y = kCanvasHeight - 10 - leaderBoardBtn->height();
    // The pair leaves a gap of 20 around the canvas middle at 300: the left button ends at 290 and
    // the right one begins at 310.
    leaderBoardBtn->setX(kCanvasWidth / 2 - 10 - leaderBoardBtn->width());
    leaderBoardBtn->setY(y);
    submitScoreBtn->setX(kCanvasWidth / 2 + 10);
    submitScoreBtn->setY(y);
    addOnTop(leaderBoardBtn);
    addOnTop(submitScoreBtn);
    buttonAr.push_back(leaderBoardBtn);
    buttonAr.push_back(submitScoreBtn);
}

// Hides the frame widgets of the title screen or the level scene and ignores other scene ids. The
// dim layer and activeState are left as they are.
void TWindowDisplay::hideAllWindow(int32_t sceneId) {
    if (!isTitleScreen(sceneId) && !isLevelScene(sceneId)) return;
    for (auto& w : std::initializer_list<std::shared_ptr<DisplayObject>>{
             widgetBG, smallWidgetBG, buttonLeft, buttonRight, uniButton, closeButton, widgetNotifMenu,
             widgetNotifInfo, notifMenu, notifInfo, smallWidgetNotifMenu, smallWidgetNotifInfo, smallButtonLeft,
             smallButtonRight, smallUniButton, smallCloseButton, arcadePercentageText, arcadeScoreText,
             arcadeBonusScoreText})
        hide(w);
    if (isLevelScene(sceneId)) {
        hide(arcadeBonusScoreTextSmall);
        hide(soundText);
        hide(soundButton);
    }
}

// Ends a scene's use of the layer. While the load is still running it does nothing at all. The
// listener comes off the whole list before the scene's own buttons are dropped from it.
void TWindowDisplay::Kill(uint32_t sceneId) {
    if (onLoadProgress) return;
    loadNotice.reset();
    for (auto& button : buttonAr) button->removeEventListener(kTouch, buttonListener_);
    if (isTitleScreen(sceneId)) killTitleScreenWidgets();
    else if (isLevelScene(sceneId)) killLevelSceneWidgets();
}

// Removes an earlier field first, so the stage does not keep listeners from two builds. The width
// is the small panel's less the inset but at least 40: a panel of 400 with an inset of 60 gives
// 340.
void TWindowDisplay::buildNameField() {
    killNameField();
    const WindowStyle& style = WindowStyle::current();
    const float width = std::max(40.f, (smallWidgetBG ? smallWidgetBG->width() : kCanvasWidth) - style.inputNameInset);
    inputName = std::make_shared<NameInputField>(width, 40.f, style.inputName.font, style.inputName.size);
    inputName->setVisible(false);
    addOnTop(inputName);
    if (_global && _global->_stage) {
        // The stage is remembered so that the listeners are later taken off the very object they
        // were put on, whatever _global->_stage is by then.
        keyStage_ = _global->_stage;
        keyStage_->addEventListener(platform::runtime::KeyboardEvent::kKeyDown, keyDownListener_);
        keyStage_->addEventListener(platform::runtime::KeyboardEvent::kKeyUp, keyUpListener_);
    }
}

void TWindowDisplay::killNameField() {
    if (keyStage_) {
        keyStage_->removeEventListener(platform::runtime::KeyboardEvent::kKeyDown, keyDownListener_);
        keyStage_->removeEventListener(platform::runtime::KeyboardEvent::kKeyUp, keyUpListener_);
        keyStage_ = nullptr;
    }
    dispose(inputName);
}

// Acts just while the window for a new player is open and its field is visible. The space bar (32)
// has its default cancelled while the field is empty, and backspace (8) deletes here because it
// does not arrive as typed text.
void TWindowDisplay::onKeyDown(platform::runtime::KeyboardEvent& event) {
    if (activeState != TWindowState::CREATE_NEW_PLAYER || !inputName || !inputName->visible()) return;
    if (event.keyCode == 32 && inputName->text().empty()) event.preventDefault();
    if (event.keyCode == 8) inputName->backspace();
}

// Runs after the key has had its effect, so deleting the last letter disables the right button and
// a usable name enables it.
void TWindowDisplay::onKeyUp(platform::runtime::KeyboardEvent& /*event*/) {
    if (activeState != TWindowState::CREATE_NEW_PLAYER || !inputName || !inputName->visible()) return;
    if (smallButtonRight) smallButtonRight->enabled(inputName->hasName());
}

void TWindowDisplay::onTextInput(const std::string& typed) {
    if (activeState != TWindowState::CREATE_NEW_PLAYER || !inputName || !inputName->visible()) return;
    // Visible is not enough for typing: the field must also have the focus, or the text is
    // dropped.
    if (!inputName->focused) return;
    inputName->type(typed);
    // Text typed arrives apart from its key; Done follows the field at once.
    if (smallButtonRight) smallButtonRight->enabled(inputName->hasName());
}

// The one place where the source of the UI texts is chosen; the builders ask for their translated
// texts here by key.
std::string TWindowDisplay::text(const std::string& key) const {
    if (ownTexts()) return CaldrinTexts::get(key);
    return UIText(languageXML).get(key);
}

// Returns the same text as text() and adds a trace for a key the language XML does not have. A key
// that is present but empty is a label left blank on purpose and stays quiet, as does an empty
// key. missingLabels_ keeps the trace to once per key.
std::string TWindowDisplay::buttonLabel(const std::string& key) const {
    std::string label = text(key);
    if (!label.empty() || ownTexts() || key.empty() || UIText(languageXML).has(key)) return label;
    // A missing text is an empty label, as everywhere; named once for the maintainer.
    if (missingLabels_.insert(key).second)
        platform::runtime::Trace::write("TWindowDisplay: the UI texts have no \"" + key + "\"; the button has no label");
    return label;
}

bool TWindowDisplay::ownTexts() { return !TitleProfile::current().hasLanguageXml; }

// Takes the first positive value of the loaded maximum, the profile's last level and 120. The
// result is therefore above zero, and progressLine can divide by it.
int32_t TWindowDisplay::arcadeLevelCount() const {
    if (TGlobalClass::MAX_LEVEL_ARCADE > 0) return TGlobalClass::MAX_LEVEL_ARCADE;
    const int32_t own = TitleProfile::current().lastArcadeLevel;
    return own > 0 ? own : 120;
}

// The level is the one reached, so those before it count as done. At level 31 of 120 that is 30 *
// 100 / 120 = 25 percent; at level 2 it is 100 / 120, which the integer division turns into 0.
// Level 0 and below count as nothing done.
std::string TWindowDisplay::progressLine(int32_t level) const {
    const int64_t done = std::max<int64_t>(0, int64_t(level) - 1);
    // Texts of their own go with the title's hundred levels: one level, one percent.
    const int64_t percent = ownTexts() ? done : done * 100 / arcadeLevelCount();
    return text("W_current_progress") + "\n" + std::to_string(percent) + text("percent");
}

void TWindowDisplay::hideDim() { hide(_blackScreen); }

void TWindowDisplay::hideSmallFrame() {
    for (auto& w : std::initializer_list<std::shared_ptr<DisplayObject>>{
             smallWidgetBG, smallWidgetNotifMenu, smallWidgetNotifInfo, smallButtonLeft, smallButtonRight,
             smallUniButton, smallCloseButton})
        hide(w);
}

// Includes the arcade lines, which stand on this frame although buildSmallFrame makes them.
// redText is null once the title screen's widgets have been removed, which hide() accepts.
void TWindowDisplay::hideLargeFrame() {
    for (auto& w : std::initializer_list<std::shared_ptr<DisplayObject>>{
             widgetBG, widgetNotifMenu, widgetNotifInfo, buttonLeft, buttonRight, closeButton, arcadePercentageText,
             arcadeScoreText, redText, arcadeBonusScoreText, arcadeBonusScoreTextSmall, smallCloseButton, notifMenu})
        hide(w);
}

// Hides the slot windows and also undoes what a window may have changed in them: scale, selection
// and position. Without that the next window would open with the last one's layout.
void TWindowDisplay::hideChoiceWidgets() {
    hide(notifMenu);
    hide(notifInfo);
    if (uniButton) {
        uniButton->setVisible(false);
        // 0.9 is the scale buildLargeFrame gives this button; the two values have to change
        // together.
        uniButton->setScaleX(0.9f);
        uniButton->setScaleY(0.9f);
    }
    hide(buttonLeft);
    hide(buttonRight);
    for (auto& slot : chooseSlotAr) {
        slot->setVisible(false);
        slot->selected = false;
        slot->setScaleX(1.f);
        slot->setScaleY(1.f);
    }
    placeSlotsHome();
    placeHome(largeFrameHomes_);
    for (auto* list : {&playerNameAr, &modeTextAr, &difficultyTextAr, &difficultyInfoAr})
        for (auto& field : *list) field->setVisible(false);
    for (auto& frame : bubbleAr) frame->setVisible(false);
    hide(picture);
    hide(silhouette);
    hide(word);
}

// Closes one frame, the first found visible in the order large, small, slots. The first slot
// speaks for the whole group. The dim layer goes even when no frame is showing.
void TWindowDisplay::closeShownFrame() {
    hideDim();
    if (widgetBG && widgetBG->visible()) hideLargeFrame();
    else if (smallWidgetBG && smallWidgetBG->visible()) hideSmallFrame();
    else if (!chooseSlotAr.empty() && chooseSlotAr.front()->visible()) hideChoiceWidgets();
}

// Gives a shared button its label and its action for the current window. The id stored in idx is
// what onButtonTouch later passes to actOnButton, so a button shown without this call would act
// with its previous id.
void TWindowDisplay::setButton(const std::shared_ptr<TNonStateButton>& button, const std::string& labelKey,
                               uint32_t id) {
    if (!button) return;
    // When the style has a picture for closing, the two close buttons carry no label, and the one
    // asked for here is ignored.
    const bool unlabelled = !WindowStyle::current().closeButtonFrame.empty() &&
                            (button == closeButton || button == smallCloseButton);
    if (button->_text && !unlabelled) button->_text->setText(buttonLabel(labelKey));
    button->idx = id;
    button->setVisible(true);
}

void TWindowDisplay::showText(const std::shared_ptr<ExtendTextField>& field, const std::string& value) {
    if (!field) return;
    field->setText(value);
    field->setVisible(true);
}

// A null screen or game makes this do nothing. The three fade methods below rely on it and add the
// same for a navigator that is not there.
void TWindowDisplay::fadeTo(fenlow::screen::Screen* screen) {
    if (screen && _global && _global->_game) _global->_game->fadeToScreen(screen);
}

// Styles that do not report the level selection leave here without a call to the library.
void TWindowDisplay::reportLevelSelect() {
    if (!WindowStyle::current().reportsLevelSelect) return;
    tamrow::QXGameLib::ReportGameState(tamrow::QXGameLib::GAMESTATE_LEVEL_SELECT);
}

void TWindowDisplay::fadeToLevel() {
    if (LevelNavigator* level = _global ? _global->levelNavigator() : nullptr) fadeTo(level->screen());
}

void TWindowDisplay::fadeToMatch3() {
    if (Match3Navigator* match3 = _global ? _global->match3Navigator() : nullptr) fadeTo(match3->screen());
}

void TWindowDisplay::fadeToMenu() {
    if (MenuNavigator* menu = _global ? _global->menuNavigator() : nullptr) fadeTo(menu->screen());
}

void TWindowDisplay::advanceLevel() {
    if (LevelNavigator* level = _global ? _global->levelNavigator() : nullptr) level->onLevelComplete();
}

// Works just as well with nothing built, since the lists are then empty and dispose accepts null;
// initializeWindow counts on that when it calls this before the first build.
void TWindowDisplay::killTitleScreenWidgets() {
    killNameField();
    for (auto& slot : chooseSlotAr) {
        slot->removeEventListener(kTouch, slotListener_);
        slot->removeFromParent(true);
    }
    for (auto* list : {&playerNameAr, &modeTextAr, &difficultyTextAr, &difficultyInfoAr}) {
        for (auto& field : *list) field->removeFromParent(true);
        list->clear();
    }
    chooseSlotAr.clear();
    // These five are second references to the last entry of a list. The loops above have taken
    // those widgets off the layer, so letting go of the pointer is enough.
    chooseSlot.reset();
    playerName.reset();
    modeText.reset();
    difficultyText.reset();
    difficultyInfo.reset();
    for (auto& frame : bubbleAr) frame->removeFromParent(true);
    bubbleAr.clear();
    dispose(bubble);
    if (silhouetteFilter) silhouetteFilter->dispose();
    silhouetteFilter.reset();
    dispose(redText);
    dispose(picture);
    dispose(silhouette);
    dispose(word);
}

// Unhooks the button and takes it out of buttonAr, which would otherwise keep it alive and hook it
// up again for the next scene. Pass a member, not an element of buttonAr: std::remove shifts the
// elements while it still compares with this reference.
void TWindowDisplay::dropButton(const std::shared_ptr<TNonStateButton>& button) {
    if (!button) return;
    button->removeEventListener(kTouch, buttonListener_);
    buttonAr.erase(std::remove(buttonAr.begin(), buttonAr.end(), button), buttonAr.end());
}

void TWindowDisplay::killLevelSceneWidgets() {
    for (auto* button : {&soundButton, &relaxButton, &leaderBoardBtn, &submitScoreBtn}) {
        // Dropped before dispose, because dispose empties the pointer and the entry in buttonAr
        // could then no longer be found.
        dropButton(*button);
        dispose(*button);
    }
    dispose(soundText);
    dispose(relaxText);
}

// Gives the widget the dim layer has to lie directly beneath, or null when it is not built. For
// the choice windows that is the first slot, which was added to the layer before the other slots
// and their texts.
DisplayObject* TWindowDisplay::anchorOf(uint32_t windowId) const {
    switch (anchorKind(windowId)) {
    case Anchor::smallFrame:
        return smallWidgetBG.get();
    case Anchor::largeFrame:
        return widgetBG.get();
    case Anchor::slots:
        return chooseSlotAr.empty() ? nullptr : chooseSlotAr.front().get();
    case Anchor::none:
        break;
    }
    return nullptr;
}

// Opens a window by id. activeState is set first and stays set even when the window cannot be
// drawn, so the button and key handlers already see the new id. The dim layer is shown after the
// checks have passed.
void TWindowDisplay::showWindow(int32_t id) {
    const auto window = uint32_t(id);
    activeState = window;
    const WindowStyle& style = WindowStyle::current();
    // Takes back the title's horizontal scale and the body's font size, so that a change made for
    // an earlier window does not carry over. A style with 0 here leaves them alone.
    if (style.smallInfoSizeOnShow > 0) {
        if (widgetNotifMenu) widgetNotifMenu->setScaleX(1.f);
        if (smallWidgetNotifMenu) smallWidgetNotifMenu->setScaleX(1.f);
        if (smallWidgetNotifInfo) smallWidgetNotifInfo->setFontSize(style.smallInfoSizeOnShow);
    }
    // An earlier window may have left a button disabled, as onKeyUp does with smallButtonRight for
    // an empty name.
    for (auto* b : {&buttonLeft, &buttonRight, &uniButton, &smallButtonLeft, &smallButtonRight, &smallUniButton})
        if (*b) (*b)->enabled(true);

    if (anchorKind(window) == Anchor::none) return;
    DisplayObject* anchor = anchorOf(window);
    platform::gpu2d::Sprite* layer = _global->_gameS.get();
    // Without its widgets or their pictures the window cannot be drawn; a
    // dim layer with nothing on it would only lock the screen.
    const char* missing = !anchor || !_blackScreen || !layer || anchor->parent() != layer
                              ? "its widgets are not built on this screen"
                          : !windowsAtlas ? "the windows atlas did not load"
                                          : nullptr;
    if (missing) {
        platform::runtime::Trace::write("TWindowDisplay: window " + std::to_string(window) + " cannot be shown: " +
                                        missing);
        // The player is told which file is at fault, not left tapping a
        // button that does nothing.
        if (!loadError.empty() && layer && loadNotice) loadNotice->setShown(true);
        if (!loadError.empty() && layer && !loadNotice)
            loadNotice = std::make_unique<ErrorNotice>(*layer, "windowLoadError",
                                                       "This window cannot be shown:\n" + loadError +
                                                           "\n\nTap to go on.",
                                                       [this] { loadNotice->setShown(false); });
        return;
    }
    if (_blackScreen->parent() != layer) layer->addChild(_blackScreen);
    const int dim = layer->getChildIndex(_blackScreen.get());
    const int at = layer->getChildIndex(anchor);
    // The dim layer leaves the list before it goes in again. From 0 with the anchor at 5, the
    // anchor slips to 4, so index 4 puts the layer just beneath it. From 9 nothing below it
    // shifts, and index 5 pushes the anchor up to 6.
    layer->setChildIndex(_blackScreen.get(), dim < at ? at - 1 : at);
    _blackScreen->setVisible(true);
    // The frame's body starts white in every window; the few windows with
    // another colour set it in their own step.
    const Anchor kind = anchorKind(window);
    if (kind == Anchor::largeFrame && widgetNotifInfo) widgetNotifInfo->setColor(kWhite);
    if (kind == Anchor::smallFrame && smallWidgetNotifInfo) smallWidgetNotifInfo->setColor(kWhite);
    showWindowStep(window);
}

// The windows' own contents (title screen, profile, pause, help and result
// windows) are drawn here, by id.
void TWindowDisplay::showWindowStep(uint32_t id) {
    // Comes before the helpers run, so that a window's own placement is not overwritten.
    placeHome(smallFrameHomes_);
    levelWindows_->placeSmallUniButton(id >= uint32_t(TWindowState::CLASSIC_HELP) &&
                                       id <= uint32_t(TWindowState::WORD_HELP));
    // A helper returns true when the id is one of its own, which ends the chain; resultWindows_
    // gets what the other three leave.
    if (titleWindows_->show(id) || profileWindows_->show(id) || levelWindows_->show(id)) return;
    resultWindows_->show(id);
}

// The windows' own branches act here, by button id and activeState.
void TWindowDisplay::actOnButton(uint32_t buttonId) {
    // Asked first, so an action that does not depend on the open window is taken before the
    // helpers look at activeState.
    if (resultWindows_->actAnywhere(buttonId)) return;
    if (titleWindows_->act(buttonId) || profileWindows_->act(buttonId) || levelWindows_->act(buttonId)) return;
    resultWindows_->act(buttonId);
}

// The slot taps of the choice windows act here.
void TWindowDisplay::chooseGameSetting(Event& event) {
    auto* touch = dynamic_cast<platform::gpu2d::TouchEvent*>(&event);
    auto* slot = dynamic_cast<fenlow::cSprite*>(event.currentTarget());
    if (!touch || !slot || !_global) return;
    if (!touch->getTouch(_global->_game.get(), platform::gpu2d::TouchPhase::began)) return;
    // The slots are shared: the player window sends their taps to the profile helper, and in other
    // states they go to the title helper.
    if (activeState == TWindowState::CHANGE_PLAYER) profileWindows_->chooseSlot(slot->idx);
    else titleWindows_->chooseSlot(slot->idx);
}

void TWindowDisplay::onButtonTouch(Event& event) {
    auto* touch = dynamic_cast<platform::gpu2d::TouchEvent*>(&event);
    auto* button = dynamic_cast<TNonStateButton*>(event.currentTarget());
    if (!touch || !button) return;
    // Acts as the finger goes down; moves, holds and releases do nothing.
    const DisplayObject* root = _global->_game.get();
    if (!touch->getTouch(root, platform::gpu2d::TouchPhase::began)) return;
    // Copied before acting, because an action may open another window, and setButton would then
    // give this same button a new id.
    const uint32_t id = button->idx;
    // These two ids carry no action here, so such a tap ends without reaching the helpers.
    if (id == 0 || id == TNonStateButton::BONUS_LEVEL) return;
    // A branch may end the scene's widgets, this button among them.
    std::shared_ptr<DisplayObject> keep = button->shared_from_this();
    actOnButton(id);
}

// Holds the slot until the handler returns, because a choice may remove the title screen's
// widgets, this slot included.
void TWindowDisplay::onSlotTouch(Event& event) {
    std::shared_ptr<DisplayObject> keep;
    if (auto* slot = dynamic_cast<DisplayObject*>(event.currentTarget())) keep = slot->shared_from_this();
    chooseGameSetting(event);
}

// Gives the existing widgets their frames and texts again without rebuilding them, for styles that
// ask for it. Pictures are looked up anew in windowsAtlas, so that has to be set beforehand;
// widgets that are null are passed over.
void TWindowDisplay::setTexture(int32_t sceneId) {
    const WindowStyle& style = WindowStyle::current();
    if (!style.retexturePass) return;
    auto retexture = [this](const std::shared_ptr<fenlow::cSprite>& panel, const std::string& name) {
        if (panel) panel->setTexture(frame(name));
    };
    auto button = [this](const std::shared_ptr<TNonStateButton>& b, const std::string& name) {
        if (!b) return;
        if (b->_image) b->_image->setTexture(frame(name));
        if (b->_text) reloadText(*b->_text);
    };
    auto again = [this](const std::shared_ptr<ExtendTextField>& field) {
        if (field) reloadText(*field);
    };
    retexture(widgetBG, "widget_BG");
    retexture(smallWidgetBG, "small_widget_bg");
    for (auto* b : {&buttonLeft, &buttonRight, &uniButton, &smallButtonLeft, &smallButtonRight, &smallUniButton})
        button(*b, style.buttonImage);
    for (auto* b : {&closeButton, &smallCloseButton}) button(*b, style.closeButtonFrame);
    for (auto* field : {&widgetNotifMenu, &widgetNotifInfo, &notifMenu, &notifInfo, &arcadePercentageText,
                        &arcadeScoreText, &arcadeBonusScoreText, &smallWidgetNotifMenu, &smallWidgetNotifInfo})
        again(*field);
    // Outside the title screen the switches are renewed as well.
    if (sceneId != fenlow::Global::MAINMENU_ID) {
        again(arcadeBonusScoreTextSmall);
        button(soundButton, style.buttonImage);
        button(relaxButton, style.buttonImage);
        again(relaxText);
    }
    // Kill refuses to work while this flag is set, so clearing it lets a scene be ended again.
    onLoadProgress = false;
}

// Empties the field and sets the same text again, so that the value really changes on the way. The
// copy is taken first, as the text would otherwise be lost with the clearing.
void TWindowDisplay::reloadText(ExtendTextField& field) {
    const std::string kept = field.text();
    platform::gpu2d::TextField& plain = field;
    plain.setText("");
    plain.setText(kept);
}

}  // namespace title
