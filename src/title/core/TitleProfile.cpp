/*
 * Builds one constant profile for each of the three titles and hands out the one currently
 * selected. Each make function fills a TitleProfile field by field, and of() builds all three on
 * its first call and keeps them for the rest of the run. select() only changes which title
 * current() looks up, so it has to come before code that copies profile values into its own state,
 * such as TGlobalClass::initForTitle. A new field needs a value in all three make functions, or a
 * default that suits the titles that leave it out.
 */
#include "title/core/TitleProfile.h"

#include "title/core/TProductCheck.h"

namespace title {

namespace {

// Selvane is also the default title, so these values are what static initialisers see before a
// title is selected.
TitleProfile makeSelvane() {
    TitleProfile p;
    p.id = TitleId::Selvane;
    p.titleName = "Selvane";
    // Three values go together here: 12 scenes, 12 entries in sceneNames, and a last arcade level
    // of ten times the scene count. TGlobalClass also makes one item pool per scene from this
    // number.
    p.sceneCount = 12;
    p.lastArcadeLevel = 120;
    p.saveStoreName = "Selvane_Tovrel";
    p.enableLeaderboardBtn = true;
    // TGlobalClass::getGameMode tests this letter before its fixed ones, so it must not be C, M,
    // B, F, E or M3, or that mode could no longer be reached.
    p.itemHuntLetter = "H";
    p.ownInstalledFlag = &TProductCheck::caldrinInstalled;  // as shipped: Selvane marks the Caldrin key
    p.scoreFont = "Merriweather";
    p.scoreLabelTextKey = "W_score_text_only";
    p.levelScoreX = 310;
    p.levelScoreY = 945;
    p.match3ScoreX = 335;
    p.match3ScoreY = 945;
    p.calmTune = "hog1";
    p.livelyTune = "Minigame1";
    p.numberedTunes = false;
    p.hostForwardsInGameState = false;
    p.hasLanguageXml = true;
    p.dataFolder = "data_selvane";
    p.sdScale = 0.8f;
    p.textureRuleByWidth = true;
    p.hasDebugLayer = true;
    p.vectorFont = "Merriweather";
    p.loadingTextFont = "Merriweather";
    p.lineBreakEscapes = true;
    p.handlesLostContext = false;
    p.resumeNeedsReadyLevel = true;
    p.unlocksModesOnTitleStart = false;
    p.screenAssetsOnly = false;
    p.titleBackground = "title_BG.eag";
    p.titleScreenLoadsLevelList = false;
    p.match3ColumnX0 = 56.f;
    p.match3ColumnDX = 70.f;
    p.match3RowY0 = 200.f;
    p.match3RowDY = 68.5f;
    p.match3FirstBoardDY = 50.f;
    p.match3Kinds = {"brooch", "can", "briefcase", "drum", "magician_hat", "coin",
                     "hat", "light_bulbs", "ribbon", "mask", "ticket"};
    // The placeholder is one of the names in match3Kinds; keep it so when the list changes.
    p.match3Placeholder = "brooch";
    // Six pairs that run on from 1 to 8 without a gap or an overlap, the same as in Orrick.
    p.match3Palette = {{1, 2}, {3, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}};
    // Designated initialisers have to follow the order in which the members are declared, and a
    // member left out takes its default without a warning being required.
    p.match3Rules = {.renumberAfterSwapPass = true, .labelTurnsRed = true, .metFont = "Merriweather", .metRecolours = true, .winSound = "", .interstitialThroughAdSlot = false};
    p.numberedLevelList = false;
    p.sceneNames = {"Ticket Windows", "Balcony Seats", "Gorgeous Singer", "Dressing Room",
                    "The Dancer", "Opera Singer", "Musician's Rehearsal", "Soloist and Pianist",
                    "Relaxing at a Bar", "Carnival", "Theatre Entrance", "Rich Man and his Car"};
    // From here to the level adverts come the sizes and positions of the level screen. They are
    // set title by title, so moving an item here leaves the other two titles as they are.
    p.timerWidth = 442.f;
    p.hintHeight = 123.f;
    p.uiHeightScale = 1.f;
    p.uiAfterRow = 1;
    p.hintFillX = 475, p.hintFillY = 863;
    p.hintGlassX = 467, p.hintGlassY = 855;
    p.hintTextX = 470, p.hintTextY = 840;
    // Selvane is the only title with a timer frame, so the frame position below is set only in
    // this function.
    p.hasTimerFrame = true;
    p.timerFrameX = 292, p.timerFrameY = 832;
    p.timerFillX = 72, p.timerFillY = 825;
    p.timerGlassX = 60, p.timerGlassY = 810;
    p.pauseBtnX = 15, p.pauseBtnY = 857, p.pauseBtnSize = 60;
    p.soundBtnX = 13, p.soundBtnY = 945;
    p.muteIconX = 9, p.muteIconY = 933;
    p.startTextX = 95, p.startTextY = 865;
    p.levelAdsX = 150, p.levelAdsY = 345;
    p.levelSimulatesMultitouch = false;
    p.levelInterstitial = true;
    p.reportsLevelSelectOnLevelStart = false;
    p.penaltyFont = "Merriweather";
    p.hintFont = "Merriweather";
    p.promptFont = "Merriweather";
    // \"bg\" is also the beginning of \"bg2\", and the second entry names \"bg2\" next to it. Keep
    // the two entries in step if a tag is renamed.
    p.itemTagTests = {{"nm", "", 1}, {"bg", "bg2", 2}, {"bg2", "", 3}};
    p.smallItemTouchMargin = true;
    p.findListX = 320.f, p.findListY = 860.f;
    p.picturePlaceX0 = 150.f, p.picturePlaceDX = 140.f;
    p.pictureEntryMaxWidth = 140.f;
    p.nameEntryFont = "Merriweather";
    p.reportsLevelEndOnNext = false;
    p.timeOutSounds = false;
    p.memorizeCountText = "";
    p.levelEndReportFirst = false;
    p.interstitialThroughAdsClass = false;
    p.interstitialPlacement = "";
    p.hostLogsApiReady = true;
    p.hostCopiesSwitchesOnReady = true;
    p.hostStopsEngineOnPause = true;
    p.hostLogsGameState = true;
    p.hostLogsPurchasePage = false;
    p.adsCaptionDY = -125.f;
    // The \\n is already a real line break in the string, not an escape left in the text.
    p.adsCaptionText = "Like this game?\nWe have more awesome game:";
    p.adsCaptionFont = "Merriweather";
    p.adsReviewFont = "Merriweather";
    return p;
}

// Orrick shares the language file, the item hunt letter and the item tags with Selvane, but uses
// the mulan fonts and has no leaderboard button.
TitleProfile makeOrrick() {
    TitleProfile p;
    p.id = TitleId::Orrick;
    p.titleName = "Orrick";
    // 13 scenes match the 13 entries of sceneNames and the last arcade level of 130. Change the
    // three together.
    p.sceneCount = 13;
    p.lastArcadeLevel = 130;
    // The store names follow no common pattern: this one has a plural and a version suffix, the
    // other two have neither. They cannot be derived from titleName.
    p.saveStoreName = "Orrick_Tovrels_v1";
    p.enableLeaderboardBtn = false;
    p.itemHuntLetter = "H";
    // A pointer to member names the flag without needing a TProductCheck object; whoever uses it
    // applies it to an object of that class.
    p.ownInstalledFlag = &TProductCheck::orrickInstalled;
    p.scoreFont = "mulan 30";
    p.scoreLabelTextKey = "W_score_text_only";
    p.levelScoreX = 335;
    p.levelScoreY = 945;
    p.match3ScoreX = 335;
    p.match3ScoreY = 945;
    p.calmTune = "hog1";
    p.livelyTune = "hog2";
    p.numberedTunes = false;
    p.hostForwardsInGameState = false;
    p.hasLanguageXml = true;
    p.dataFolder = "data_orrick";
    p.sdScale = 0.7f;
    p.textureRuleByWidth = false;
    p.hasDebugLayer = false;
    // The vector font is given by name alone, while most other mulan entries in this profile add a
    // size, such as \"mulan 25\".
    p.vectorFont = "mulan";
    p.loadingTextFont = "mulan 25";
    p.lineBreakEscapes = true;
    p.handlesLostContext = false;
    p.resumeNeedsReadyLevel = true;
    p.unlocksModesOnTitleStart = true;
    p.screenAssetsOnly = false;
    p.titleBackground = "title_BG.eag";
    p.titleScreenLoadsLevelList = false;
    // The column values equal Selvane's. The rows start 12 lower, at 212 instead of 200, and their
    // step is 2 smaller, 66.5 instead of 68.5.
    p.match3ColumnX0 = 56.f;
    p.match3ColumnDX = 70.f;
    p.match3RowY0 = 212.f;
    p.match3RowDY = 66.5f;
    p.match3FirstBoardDY = 0.f;
    p.match3Kinds = {"lady_bug", "red_mushroom", "acorn", "pine_cone", "green_frog",
                     "yellow_flower", "mapple_leaf", "white_butterfly"};
    // Again one of the kinds, the first in the list.
    p.match3Placeholder = "lady_bug";
    // The pairs end at 8, which is also the number of names in match3Kinds. A longer or shorter
    // list needs the last pairs adjusted.
    p.match3Palette = {{1, 2}, {3, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}};
    p.match3Rules = {.renumberAfterSwapPass = false, .labelTurnsRed = true, .metFont = "mulan green outline", .metRecolours = false, .winSound = "level_complete", .interstitialThroughAdSlot = false};
    p.numberedLevelList = false;
    p.sceneNames = {"Lovely Orrick", "Resting with a Unicorn", "Playing with Red Parrot", "Dancing Merrily",
                    "Wolf Companion", "Fairy Friend", "Dwarf Warrior", "Satyr the Flutist",
                    "Flowers Disguise", "Caring a Human", "Her Dear Deer", "Fearless Hobbit", "Snake Pet"};
    p.timerWidth = 380.f;
    p.hintHeight = 105.f;
    // The only title with a height scale other than 1.
    p.uiHeightScale = 0.92f;
    p.uiAfterRow = 5;
    p.hintFillX = 490, p.hintFillY = 873;
    p.hintGlassX = 482, p.hintGlassY = 865;
    p.hintTextX = 485, p.hintTextY = 862;
    // No frame position is assigned, so timerFrameX and timerFrameY keep the defaults of the
    // struct.
    p.hasTimerFrame = false;
    p.timerFillX = 120, p.timerFillY = 820;
    p.timerGlassX = 95, p.timerGlassY = 795;
    p.pauseBtnX = 15, p.pauseBtnY = 885, p.pauseBtnSize = 50;
    p.soundBtnX = 13, p.soundBtnY = 945;
    p.muteIconX = 18, p.muteIconY = 945;
    p.startTextX = 100, p.startTextY = 850;
    p.levelAdsX = 150, p.levelAdsY = 345;
    p.levelSimulatesMultitouch = false;
    p.levelInterstitial = false;
    p.reportsLevelSelectOnLevelStart = true;
    p.penaltyFont = "mulan 40";
    p.hintFont = "mulan 25";
    p.promptFont = "mulan 30";
    p.itemTagTests = {{"nm", "", 1}, {"bg", "bg2", 2}, {"bg2", "", 3}};
    p.smallItemTouchMargin = true;
    p.findListX = 320.f, p.findListY = 860.f;
    p.picturePlaceX0 = 160.f, p.picturePlaceDX = 135.f;
    p.pictureEntryMaxWidth = 125.f;
    p.nameEntryFont = "mulan 30";
    p.reportsLevelEndOnNext = true;
    p.timeOutSounds = true;
    p.memorizeCountText = "";
    p.levelEndReportFirst = false;
    p.interstitialThroughAdsClass = false;
    p.interstitialPlacement = "";
    p.hostLogsApiReady = false;
    p.hostCopiesSwitchesOnReady = true;
    p.hostStopsEngineOnPause = false;
    p.hostLogsGameState = true;
    p.hostLogsPurchasePage = false;
    p.adsCaptionDY = -125.f;
    p.adsCaptionText = "Like this game?\nWe have more awesome game:";
    p.adsCaptionFont = "mulan 20";
    p.adsReviewFont = "mulan 30";
    return p;
}

// Caldrin differs most from the other two. It has no language XML, so several labels that the
// others leave unset are written here as plain text, and many of its switches have the opposite
// value.
TitleProfile makeCaldrin() {
    TitleProfile p;
    p.id = TitleId::Caldrin;
    p.titleName = "Caldrin";
    // 10 scenes match the 10 entries of sceneNames and the last arcade level of 100.
    p.sceneCount = 10;
    p.lastArcadeLevel = 100;
    p.saveStoreName = "Caldrin_Tovrel";
    p.enableLeaderboardBtn = true;
    // \"S\" takes the place of the \"H\" used by the other titles, so \"H\" gives mode 0 from
    // getGameMode while Caldrin is selected.
    p.itemHuntLetter = "S";
    p.ownInstalledFlag = &TProductCheck::caldrinInstalled;
    p.scoreFont = "mulan 30";
    // The label itself is given, where Selvane and Orrick set scoreLabelTextKey. The trailing
    // space is part of the text.
    p.scoreLabelText = "SCORE: ";
    p.levelScoreX = 300;
    p.levelScoreY = 950;
    p.match3ScoreX = 300;
    p.match3ScoreY = 950;
    p.calmTune = "title";
    p.livelyTune = "hog";
    // Only this title turns numberedTunes on, and its tune names carry no digit, unlike \"hog1\"
    // and \"hog2\" in Orrick.
    p.numberedTunes = true;
    p.hostForwardsInGameState = true;
    p.hasLanguageXml = false;
    p.dataFolder = "data_caldrin";
    p.sdScale = 0.7f;
    p.textureRuleByWidth = false;
    p.hasDebugLayer = false;
    p.vectorFont = "mulan";
    p.loadingTextFont = "mulan 25";
    p.lineBreakEscapes = false;
    p.handlesLostContext = true;
    p.resumeNeedsReadyLevel = false;
    p.unlocksModesOnTitleStart = false;
    p.screenAssetsOnly = true;
    p.titleBackground = "titleBG.eag";
    p.titleScreenLoadsLevelList = true;
    p.match3ColumnX0 = 60.f;
    p.match3ColumnDX = 68.5f;
    p.match3RowY0 = 188.f;
    p.match3RowDY = 65.f;
    p.match3FirstBoardDY = 0.f;
    p.match3Kinds = {"crab", "shrimp", "lobster", "starfish", "fish", "yellow_shell",
                     "chest", "shell", "seaweed", "green_shell", "jelly_fish", "bottle"};
    // The eleventh of the twelve kinds, not the first as in the other titles.
    p.match3Placeholder = "jelly_fish";
    // Six pairs again, but they run from 1 to 12 to cover all twelve kinds. The first pair alone
    // spans four numbers, 1 to 4.
    p.match3Palette = {{1, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 11}, {12, 12}};
    p.match3Rules = {.renumberAfterSwapPass = false, .labelTurnsRed = false, .metFont = "mulan green outline", .metRecolours = false, .winSound = "level_complete", .interstitialThroughAdSlot = true};
    p.numberedLevelList = true;
    p.sceneNames = {"Caldrin & Jellyfish", "Deep down in the waters", "Exploring the Old Ruins",
                    "Singing with the birds", "White Horse", "Her Little Secret", "Perfect Match",
                    "Castaway", "Saving my prince", "Fun with merkids"};
    p.timerWidth = 380.f;
    p.hintHeight = 105.f;
    p.uiHeightScale = 1.f;
    p.uiAfterRow = 8;
    p.hintFillX = 490, p.hintFillY = 863;
    p.hintGlassX = 482, p.hintGlassY = 855;
    p.hintTextX = 485, p.hintTextY = 852;
    p.hasTimerFrame = false;
    p.timerFillX = 120, p.timerFillY = 820;
    p.timerGlassX = 70, p.timerGlassY = 810;
    p.pauseBtnX = 10, p.pauseBtnY = 870, p.pauseBtnSize = 50;
    p.soundBtnX = 6, p.soundBtnY = 953;
    p.muteIconX = 15, p.muteIconY = 960;
    p.startTextX = 100, p.startTextY = 850;
    p.levelAdsX = 150, p.levelAdsY = 385;
    p.levelSimulatesMultitouch = true;
    p.levelInterstitial = false;
    p.reportsLevelSelectOnLevelStart = false;
    p.penaltyFont = "mulan 40";
    p.hintFont = "mulan 25";
    p.promptFont = "mulan 30";
    p.penaltyText = "Please be careful when tapping.\nWe don\u2019t want to disturb life in the ocean!";
    p.hintLabelText = "HINT!";
    p.promptText = "Memorize this scene!\nTap here to start!";
    // Caldrin's scene files use whole words as tags. Neither is the beginning of the other, and
    // there is no third entry.
    p.itemTagTests = {{"normal", "", 1}, {"background", "", 2}};
    p.smallItemTouchMargin = false;
    p.findListX = 300.f, p.findListY = 850.f;
    p.picturePlaceX0 = 150.f, p.picturePlaceDX = 140.f;
    p.pictureEntryMaxWidth = 140.f;
    p.nameEntryFont = "mulan 30";
    p.reportsLevelEndOnNext = false;
    p.timeOutSounds = true;
    p.memorizeCountText = "Game will start in ";
    p.levelEndReportFirst = true;
    p.interstitialThroughAdsClass = true;
    p.interstitialPlacement = "Game Screen";
    p.hostLogsApiReady = true;
    p.hostCopiesSwitchesOnReady = false;
    p.hostStopsEngineOnPause = true;
    p.hostLogsGameState = false;
    p.hostLogsPurchasePage = true;
    p.adsCaptionDY = -115.f;
    p.adsCaptionText = "Like this game? We have more awesome game:";
    p.adsCaptionFont = "mulan 20";
    p.adsReviewFont = "mulan 30";
    return p;
}

// The initial value is a constant, so it is in place before any dynamic initialiser in the program
// runs, and current() already works there.
TitleId gCurrent = TitleId::Selvane;

}  // namespace

// The first call builds all three profiles, whichever id is asked for. The references stay valid
// for the rest of the run, and an id outside the enum gives Selvane through byTitle.
const TitleProfile& TitleProfile::of(TitleId id) {
    // Built on first use, so that other statics may read a profile safely.
    static const TitleProfile selvane = makeSelvane();
    static const TitleProfile orrick = makeOrrick();
    static const TitleProfile caldrin = makeCaldrin();
    // All three arguments have the same type, so the compiler would not notice a swapped order; it
    // has to be Selvane, Orrick, Caldrin.
    return byTitle(id, selvane, orrick, caldrin);
}

// The selection is looked up on each call. A reference kept from before select() still shows the
// earlier title.
const TitleProfile& TitleProfile::current() { return of(gCurrent); }

// Nothing else is updated here: state already copied from a profile, such as the item pools, keeps
// the old title's values until it is set again.
void TitleProfile::select(TitleId id) { gCurrent = id; }

}  // namespace title
