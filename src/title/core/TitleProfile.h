#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace title {

class TProductCheck;

enum class TitleId { Selvane, Orrick, Caldrin };

// The one of three per-title values that belongs to `id`.
template <class T>
const T& byTitle(TitleId id, const T& selvane, const T& orrick, const T& caldrin) {
    switch (id) {
    case TitleId::Orrick:
        return orrick;
    case TitleId::Caldrin:
        return caldrin;
    case TitleId::Selvane:
        break;
    }
    return selvane;
}

// Everything that differs between the three titles built from this engine.
// The module entry selects its title once, before anything else runs.
struct TitleProfile {
    TitleId id = TitleId::Selvane;
    std::string titleName;       // "Selvane", for log lines

    int32_t sceneCount = 0;       // scene packs, also the survival pools
    int32_t lastArcadeLevel = 0;  // built-in arcade level count

    std::string saveStoreName;       // the save game's local store
    bool enableLeaderboardBtn = true;  // initial host switch
    std::string itemHuntLetter;      // level-list letter of item hunt

    // Installed-products flag this title's title screen sets.
    bool TProductCheck::*ownInstalledFlag = nullptr;

    // Running score on the HUD.
    std::string scoreFont;
    std::string scoreLabelTextKey;  // UI text key of the label, or empty
    std::string scoreLabelText;     // fixed label when there is no UI text
    int32_t levelScoreX = 0, levelScoreY = 0;
    int32_t match3ScoreX = 0, match3ScoreY = 0;

    // Tunes. Caldrin numbers its tunes: calm "title" + (MusicSlowIdx + 1),
    // lively "hog" + RandomRange(1, 3).
    std::string calmTune;
    std::string livelyTune;
    bool numberedTunes = false;

    // Caldrin passes game states and more-games and quit requests through
    // TGlobalClass; the others call the host adapter directly.
    bool hostForwardsInGameState = false;
    // Selvane and Orrick read their UI texts from English.xml.
    bool hasLanguageXml = true;

    // Engine start-up and display.
    std::string dataFolder;               // "data_selvane"
    float sdScale = 0.8f;                 // texture scale with standard textures
    bool textureRuleByWidth = false;      // "all" textures decide by the stage width, else by its height
    bool hasDebugLayer = false;           // the debug log's layer above the game layer
    std::string vectorFont;               // outline font the runtime draws
    std::string loadingTextFont;
    bool lineBreakEscapes = true;         // backslash-n in a shown text becomes a line break
    bool handlesLostContext = false;      // recovers its screens after a lost graphics context
    // Resume of a paused level: ready, scene 2 and the pause window closed
    // or the memorize phase; otherwise only scene 2 and no window open.
    bool resumeNeedsReadyLevel = true;
    bool unlocksModesOnTitleStart = false;  // a profile gets the four extra modes at every title start
    // Uses only the per-screen asset manager and never purges it.
    bool screenAssetsOnly = false;
    std::string titleBackground;          // the title screen's background picture
    bool titleScreenLoadsLevelList = false;

    // Match-3 board: the rest centre of cell (c, r) is
    // (match3ColumnX0 + match3ColumnDX c, match3RowY0 + match3RowDY r).
    float match3ColumnX0 = 56.f, match3ColumnDX = 70.f;
    float match3RowY0 = 200.f, match3RowDY = 68.5f;
    // Row step of the first board's start places; 0 places it at rest.
    float match3FirstBoardDY = 0.f;
    // Frame of kind k in the atlas "match3" at index k - 1.
    std::vector<std::string> match3Kinds;
    std::string match3Placeholder;  // picture of tiles and previews before a deal
    // Palette entries in order, each drawn from first to second inclusive.
    std::vector<std::pair<int32_t, int32_t>> match3Palette;
    // How the title plays the rules of a match-3 level where they differ.
    struct Match3Rules {
        bool renumberAfterSwapPass = false;  // the tiles are renumbered after a swap's removal pass
        bool labelTurnsRed = true;           // the moves label turns red on low moves
        std::string metFont;                 // a met target's counter font
        bool metRecolours = false;           // a met target's counter turns green
        std::string winSound;                // played when a level is won; empty: none
        bool interstitialThroughAdSlot = false;
    };
    Match3Rules match3Rules;

    // Level screen. The level list's numbered form (duzo, sets 1-3, mode,
    // HOmode) instead of the letters form (duzo, sets A/B/C, HOmode).
    bool numberedLevelList = false;
    std::vector<std::string> sceneNames;  // by scene index
    float timerWidth = 442.f;             // travel of the clock bar
    float hintHeight = 123.f;             // travel of the hint meter
    // HUD places (top-left corners in canvas units unless noted).
    float uiHeightScale = 1.f;  // the panel pictures "ui_bg" and "ui"
    int32_t uiAfterRow = 1;     // "ui" goes on after this HUD row
    float hintFillX = 0, hintFillY = 0, hintGlassX = 0, hintGlassY = 0, hintTextX = 0, hintTextY = 0;
    bool hasTimerFrame = false;
    float timerFrameX = 0, timerFrameY = 0;  // centre of "bingkai"
    float timerFillX = 0, timerFillY = 0, timerGlassX = 0, timerGlassY = 0;
    float pauseBtnX = 0, pauseBtnY = 0, pauseBtnSize = 50;
    float soundBtnX = 0, soundBtnY = 0;
    float muteIconX = 0, muteIconY = 0;
    float startTextX = 0, startTextY = 0;
    float levelAdsX = 150, levelAdsY = 345;
    bool levelSimulatesMultitouch = false;  // mouse pinch on the level screen
    bool levelInterstitial = false;        // placeholder interstitial at every level
    bool reportsLevelSelectOnLevelStart = false;
    // Next after a level reports "level_end" once more, before the fade.
    bool reportsLevelEndOnNext = false;
    // A time-out plays "level_fail" or "level_complete" before its window.
    bool timeOutSounds = false;
    // The memorize count-down's words when there is no UI text file.
    std::string memorizeCountText;
    std::string penaltyFont, hintFont, promptFont;
    // Fixed texts of the titles without a UI text file.
    std::string penaltyText, hintLabelText, promptText;

    // Hidden-object scene. The type of a scene item's tag: the first test
    // that holds (the tag contains `contains` and not `excludes`).
    struct ItemTagTest {
        std::string contains;
        std::string excludes;
        uint32_t type = 0;
    };
    std::vector<ItemTagTest> itemTagTests;
    bool smallItemTouchMargin = true;  // listed items under 25 get a margin of 5
    float findListX = 320.f;           // middle of the find-list area marker
    float findListY = 860.f;           // its top
    float picturePlaceX0 = 150.f, picturePlaceDX = 140.f;
    float pictureEntryMaxWidth = 140.f;
    std::string nameEntryFont;
    // A won level: the report goes out before the interstitial request, which
    // goes through the advert slot with this placement.
    bool levelEndReportFirst = false;
    bool interstitialThroughAdsClass = false;
    std::string interstitialPlacement;

    // Host adapter (stand-alone route and log lines) and the level's
    // advert slot.
    bool hostLogsApiReady = false;           // "API ready" once the host is ready
    bool hostCopiesSwitchesOnReady = false;  // the host's button switches taken at ready
    bool hostStopsEngineOnPause = false;     // the 2D engine stops on a host pause
    bool hostLogsGameState = false;          // "Report game state: " after each report
    bool hostLogsPurchasePage = false;       // "Open App Purchase Page ... " after each request
    float adsCaptionDY = -125.f;             // caption above the slot's corner
    std::string adsCaptionText;              // the caption as first made
    std::string adsCaptionFont, adsReviewFont;

    static const TitleProfile& of(TitleId id);
    static const TitleProfile& current();
    static void select(TitleId id);
};

}  // namespace title
