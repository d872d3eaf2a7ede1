/*
 * Advances a running level by one frame, working directly on the clocks and flags of the
 * GameScreen it refers to. A step ends early when the screen is paused, when the game is over, or
 * when a window or the start prompt shows; in that last case only the memorize count-down moves.
 * Otherwise the step takes time off the play clock, routes a time-out by game mode and then
 * recharges the hint. A negative gameDuration or memorizeDuration means that the time has run out.
 */
#include "title/level/LevelClock.h"

#include <cmath>
#include <string>

#include "fenlow/assetPath.h"
#include "fenlow/cSprite.h"
#include "platform/gpu2d/Quad.h"
#include "title/ads/AdsClass.h"
#include "title/core/ConstClass.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/modes/HOClass.h"
#include "title/modes/HOClassExpress.h"
#include "title/modes/HOClassMemory.h"
#include "title/modes/HOObjects.h"
#include "title/save/ScoreManager.h"
#include "title/windows/ExtendTextField.h"
#include "title/windows/TWindowDisplay.h"
#include "title/windows/TWindowState.h"
#include "title/windows/UIText.h"

namespace title {

void LevelClock::step(double dt) {
    if (s_.paused) return;
    // Comes before the gameOver test, so the displayed score can go on catching up after the level
    // has ended.
    if (ScoreManager::updatingScore) ScoreManager::updateDisplayedScore();
    if (s_.gameOver) return;
    if (s_.windowOpen() || (s_.startText && s_.startText->visible())) {
        // The frame that takes memorizeDuration below zero still shows a count; the next one ends
        // the phase.
        if (s_.onMemorize && s_.memorizeDuration >= 0) {
            s_.memorizeDuration -= dt;
            showMemorizeCount();
        } else if (s_.onMemorize) {
            endMemorize();
        }
        return;
    }
    AdsClass::checkTimeOut();

    if (s_.gameDuration >= 0 && clockRuns()) {
        const bool extrasBonus = s_.bonusLevel && !TGlobalClass::arcadeMode;
        // A bonus level outside arcade drains three times as fast: a frame of 0.02 s costs 0.06 s.
        s_.gameDuration -= extrasBonus ? 3 * dt : dt;
        s_.hud_.drawTimer();
    }
    // Tested apart from the block above, so a time-out held back by an item in flight is tried
    // again on later frames, although the clock no longer counts down.
    if (s_.gameDuration < 0) routeTimeOut();

    if (!s_.hasHint && TGlobalClass::gameMode != ConstClass::EXPRESS_MODE) {
        s_.hintTimer += dt;
        s_.hud_.drawHint();
        // hintTimer is not reset here; the recharge stops because hasHint is now true.
        if (s_.hintTimer >= s_.recoverTime) {
            s_.hasHint = true;
            if (s_.hintText) s_.hintText->setVisible(true);
        }
    }
}

// One matching condition is enough to stop the clock. Relax mode leaves express and bonus levels
// timed, while casual difficulty stops the clock in every mode.
bool LevelClock::clockRuns() const {
    const int32_t gameMode = TGlobalClass::gameMode;
    const bool express = gameMode == ConstClass::EXPRESS_MODE;
    const bool flying = s_._HOClass && s_._HOClass->itemTweening;
    if (express && flying) return false;
    if (TGlobalClass::relaxModeOn && TGlobalClass::arcadeMode && !express && !s_.bonusLevel) return false;
    if (TGlobalClass::gameDifficulty == ConstClass::CASUAL_DIFFICULTY) return false;
    if (s_._HOClass && s_._HOClass->itemFoundCount >= s_._HOClass->maxItems) return false;
    return true;
}

void LevelClock::routeTimeOut() {
    // A found item in flight is never cut short; the test repeats next frame.
    if (!s_._HOClass || s_._HOClass->itemTweening) return;
    HOClass& mode = *s_._HOClass;
    const int32_t gameMode = TGlobalClass::gameMode;
    const TitleProfile& profile = TitleProfile::current();
    if (gameMode == ConstClass::EXPRESS_MODE) {
        auto* express = dynamic_cast<HOClassExpress*>(&mode);
        const int32_t item = mode.currentItemIdx, entry = mode.currentItemUIIdx;
        // The entry index serves both interface arrays and the item index the scene array, so each
        // is checked against its own array. The found marks are set before removeMissedItem
        // receives the same two indexes.
        if (entry >= 0 && size_t(entry) < mode.itemTextUIAr.size() && mode.itemTextUIAr[size_t(entry)])
            mode.itemTextUIAr[size_t(entry)]->itemIsFound = true;
        if (entry >= 0 && size_t(entry) < mode.itemUIAr.size() && mode.itemUIAr[size_t(entry)])
            mode.itemUIAr[size_t(entry)]->itemIsFound = true;
        if (item >= 0 && size_t(item) < mode.itemHOAr.size() && mode.itemHOAr[size_t(item)])
            mode.itemHOAr[size_t(item)]->found = true;
        if (mode.itemFoundAr) mode.itemFoundAr->push_back(item);
        if (express) {
            express->removeMissedItem(item, entry);
        } else {
            // No express play mode to take the item out: end the level
            // rather than count the same item down for ever.
            s_.gameOver = true;
            s_.openWindow(TWindowState::TIMES_UP);
        }
        return;
    }
    // Set before a window opens: step returns on gameOver, so the time-out is routed once.
    s_.gameOver = true;
    if (TGlobalClass::arcadeMode) {
        // In arcade, running out of time in a bonus or memory flash level leads to the completion
        // window, not to failure.
        if (s_.bonusLevel || gameMode == ConstClass::MEMORYFLASH_MODE) {
            s_.openWindow(TWindowState::ARCADE_LEVEL_COMPLETE);
        } else {
            if (profile.timeOutSounds) s_.playSound("level_fail");
            s_.openWindow(TWindowState::ARCADE_LEVEL_FAILED);
        }
        return;
    }
    if (s_.bonusLevel) {
        if (profile.timeOutSounds) s_.playSound("level_complete");
        // The cast comes before the subtraction, so an empty list gives -1 instead of wrapping
        // around. With 20 entries the last index is 19, and only that scene gets the
        // congratulations window.
        const int32_t last = int32_t(fenlow::assetPath::imageAr.size()) - 1;
        s_.openWindow(s_.selectedDuzo == last ? TWindowState::CONGRATULATIONS : TWindowState::BONUS_LEVEL_COMPLETE);
        return;
    }
    if (profile.timeOutSounds) s_.playSound("level_fail");
    s_.openWindow(TWindowState::TIMES_UP);
}

void LevelClock::showMemorizeCount() {
    TWindowDisplay* windows = TGlobalClass::_windowDisplay.get();
    if (!windows || !windows->widgetNotifInfo) return;
    const TitleProfile& profile = TitleProfile::current();
    std::string words = profile.memorizeCountText;
    if (profile.hasLanguageXml) words = UIText(s_.languageXML).get("W_memorize_it_info") + " ";
    // Counts the second in progress: 4.2 s left shows 5 and 0.3 s shows 1. A last value of -0.01
    // also shows 1, because trunc rounds toward zero.
    const int64_t n = int64_t(std::trunc(s_.memorizeDuration)) + 1;
    windows->widgetNotifInfo->setText(words + std::to_string(n) + " 's");
}

void LevelClock::endMemorize() {
    s_.onMemorize = false;
    if (TWindowDisplay* windows = TGlobalClass::_windowDisplay.get()) {
        if (windows->_blackScreen) windows->_blackScreen->setVisible(false);
        if (windows->widgetBG) windows->widgetBG->setVisible(false);
        if (windows->uniButton) windows->uniButton->setVisible(false);
        if (windows->widgetNotifMenu) windows->widgetNotifMenu->setVisible(false);
        if (windows->widgetNotifInfo) windows->widgetNotifInfo->setVisible(false);
    }
    // The cast gives null for other play modes and when no mode exists, so the call is made only
    // for HOClassMemory.
    if (auto* memory = dynamic_cast<HOClassMemory*>(s_._HOClass.get())) memory->setMemoryList(false);
}

}  // namespace title
