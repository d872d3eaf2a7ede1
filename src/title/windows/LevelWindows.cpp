/*
 * Fills, shows and answers the windows that lie over a running level, using the widgets and texts
 * that TWindowDisplay holds. show() sets up the window for a state id, and act() later reads
 * activeState to decide what a pressed button means in that window. Both return false for a state
 * that is not handled here. The body texts for pause and summary come from random draws, and
 * lastFunFact and lastTrivia in TWindowDisplay keep a draw from repeating the one before. Several
 * windows share the same widgets, so each sets what it needs and hides it again on leaving.
 */
#include "title/windows/LevelWindows.h"

#include "fenlow/Global.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/VAlign.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Value.h"
#include "title/ads/AdsClass.h"
#include "title/core/ConstClass.h"
#include "title/core/TGlobalClass.h"
#include "title/core/LevelNavigator.h"
#include "title/core/Match3Navigator.h"
#include "title/save/TSaveGame.h"
#include "title/windows/DistinctDraw.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/CaldrinTexts.h"
#include "title/windows/TNonStateButton.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"
#include "title/windows/UIText.h"
#include "title/core/WindowStyle.h"

namespace title {

namespace {

using B = TNonStateButton;
using S = TWindowState;
using fenlow::Global;

constexpr float kCanvasWidth = 600.f;

template <class T>
void hide(const std::shared_ptr<T>& widget) {
    if (widget) widget->setVisible(false);
}

// Holds as long as the help states are numbered without a gap from CLASSIC_HELP to WORD_HELP; a
// state added between them counts as a help window at once.
bool isHelp(uint32_t id) { return id >= uint32_t(S::CLASSIC_HELP) && id <= uint32_t(S::WORD_HELP); }

LevelNavigator* levelOf(Global* global) { return global ? global->levelNavigator() : nullptr; }

Match3Navigator* match3Of(Global* global) { return global ? global->match3Navigator() : nullptr; }

}  // namespace

// With atLargeFrameFoot false the button stays where it is. Otherwise it is centred and kept 40
// above the frame's lower edge: a frame at y 100 with height 600 and a button 80 high give 100 +
// 600 - 40 - 80 = 580.
void LevelWindows::placeSmallUniButton(bool atLargeFrameFoot) {
    auto& button = w_.smallUniButton;
    if (!button || !atLargeFrameFoot) return;
    button->setX((kCanvasWidth - button->width()) / 2);
    if (w_.widgetBG) button->setY(w_.widgetBG->y() + w_.widgetBG->height() - 40 - button->height());
}

bool LevelWindows::show(uint32_t id) {
    if (id == S::PAUSE_GAME) {
        showPause();
        return true;
    }
    if (id == S::BONUS_LEVEL) {
        if (w_.smallWidgetBG) w_.smallWidgetBG->setVisible(true);
        w_.showText(w_.smallWidgetNotifMenu, w_.text("W_bonus_level_title"));
        w_.showText(w_.smallWidgetNotifInfo, w_.text("W_bonus_level_info"));
        w_.setButton(w_.smallUniButton, "W_start_button", B::START_BUTTON);
        return true;
    }
    if (id == S::SETUP_MEMORY_ITEM) {
        if (w_.widgetBG) w_.widgetBG->setVisible(true);
        w_.showText(w_.widgetNotifMenu, w_.text("W_memorize_it_title"));
        // The count-down reads under the title, above the grid of items to memorise.
        if (w_.widgetNotifInfo) w_.widgetNotifInfo->setVAlign(platform::gpu2d::VAlign::top);
        w_.showText(w_.widgetNotifInfo, w_.text("W_memorize_it_info") + " xx 's");
        w_.setButton(w_.uniButton, "W_start_button", B::START_BUTTON);
        if (LevelNavigator* level = levelOf(w_._global)) level->showMemoryList(true);
        return true;
    }
    if (isHelp(id)) {
        showHelp(id);
        return true;
    }
    return false;
}

void LevelWindows::showHelp(uint32_t id) {
    // Id 41 gives index 0. The subtraction is unsigned, so a smaller id would wrap to a huge
    // index, which the size checks below turn into an empty text.
    const size_t entry = id - 41;  // entry id - 40, at index id - 41
    if (w_.widgetBG) w_.widgetBG->setVisible(true);
    w_.showText(w_.widgetNotifMenu, entry < w_.helpTitle.size() ? w_.helpTitle[entry] : "");
    if (id == uint32_t(S::MEMORYFLASH_HELP) && WindowStyle::current().smallInfoSizeOnShow > 0 && w_.widgetNotifMenu)
        w_.widgetNotifMenu->setScaleX(0.9f);
    // The memorize window aligns this same field to the top, so the alignment is set anew here.
    if (w_.widgetNotifInfo) w_.widgetNotifInfo->setVAlign(platform::gpu2d::VAlign::center);
    w_.showText(w_.widgetNotifInfo, entry < w_.helpInfo.size() ? w_.helpInfo[entry] : "");
    // The button gets OK_BUTTON under either label, so act() needs one case for closing.
    w_.setButton(w_.smallUniButton, id == uint32_t(S::EXPRESS_HELP) ? "W_ready_button" : "W_gotit_button",
                 B::OK_BUTTON);
}

void LevelWindows::showPause() {
    const bool arcade = TGlobalClass::arcadeMode;
    if (w_.widgetBG) w_.widgetBG->setVisible(true);
    w_.showText(w_.widgetNotifMenu, w_.text("W_pause_game_title"));
    if (w_.widgetNotifInfo) {
        // The body field is shared with the memorize and help windows and may still carry their
        // alignment.
        w_.widgetNotifInfo->setVAlign(platform::gpu2d::VAlign::center);
        w_.widgetNotifInfo->setColor(WindowStyle::current().infoLineColor);
    }
    w_.showText(w_.widgetNotifInfo, pauseText());
    w_.showText(w_.soundText, w_.text("W_sound_text_only"));
    // The label names the present state of the sound, not what a press will do: muted reads as
    // off. Without a Global the sound counts as on.
    const bool muted = w_._global && w_._global->Mute();
    w_.setButton(w_.soundButton, muted ? "W_off_button" : "W_on_button", B::SOUND_BUTTON);
    if (arcade) {
        w_.showText(w_.relaxText, w_.text("W_relax_text_only"));
        w_.setButton(w_.relaxButton, TGlobalClass::relaxModeOn ? "W_on_button" : "W_off_button", B::RELAX_BUTTON);
    } else {
        // The relax switch belongs to arcade mode, so its widgets are hidden here in case they are
        // still visible.
        hide(w_.relaxText);
        hide(w_.relaxButton);
    }
    w_.setButton(w_.buttonLeft, "W_main_menu_button", B::MAINMENU_BUTTON);
    w_.setButton(w_.buttonRight, "W_resume_button", B::RESUME_BUTTON);
    // The level is halted here through its navigator; a match-3 board has no such call in this
    // method, though act() resumes it.
    if (LevelNavigator* level = levelOf(w_._global)) level->pauseGame();
}

std::string LevelWindows::funFact(int32_t index) const {
    return UIText(w_.languageXML).entry("Fun_facts_text", index);
}

// Draws a tip from the list for the current mode. Repeats are possible, since no last tip is kept,
// and an empty list leaves just the label and a blank.
std::string LevelWindows::tipLine() {
    UIText texts(w_.languageXML);
    const char* list = TGlobalClass::arcadeMode ? "Tips_text" : "Tips_text_extras";
    const int32_t tip = DistinctDraw::any(int32_t(texts.count(list)));
    return texts.get("W_tips_text_only") + " " + (tip >= 0 ? texts.entry(list, tip) : std::string());
}

int32_t LevelWindows::drawTrivia() {
    UIText texts(w_.languageXML);
    const int32_t t = DistinctDraw::other(int32_t(texts.count("orrick_trivia")), w_.lastTrivia);
    // An empty list gives -1, which must not overwrite the remembered index.
    if (t >= 0) w_.lastTrivia = t;
    return t;
}

// Fixed tables: the memory tip alone, else a fun fact is drawn (and
// remembered) before a coin picks the tip or that fact.
std::string LevelWindows::ownPauseText() {
    if (TGlobalClass::gameMode == ConstClass::MEMORY_MODE) return w_.text("W_tips_memory");
    const std::string fact = drawOwnFunFact();
    if (TGlobalClass::RandomRange(0, 1) == 0) {
        const auto& tips = TGlobalClass::arcadeMode ? CaldrinTexts::tipsListArcade() : CaldrinTexts::tipsListExtras();
        // The draw covers the whole list, entry 0 included.
        const int32_t tip = DistinctDraw::any(int32_t(tips.size()));
        return w_.text("W_tips_text_only") + " " + (tip >= 0 ? tips[size_t(tip)] : std::string());
    }
    return w_.text("W_funfacts_text_only") + " " + fact;
}

// Returns an empty text when there are no facts and then leaves lastFunFact as it was. With a
// single fact the same one comes back each time.
std::string LevelWindows::drawOwnFunFact() {
    const auto& facts = CaldrinTexts::funFactsList();
    const int32_t f = DistinctDraw::other(int32_t(facts.size()), w_.lastFunFact);
    if (f < 0) return std::string();
    w_.lastFunFact = f;
    return facts[size_t(f)];
}

// Chooses among the memory tip, a mode tip, a fun fact and, in titles that have it, a trivia line.
// The fact index is drawn up front but becomes lastFunFact only on the paths that store it, so a
// pause in memory mode leaves the remembered fact alone.
std::string LevelWindows::pauseText() {
    if (w_.ownTexts()) return ownPauseText();
    UIText texts(w_.languageXML);
    const WindowStyle& style = WindowStyle::current();
    const int32_t facts = int32_t(texts.count("Fun_facts_text"));
    const int32_t f = DistinctDraw::other(facts, w_.lastFunFact);
    const bool memory = TGlobalClass::gameMode == ConstClass::MEMORY_MODE;

    if (style.builtInArcadeTexts) {
        // The arcade tip is drawn first, with the title's level count put in.
        const int32_t t = DistinctDraw::any(int32_t(texts.count("Tips_text")));
        std::string arcadeTip = t >= 0 ? texts.entry("Tips_text", t) : std::string();
        const size_t at = arcadeTip.find("120 levels");
        // The 10 is the length of the phrase searched for. With 85 arcade levels, "120 levels"
        // becomes "85 levels"; a tip without the phrase passes unchanged.
        if (at != std::string::npos)
            arcadeTip.replace(at, 10, std::to_string(w_.arcadeLevelCount()) + " levels");
        if (memory) return texts.get("W_tips_memory");
        // Stored before the coin is tossed, so the fact counts as drawn even when a tip is shown
        // in its place.
        if (f >= 0) w_.lastFunFact = f;
        if (TGlobalClass::RandomRange(0, 1) == 0) {
            if (TGlobalClass::arcadeMode) return texts.get("W_tips_text_only") + " " + arcadeTip;
            // Outside arcade mode the tip prepared above is dropped and tipLine() draws a new one
            // from the extras list.
            return tipLine();
        }
        return texts.get("W_funfacts_text_only") + " " + funFact(f);
    }

    if (memory) return texts.get("W_tips_memory");
    // Without trivia the branch is fixed at 0. With it, and even odds on each draw, a tip comes up
    // half the time (1/4 from each branch), and trivia and fun facts a quarter each.
    const int32_t branch = style.trivia ? TGlobalClass::RandomRange(0, 1) : 0;
    if (branch == 1) {
        // Drawn ahead of the coin, so lastTrivia moves on even when the tip wins.
        const int32_t t = drawTrivia();
        if (TGlobalClass::RandomRange(0, 1) == 0) return tipLine();
        return texts.get("W_trivia_text_only") + " " + (t >= 0 ? texts.entry("orrick_trivia", t) : std::string());
    }
    if (f >= 0) w_.lastFunFact = f;
    if (TGlobalClass::RandomRange(0, 1) == 0) return tipLine();
    return texts.get("W_funfacts_text_only") + " " + funFact(f);
}

// Unlike the pause text this offers no tips and has no special case for memory mode. It shares
// lastFunFact and lastTrivia with the pause window, so neither repeats the other's latest draw.
std::string LevelWindows::summaryText() {
    if (w_.ownTexts()) return w_.text("W_funfacts_text_only") + " " + drawOwnFunFact();
    UIText texts(w_.languageXML);
    if (WindowStyle::current().trivia && TGlobalClass::RandomRange(0, 1) == 1) {
        const int32_t t = drawTrivia();
        return texts.get("W_trivia_text_only") + " " + (t >= 0 ? texts.entry("orrick_trivia", t) : std::string());
    }
    const int32_t f = DistinctDraw::other(int32_t(texts.count("Fun_facts_text")), w_.lastFunFact);
    if (f >= 0) w_.lastFunFact = f;
    return texts.get("W_funfacts_text_only") + " " + funFact(f);
}

void LevelWindows::hidePause() {
    w_.hideDim();
    // The list is typed on the common base class because the widgets have different types, which a
    // plain braced list could not hold together.
    for (auto& widget : std::initializer_list<std::shared_ptr<platform::gpu2d::DisplayObject>>{
             w_.widgetBG, w_.widgetNotifMenu, w_.widgetNotifInfo, w_.soundText, w_.soundButton, w_.relaxText,
             w_.relaxButton, w_.buttonLeft, w_.buttonRight})
        hide(widget);
}

// Saves the running game before the fade to the menu starts. The scene id decides which navigator
// does the saving; in any other scene the fade starts without a save.
void LevelWindows::mainMenu() {
    Global* global = w_._global;
    if (!global) return;
    if (global->currentSceneID == Global::GAMESCREEN_ID) {
        AdsClass::RemoveAds();
        AdsClass::forceCancel();
        if (LevelNavigator* level = levelOf(global)) level->saveOnExit();
    } else if (global->currentSceneID == Global::MATCH3SCREEN_ID) {
        if (Match3Navigator* match3 = match3Of(global)) match3->saveGame();
    }
    w_.fadeToMenu();
}

// Toggles the engine's mute flag first and then brings the icon in the scene and the pause
// button's label into line with it.
void LevelWindows::flipSound() {
    Global* global = w_._global;
    if (!global) return;
    const bool muted = !global->Mute();
    global->Mute(muted);
    if (global->currentSceneID == Global::GAMESCREEN_ID) {
        // Any scene other than the game screen goes to the match-3 navigator, if there is one.
        if (LevelNavigator* level = levelOf(global)) level->showMuteIcon(muted);
    } else if (Match3Navigator* match3 = match3Of(global)) {
        match3->showMuteIcon(muted);
    }
    w_.setButton(w_.soundButton, muted ? "W_off_button" : "W_on_button", B::SOUND_BUTTON);
}

// The setting lives in four places that must agree: the global flag, the current player, the
// per-slot array and the store's copy of that array. A playerIdx outside the slots skips the
// per-slot array alone.
void LevelWindows::flipRelax() {
    const bool on = !TGlobalClass::relaxModeOn;
    TGlobalClass::relaxModeOn = on;
    TPlayer& player = TSaveGame::currentPlayer;
    player.relaxMode = on;
    const int32_t slot = player.playerIdx;
    if (slot >= 0 && slot < TSaveGame::kSlots) TSaveGame::relaxMode[size_t(slot)] = on;
    platform::runtime::Value& stored = TSaveGame::store().data()["relaxMode"];
    // The stored array is emptied and refilled from all slots, so its entries keep slot order and
    // cannot pile up over repeated presses.
    stored = platform::runtime::Value::array();
    for (bool relax : TSaveGame::relaxMode) stored.push(relax);
    w_.setButton(w_.relaxButton, on ? "W_on_button" : "W_off_button", B::RELAX_BUTTON);
}

// Returns true whenever the active window belongs to this class, even if the button means nothing
// in it; false says that the window is not handled here.
bool LevelWindows::act(uint32_t buttonId) {
    // Copied at the start, so the tests below stay with the window that was pressed even if a call
    // made here opens another.
    const uint32_t id = w_.activeState;
    Global* global = w_._global;
    if (id == S::PAUSE_GAME) {
        if (buttonId == B::RESUME_BUTTON) {
            hidePause();
            const int32_t scene = global ? global->currentSceneID : 0;
            // A navigator alone is not enough: the current scene has to match too, so that the
            // game resumed is the one on screen.
            if (LevelNavigator* level = levelOf(global); level && scene == Global::GAMESCREEN_ID)
                level->resumeGame();
            else if (Match3Navigator* match3 = match3Of(global); match3 && scene == Global::MATCH3SCREEN_ID)
                match3->resumeGame();
        } else if (buttonId == B::MAINMENU_BUTTON) {
            mainMenu();
        } else if (buttonId == B::SOUND_BUTTON) {
            flipSound();
        } else if (buttonId == B::RELAX_BUTTON) {
            flipRelax();
        }
        return true;
    }
    if (id == S::BONUS_LEVEL) {
        if (buttonId == B::START_BUTTON) {
            w_.hideDim();
            for (auto& widget : {w_.smallWidgetNotifMenu, w_.smallWidgetNotifInfo}) hide(widget);
            hide(w_.smallWidgetBG);
            hide(w_.smallUniButton);
        }
        return true;
    }
    if (id == S::SETUP_MEMORY_ITEM) {
        if (buttonId == B::START_BUTTON) {
            w_.hideDim();
            hide(w_.widgetBG);
            hide(w_.uniButton);
            hide(w_.widgetNotifMenu);
            hide(w_.widgetNotifInfo);
            if (LevelNavigator* level = levelOf(global)) {
                // The memorize phase ends before the item list is hidden, once the window itself
                // is gone.
                level->endMemorize();
                level->showMemoryList(false);
            }
        }
        return true;
    }
    if (isHelp(id)) {
        if (buttonId == B::OK_BUTTON) {
            if (LevelNavigator* level = levelOf(global)) level->setLastHelpShown(int32_t(id));
            w_.hideDim();
            hide(w_.widgetBG);
            hide(w_.smallUniButton);
            hide(w_.widgetNotifMenu);
            hide(w_.widgetNotifInfo);
            // The memory help leads straight on to the memorize window. Its time grows with the
            // number of items, 3.0 for each, so 12 items give 36.0, and it is handed to the level
            // before that window opens.
            if (id == uint32_t(S::MEMORY_HELP)) {
                if (LevelNavigator* level = levelOf(global)) level->beginMemorize(3.0 * TGlobalClass::maxItems);
                w_.showWindow(int32_t(S::SETUP_MEMORY_ITEM));
            }
        }
        return true;
    }
    return false;
}

}  // namespace title
