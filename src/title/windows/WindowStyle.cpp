/*
 * Builds three sets of fonts, sizes, boxes and switches for the window layer and hands out the one
 * that belongs to a title id. Two builders start from the struct's defaults, so a field they leave
 * out keeps its header value; the third starts from a finished Orrick set and overwrites parts of
 * it. The sets are constant once built, and callers share them by reference.
 */
#include "title/windows/WindowStyle.h"

namespace title {

namespace {

WindowStyle makeSelvane() {
    WindowStyle s;
    s.atlasName = "windows";
    s.buttonImage = "button";
    s.buttonFont = "Merriweather";
    s.buttonSize = 35;
    s.smallUniButtonSize = 27;
    s.smallUniButtonScale = 1.f;
    s.leaderboardSize = 32;
    s.submitScoreSize = 32;
    const std::string f = "Merriweather";
    s.widgetNotifMenu = {f, 40};
    s.widgetNotifInfo = {f, 22};
    s.notifMenu = {f, 50};
    s.notifInfo = {f, 30};
    s.arcadeText = {f, 20};
    s.smallWidgetNotifMenu = {f, 40};
    s.smallWidgetNotifInfo = {f, 22};
    s.playerName = {f, 40};
    s.word = {f, 35};
    s.modeText = {f, 26};
    s.difficultyText = {f, 28};
    s.difficultyInfo = {f, 25};
    s.redText = {f, 22};
    s.inputName = {f, 30};
    s.switchLabel = {f, 25};
    // The three lines of a description fit the row under the name in the outline face.
    s.difficultyTextDY = -6;
    // Both offsets count from the row's top: the name's box, 60 high by default, runs from -6 to
    // 54, so a description at 32 begins inside it, not below it.
    s.difficultyInfoDY = 32;
    return s;
}

WindowStyle makeOrrick() {
    WindowStyle s;
    s.atlasName = "windows";
    s.buttonImage = "button_1";
    s.buttonFont = "mulan 35";
    s.buttonSize = 35;
    s.smallUniButtonSize = 35;
    s.smallUniButtonScale = 0.9f;
    s.leaderboardSize = 35;
    s.submitScoreSize = 32;
    s.widgetNotifMenu = {"mulan 40", 40};
    s.widgetNotifInfo = {"sortsmillgoudy", 30};
    s.notifMenu = {"mulan 60", 60};
    s.notifInfo = {"sortsmillgoudy", 45};
    s.arcadeText = {"mulan 20", 20};
    s.smallWidgetNotifMenu = {"mulan 40", 40};
    s.smallWidgetNotifInfo = {"sortsmillgoudy", 30};
    s.playerName = {"mulan", 40};
    s.word = {"mulan 35", 35};
    s.modeText = {"mulan 30", 30};
    s.difficultyText = {"mulan 30", 30};
    s.difficultyInfo = {"mulan 25", 25};
    s.redText = {"sortsmillgoudy", 30};
    s.inputName = {"mulan", 30};
    s.switchLabel = {"mulan 35", 35};
    s.wordWidth = 100;
    s.wordHeight = 40;
    s.difficultyTextWidth = 200;
    s.difficultyTextHeight = 40;
    s.widgetNotifInfoInset = 200;
    s.widgetNotifInfoHeight = 300;
    s.redTextInset = 160;
    s.redTextHeight = 150;
    s.smallWidgetNotifInfoInset = 160;
    s.smallWidgetNotifInfoHeight = 150;
    // Rows start at 210, 345, 480 and so on, against 170, 316.25 and 462.5 by default.
    s.slotTop = 210;
    s.slotStep = 135;
    s.smallInfoSizeOnShow = 30;
    s.builtInArcadeTexts = false;
    s.trivia = true;
    s.resultScoreLine = true;
    s.levelCompleteSound = true;
    s.reportsGameEnd = true;
    s.reportsAfterFade = true;
    s.arcadeBoard = "ArcadeHighscore_Orrick";
    s.extrasBoard = "ExtrasHighscore_Orrick";
    s.chosenNameColor = 0x000000;
    s.infoLineColor = 0x000000;
    return s;
}

// Caldrin: Orrick's bitmap faces with its own atlas, sizes and switches.
WindowStyle makeCaldrin() {
    // A change in makeOrrick() reaches this set too, unless the field is set again below; the slot
    // rows and the leaderboard names, for example, are inherited.
    WindowStyle s = makeOrrick();
    s.atlasName = "windows_widget";
    s.atlasInScreenAssets = true;
    s.buttonImage = "button";
    // Has to be written out although 0 is the struct's default, because the copied set holds 30.
    s.smallInfoSizeOnShow = 0;
    s.newProfileGetsModes = false;
    s.pictureFrame = "pearl";
    s.silhouetteFrame = "pearl";
    s.sampleBubbleFrame = "round_bubble";
    s.sampleMiddle = 49;
    s.closeButtonFrame = "exit_button";
    // The number in the face name does not set the size: this face is \"mulan 60\", used at size
    // 50.
    s.notifMenu = {"mulan 60", 50};
    s.modeText = {"mulan 30", 26};
    s.difficultyText = {"mulan 30", 28};
    s.widgetNotifInfoInset = 50;
    s.widgetNotifInfoHeight = 300;
    s.smallWidgetNotifInfoInset = 50;
    s.smallWidgetNotifInfoHeight = 150;
    s.redTextInset = 60;
    s.switchButtonX = 450;
    s.bonusLineDY = 440;
    s.inputNameInset = 100;
    s.trivia = false;
    s.resultScoreLine = false;
    s.reportsGameEnd = false;
    s.reportsLevelSelect = false;
    s.leaderboards = false;
    s.chosenNameColor = 0xFFFF00;
    s.profileHintColor = 0xFFFF00;
    s.infoLineColor = 0xFFFF00;
    s.secondTapSelects = false;
    return s;
}

}  // namespace

// The first call builds all three sets, whichever id it asks for; they then live until the program
// ends, so references to them stay valid.
const WindowStyle& WindowStyle::of(TitleId id) {
    static const WindowStyle selvane = makeSelvane();
    static const WindowStyle orrick = makeOrrick();
    static const WindowStyle caldrin = makeCaldrin();
    return byTitle(id, selvane, orrick, caldrin);
}

const WindowStyle& WindowStyle::current() { return of(TitleProfile::current().id); }

}  // namespace title
