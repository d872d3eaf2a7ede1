/*
 * Draws the windows that close a level, a run or the mini-game, and answers their buttons. show()
 * picks a window by id and puts texts and button ids into the shared widgets of w_; act() later
 * pairs w_.activeState with the pressed id, so the ids given while drawing decide what a press
 * does. Scores, mode and player record live in globals that both sides read. Showing an arcade
 * summary also moves the run on and saves it, so it must happen once per finished level. The
 * initScore stored then is what a retry or a skipped mini-game returns to.
 */
#include "title/windows/ResultWindows.h"

#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/VAlign.h"
#include "tamrow/QXGameLib.h"
#include "title/ads/AdsClass.h"
#include "title/core/ConstClass.h"
#include "title/core/LevelNavigator.h"
#include "title/core/Match3Navigator.h"
#include "title/core/MenuNavigator.h"
#include "title/core/TGlobalClass.h"
#include "title/save/ScoreManager.h"
#include "title/save/TSaveGame.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/LevelWindows.h"
#include "title/windows/TNonStateButton.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"
#include "title/core/WindowStyle.h"

namespace title {

namespace {

using B = TNonStateButton;
using S = TWindowState;
using fenlow::Global;

// An empty pointer is passed over, so callers can hide widgets without testing each one first.
template <class T>
void hide(const std::shared_ptr<T>& widget) {
    if (widget) widget->setVisible(false);
}

// Two lookups: the goal picks a kind, and the kind picks a name. With kinds {2, 0, 5} and five
// names, goal 0 gives the name at index 2, while goal 2 gives "" because 5 is past the end. A
// negative kind or a goal beyond the list also gives "".
std::string matchItemName(const TWindowDisplay& w, const std::vector<int32_t>& kinds, size_t goal) {
    if (goal >= kinds.size()) return "";
    const int32_t kind = kinds[goal];
    return kind >= 0 && size_t(kind) < w.match3ItemType.size() ? w.match3ItemType[size_t(kind)] : "";
}

// A goal without a total reads as "0", which lets goalText() build its sentence from empty lists.
std::string amount(const std::vector<int32_t>& totals, size_t goal) {
    return goal < totals.size() ? std::to_string(totals[goal]) : "0";
}

}  // namespace

const char* ResultWindows::arcadeNextKey() const {
    return w_.ownTexts() ? "W_arcade_next_level_button" : "W_next_level_button";
}

// Without a Global this is false, so callers then take their level-screen branch.
bool ResultWindows::onMatch3Screen() const {
    return w_._global && w_._global->currentSceneID == Global::MATCH3SCREEN_ID;
}

std::string ResultWindows::scoreLine() const {
    return w_.text("W_current_score") + "\n" + TGlobalClass::addCommas(ScoreManager::totalScore);
}

void ResultWindows::levelCompleteSound() {
    if (WindowStyle::current().levelCompleteSound && w_._global && w_._global->_soundAsset)
        w_._global->_soundAsset->playSFX("level_complete");
}

// Makes the buttons visible but gives them no id or label here; their presses are answered by
// actAnywhere(), whichever window is open.
void ResultWindows::showLeaderboards() {
    if (!TGlobalClass::EnableLeaderboardBtn) return;
    if (w_.leaderBoardBtn) w_.leaderBoardBtn->setVisible(true);
    if (w_.submitScoreBtn) w_.submitScoreBtn->setVisible(true);
}

// The result tells whether the id belongs to this class, not whether something was drawn: the
// three ids in the default branch return true and leave the widgets untouched.
bool ResultWindows::show(uint32_t id) {
    switch (id) {
    case S::LEVEL_COMPLETE:
        levelCompleteSound();
        showSmallResult("W_summary_title");
        return true;
    case S::BONUS_LEVEL_COMPLETE:
        showSmallResult("W_completed_title");
        levelCompleteSound();
        return true;
    case S::TIMES_UP:
        showEnd("W_timesup_title");
        return true;
    case S::CONGRATULATIONS:
        unlockAfterRun();
        if (WindowStyle::current().reportsGameEnd)
            tamrow::QXGameLib::ReportGameState(tamrow::QXGameLib::GAMESTATE_GAME_END);
        showEnd("W_congrats_title");
        return true;
    case S::ARCADE_LEVEL_COMPLETE:
        showSummary();
        return true;
    case S::ARCADE_LEVEL_COMPLETE_ADS:
        showSummaryWithAds();
        return true;
    case S::ARCADE_LEVEL_FAILED:
        showFailed();
        return true;
    case S::ARCADE_COMPLETE_ALL:
        levelCompleteSound();
        showCompleteAll();
        return true;
    case uint32_t(S::MATCH3_START):
        if (w_.widgetBG) w_.widgetBG->setVisible(true);
        w_.showText(w_.widgetNotifMenu, "MINI GAME");
        if (w_.widgetNotifInfo) w_.widgetNotifInfo->setVAlign(platform::gpu2d::VAlign::center);
        w_.showText(w_.widgetNotifInfo, goalText());
        // Titles with their own texts label the goal window's buttons apart.
        w_.setButton(w_.buttonLeft, w_.ownTexts() ? "W_minigame_skip_button" : "W_skip_button", B::SKIP_BUTTON);
        w_.setButton(w_.buttonRight, w_.ownTexts() ? "W_minigame_start_button" : "W_start_button", B::START_BUTTON);
        return true;
    case uint32_t(S::CONFIRM_SKIP):
        if (w_.smallWidgetBG) w_.smallWidgetBG->setVisible(true);
        w_.showText(w_.smallWidgetNotifMenu, w_.text("W_skipgame_title"));
        w_.showText(w_.smallWidgetNotifInfo, w_.text("W_skipgame_info"));
        w_.setButton(w_.smallButtonLeft, "W_skip_button", B::YES_BUTTON);
        w_.setButton(w_.smallButtonRight, "W_cancel_button", B::CANCEL_BUTTON);
        return true;
    default:
        // 32, 60 and 61 are opened by nothing.
        return id == S::BONUS_LEVEL_FINISHED || id == uint32_t(S::MATCH3_COMPLETE) ||
               id == uint32_t(S::MATCH3_FAILED);
    }
}

void ResultWindows::showSmallResult(const std::string& titleKey) {
    if (w_.smallWidgetBG) w_.smallWidgetBG->setVisible(true);
    w_.showText(w_.smallWidgetNotifMenu, w_.text(titleKey));
    // The info field is written only for styles that ask for a score line; otherwise its text,
    // size and alignment stay as they were.
    if (WindowStyle::current().resultScoreLine && w_.smallWidgetNotifInfo) {
        w_.smallWidgetNotifInfo->setFontSize(45);
        w_.smallWidgetNotifInfo->setVAlign(platform::gpu2d::VAlign::center);
        w_.showText(w_.smallWidgetNotifInfo, "Score : " + TGlobalClass::addCommas(ScoreManager::totalScore));
    }
    w_.setButton(w_.smallUniButton, "W_next_level_button", B::NEXT_LEVEL);
    showLeaderboards();
}

void ResultWindows::showEnd(const std::string& headlineKey) {
    // Both run-ending windows clear the menu's started flag as they open, before a button is
    // pressed.
    if (MenuNavigator* menu = w_._global ? w_._global->menuNavigator() : nullptr) menu->setStarted(false);
    if (w_.widgetBG) w_.widgetBG->setVisible(true);
    w_.showText(w_.notifMenu, w_.text(headlineKey));
    w_.showText(w_.widgetNotifMenu, w_.text("W_score_text_only") + " " + std::to_string(ScoreManager::totalScore));
    w_.setButton(w_.uniButton, "W_main_menu_button", B::MAINMENU_BUTTON);
    AdsClass::checkConnection();
}

// Each call opens at most one mode, and only after a run at challenge difficulty: classic opens
// memory, memory opens survival. The news is flagged twice, in TGlobalClass and in the player
// record. If the mode is already open, neither flag is touched. The record is changed in memory
// here, without a save.
void ResultWindows::unlockAfterRun() {
    if (TGlobalClass::gameDifficulty != ConstClass::CHALLENGE_DIFFICULTY) return;
    TPlayer& player = TSaveGame::currentPlayer;
    if (TGlobalClass::gameMode == ConstClass::CLASSIC_MODE && !player.memoryUnlock) {
        player.memoryUnlock = true;
        TGlobalClass::memoryJustUnlocked = true;
        player.memoryJustUnlocked = true;
    } else if (TGlobalClass::gameMode == ConstClass::MEMORY_MODE && !player.survivalUnlock) {
        player.survivalUnlock = true;
        TGlobalClass::survivalJustUnlocked = true;
        player.survivalJustUnlocked = true;
    }
}

// Steps 2 to 5 of the summary: the advance is in the store before any
// button can be touched.
void ResultWindows::advanceArcade() {
    // Calling this twice would advance two levels, so each summary calls it exactly once. It works
    // without a LevelNavigator, using the player record alone.
    Global* global = w_._global;
    LevelNavigator* level = global ? global->levelNavigator() : nullptr;
    TPlayer& player = TSaveGame::currentPlayer;
    const bool miniGame = TGlobalClass::gameMode == ConstClass::MATCH3_MODE;
    // Has to come before totalScore is copied to initScore, so that whatever it does to the total
    // is part of the score the next level starts from.
    if (!miniGame && level) level->setBonusScore();
    player.initScore = ScoreManager::totalScore;
    TSaveGame::save();
    // After a mini-game the sound is kept for the summary with ads. The test reads activeState, so
    // the display must have set it to the window being shown before calling show().
    if (!miniGame || w_.activeState == S::ARCADE_LEVEL_COMPLETE_ADS) levelCompleteSound();
    if (level) level->setArcadeLevel(level->arcadeLevel() + 1);
    player.scoreArcade = ScoreManager::totalScore;
    // The navigator moves first and the record copies it: finishing level 7 makes both 8. Without
    // a navigator the record's own number goes up by one instead. The save above still held the
    // old level; the one below stores the new level and score together.
    player.currentLevelArcade = level ? level->arcadeLevel() : player.currentLevelArcade + 1;
    player.forceNewGame = true;
    player.bonusLevelArcade = false;
    TSaveGame::save();
}

void ResultWindows::showSummary() {
    // Listing the widgets under their common base class lets one loop hide texts and buttons
    // alike.
    for (auto& widget : std::initializer_list<std::shared_ptr<platform::gpu2d::DisplayObject>>{
             w_.soundText, w_.soundButton, w_.relaxText, w_.relaxButton})
        hide(widget);
    // Everything below sees the run already advanced: after level 7, progressLine() is given 8.
    advanceArcade();
    Global* global = w_._global;
    LevelNavigator* level = global ? global->levelNavigator() : nullptr;
    const bool miniGame = TGlobalClass::gameMode == ConstClass::MATCH3_MODE;

    if (w_.widgetBG) w_.widgetBG->setVisible(true);
    w_.showText(w_.widgetNotifMenu, w_.text("W_summary_title"));
    if (w_.widgetNotifInfo) {
        w_.widgetNotifInfo->setVAlign(platform::gpu2d::VAlign::center);
        w_.widgetNotifInfo->setColor(WindowStyle::current().infoLineColor);
    }
    w_.showText(w_.widgetNotifInfo, w_.levelWindows_->summaryText());
    w_.showText(w_.arcadePercentageText, w_.progressLine(level ? level->arcadeLevel() : 1));
    w_.showText(w_.arcadeScoreText, scoreLine());
    Match3Navigator* match3 = global ? global->match3Navigator() : nullptr;
    // The bonus comes from the navigator of the mode just played, and counts as 0 when that
    // navigator is absent.
    const int32_t bonus = miniGame ? (match3 ? match3->bonusEarned() : 0) : (level ? level->bonusEarned() : 0);
    // Express mode shows no bonus line whatever the value, and other modes drop it at 0 or below.
    // The widget is hidden explicitly so that a line from an earlier summary cannot remain.
    if (TGlobalClass::gameMode != ConstClass::EXPRESS_MODE && bonus > 0)
        w_.showText(w_.arcadeBonusScoreText, w_.text("W_bonus_score") + " " + TGlobalClass::addCommas(bonus));
    else
        hide(w_.arcadeBonusScoreText);
    w_.setButton(w_.buttonLeft, "W_main_menu_button", B::MAINMENU_BUTTON);
    w_.setButton(w_.buttonRight, arcadeNextKey(), B::NEXT_LEVEL);
    showLeaderboards();
    // Kept last, after bonusEarned() has been read, so that ending the bonus level cannot affect
    // the number shown.
    if (level) level->endBonusLevel();
}

void ResultWindows::showSummaryWithAds() {
    hide(w_.soundText);
    hide(w_.soundButton);
    // The same advance as in the plain summary, with the same saves; this window then shows just
    // the title, the score in the small bonus field and the two buttons.
    advanceArcade();
    if (w_.widgetBG) w_.widgetBG->setVisible(true);
    w_.showText(w_.widgetNotifMenu, w_.text("W_summary_title"));
    w_.setButton(w_.buttonLeft, "W_main_menu_button", B::MAINMENU_BUTTON);
    w_.setButton(w_.buttonRight, arcadeNextKey(), B::NEXT_LEVEL);
    w_.showText(w_.arcadeBonusScoreTextSmall,
                w_.text("W_current_score") + " " + TGlobalClass::addCommas(ScoreManager::totalScore));
    AdsClass::checkConnection();
    AdsClass::reshowAds = true;
}

// Nothing is advanced, saved or taken from the score here, so progressLine() gets the level that
// was failed. The score is set back later, by tryAgain() or skipMiniGame().
void ResultWindows::showFailed() {
    LevelNavigator* level = w_._global ? w_._global->levelNavigator() : nullptr;
    const bool miniGame = TGlobalClass::gameMode == ConstClass::MATCH3_MODE;
    if (w_.widgetBG) w_.widgetBG->setVisible(true);
    w_.showText(w_.widgetNotifMenu, w_.text("W_arcade_level_failed"));
    if (w_.widgetNotifInfo) w_.widgetNotifInfo->setVAlign(platform::gpu2d::VAlign::center);
    w_.showText(w_.widgetNotifInfo, w_.text("W_arcade_level_failed_info"));
    // A failed mini-game can be skipped, while a failed level offers the way to the menu. act()
    // tells the two apart by this id alone.
    if (miniGame) w_.setButton(w_.buttonLeft, "W_skip_button", B::SKIP_BUTTON);
    else w_.setButton(w_.buttonLeft, "W_main_menu_button", B::MAINMENU_BUTTON);
    w_.setButton(w_.buttonRight, "W_try_again_button", B::CONTINUE_ARCADE_FAILED);
    w_.showText(w_.arcadePercentageText, w_.progressLine(level ? level->arcadeLevel() : 1));
    w_.showText(w_.arcadeScoreText, scoreLine());
}

void ResultWindows::showCompleteAll() {
    if (MenuNavigator* menu = w_._global ? w_._global->menuNavigator() : nullptr) menu->setStarted(false);
    // Raised only for a player without survival; otherwise the flag keeps its value.
    if (!TSaveGame::currentPlayer.survivalUnlock) TGlobalClass::survivalJustUnlocked = true;
    if (w_.widgetBG) w_.widgetBG->setVisible(true);
    w_.showText(w_.widgetNotifMenu, w_.text("W_congrats_title"));
    if (w_.widgetNotifInfo) w_.widgetNotifInfo->setVAlign(platform::gpu2d::VAlign::center);
    w_.showText(w_.widgetNotifInfo, w_.text("W_arcade_complete_all"));
    w_.showText(w_.arcadeScoreText,
                w_.text("W_final_score_text_only") + "\n" + std::to_string(ScoreManager::totalScore));
    w_.setButton(w_.uniButton, "W_main_menu_button", B::MAINMENU_BUTTON);
}

// Joins three amount and name pairs with the text pieces. Totals {10, 8, 5} and a limit of 20
// read: info1 10 A, 8 B info2 5 C info3 20 info4, where A, B and C are the item names.
std::string ResultWindows::goalText() const {
    const Match3Navigator* game = w_._global ? w_._global->match3Navigator() : nullptr;
    // Gives both references a vector that outlives them when there is no game; the amounts then
    // read 0 and the names are empty.
    static const std::vector<int32_t> none;
    const auto& totals = game ? game->goalTotals() : none;
    const auto& kinds = game ? game->goalKinds() : none;
    return w_.text("W_minigame_info1") + " " + amount(totals, 0) + " " + matchItemName(w_, kinds, 0) + ", " +
           amount(totals, 1) + " " + matchItemName(w_, kinds, 1) + " " + w_.text("W_minigame_info2") + " " +
           amount(totals, 2) + " " + matchItemName(w_, kinds, 2) + " " + w_.text("W_minigame_info3") + " " +
           std::to_string(game ? game->moveLimit() : 0) + " " + w_.text("W_minigame_info4");
}

// Either button counts as handled even in a style without leaderboards, so the press goes no
// further. Other ids return false and are left to the caller.
bool ResultWindows::actAnywhere(uint32_t buttonId) {
    if (buttonId != B::LEADERBOARD_BUTTON && buttonId != B::SUBMIT_SCORE_BUTTON) return false;
    const WindowStyle& style = WindowStyle::current();
    if (!style.leaderboards) return true;
    const bool arcade = TGlobalClass::arcadeMode;
    const std::string& board = arcade ? style.arcadeBoard : style.extrasBoard;
    // Submitting goes on to display the board as well. An arcade run sends the stored scoreArcade,
    // not the live total; advanceArcade() makes the two equal at the end of a level.
    if (buttonId == B::SUBMIT_SCORE_BUTTON)
        tamrow::QXGameLib::SubmitScore(board, arcade ? TSaveGame::currentPlayer.scoreArcade : ScoreManager::totalScore,
                                       "");
    tamrow::QXGameLib::DisplayScoreboard(board);
    return true;
}

// Saves through the navigator of the current screen before the fade begins. Ads are taken down
// only when leaving the level screen. Without a Global nothing happens, not even the fade.
void ResultWindows::mainMenu() {
    Global* global = w_._global;
    if (!global) return;
    if (onMatch3Screen()) {
        if (Match3Navigator* match3 = global->match3Navigator()) match3->saveGame();
    } else {
        AdsClass::RemoveAds();
        AdsClass::forceCancel();
        if (LevelNavigator* level = global->levelNavigator()) level->saveOnExit();
    }
    w_.fadeToMenu();
}

// Puts the score back to where the level began: with initScore 4000 and 4600 reached, both score
// fields become 4000. The style decides whether the level select report goes out before or after
// the fade call.
void ResultWindows::tryAgain() {
    const int32_t start = TSaveGame::currentPlayer.initScore;
    const bool after = WindowStyle::current().reportsAfterFade;
    auto report = [this] { w_.reportLevelSelect(); };
    // The mini-game branch asks for the fade first, then restores the score and saves, and reports
    // only in styles that report after the fade. The level branch restores the score before its
    // fade call and reports in either style.
    if (onMatch3Screen()) {
        w_.fadeToMatch3();
        if (after) report();
        ScoreManager::score = ScoreManager::totalScore = start;
        TSaveGame::save();
        return;
    }
    ScoreManager::score = ScoreManager::totalScore = start;
    if (!after) report();
    w_.fadeToLevel();
    if (after) report();
}

void ResultWindows::skipMiniGame() {
    Global* global = w_._global;
    TPlayer& player = TSaveGame::currentPlayer;
    player.startedMatch3 = false;
    // Points won in the mini-game are dropped. This and the cleared startedMatch3 must come before
    // the save below, so that the stored record shows the mini-game as left.
    ScoreManager::score = ScoreManager::totalScore = player.initScore;
    Match3Navigator* game = global ? global->match3Navigator() : nullptr;
    if (game) {
        player.match3Level = game->skipLevel();
    } else {
        ++player.match3Level;
    }
    TSaveGame::save();
    // The level screen writes the new level number when it next saves.
    LevelNavigator* level = global ? global->levelNavigator() : nullptr;
    if (level) level->setArcadeLevel(level->arcadeLevel() + 1);
    w_.advanceLevel();
}

bool ResultWindows::act(uint32_t buttonId) {
    // Window and screen are noted before anything is called, since the calls below can open
    // another window or start a change of screen. For windows of this class the result is true
    // even when the button means nothing there.
    const uint32_t id = w_.activeState;
    const bool level = !onMatch3Screen();
    switch (id) {
    case S::LEVEL_COMPLETE:
    case S::BONUS_LEVEL_COMPLETE:
        if (buttonId == B::NEXT_LEVEL) w_.advanceLevel();
        return true;
    case S::TIMES_UP:
    case S::CONGRATULATIONS:
    case S::ARCADE_COMPLETE_ALL:
        if (buttonId == B::MAINMENU_BUTTON) mainMenu();
        return true;
    case S::ARCADE_LEVEL_COMPLETE:
    case S::ARCADE_LEVEL_COMPLETE_ADS:
        if (buttonId == B::MAINMENU_BUTTON) {
            mainMenu();
        } else if (buttonId == B::NEXT_LEVEL) {
            w_.advanceLevel();
            // Uses the screen noted on entry, because advanceLevel() has already run by now.
            if (level) {
                AdsClass::RemoveAds();
                AdsClass::forceCancel();
            }
        }
        return true;
    case S::ARCADE_LEVEL_FAILED:
        if (buttonId == B::MAINMENU_BUTTON) mainMenu();
        else if (buttonId == B::CONTINUE_ARCADE_FAILED) tryAgain();
        else if (buttonId == B::SKIP_BUTTON) w_.showWindow(S::CONFIRM_SKIP);
        return true;
    case uint32_t(S::MATCH3_START):
        if (buttonId == B::SKIP_BUTTON) {
            w_.showWindow(S::CONFIRM_SKIP);
        } else if (buttonId == B::START_BUTTON) {
            // Starting needs no change of scene: clearing the dim and the goal window's pieces
            // uncovers the game. The hidden buttons keep their ids.
            w_.hideDim();
            for (auto& widget : {w_.buttonLeft, w_.buttonRight}) hide(widget);
            hide(w_.widgetBG);
            hide(w_.widgetNotifMenu);
            hide(w_.widgetNotifInfo);
        }
        return true;
    case uint32_t(S::CONFIRM_SKIP):
        if (buttonId == B::YES_BUTTON) {
            skipMiniGame();
        } else if (buttonId == B::CANCEL_BUTTON) {
            w_.hideDim();
            w_.hideSmallFrame();
            // The question uses the small buttons, so the large right one still carries the id of
            // the window beneath: START_BUTTON from the goal window, CONTINUE_ARCADE_FAILED from
            // the failed one. Cancel reads it to reopen the right window, so the question must
            // never reuse that button.
            const bool fromStart = w_.buttonRight && w_.buttonRight->idx == B::START_BUTTON;
            w_.showWindow(fromStart ? S::MATCH3_START : int32_t(S::ARCADE_LEVEL_FAILED));
        }
        return true;
    default:
        return false;
    }
}

}  // namespace title
