#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "title/core/FontFace.h"
#include "title/core/MenuStyle.h"
#include "title/core/TitleId.h"
#include "title/core/WindowStyle.h"

namespace title {

class TProductCheck;

// Everything that differs between the three titles built from this engine:
// one table per title, every value under its field's name. A field's
// initialiser here is the value most titles share ({} where empty is meant);
// a title's table names the fields where it differs.
// The module entry selects its title once, before anything else runs.
struct TitleProfile {
    TitleId id = TitleId::Selvane;
    std::string titleName;  // "Selvane", for log lines

    int32_t sceneCount = 0;       // scene packs, also the survival pools
    int32_t lastArcadeLevel = 0;  // built-in arcade level count

    std::string saveStoreName;         // the save game's local store
    bool enableLeaderboardBtn = true;  // initial host switch
    std::string itemHuntLetter = "H";  // level-list letter of item hunt

    // Installed-products flag this title's title screen sets.
    bool TProductCheck::*ownInstalledFlag = nullptr;

    // Running score on the HUD.
    std::string scoreFont = "mulan 30";
    std::string scoreLabelTextKey = "W_score_text_only";  // UI text key of the label, or empty
    std::string scoreLabelText{};                         // fixed label when there is no UI text
    int32_t levelScoreX = 0, levelScoreY = 945;
    int32_t match3ScoreX = 335, match3ScoreY = 945;

    // Tunes. Caldrin numbers its tunes: calm "title" + (MusicSlowIdx + 1),
    // lively "hog" + RandomRange(1, 3).
    std::string calmTune = "hog1";
    std::string livelyTune;
    bool numberedTunes = false;

    // Caldrin passes game states and more-games and quit requests through
    // TGlobalClass; the others call the host adapter directly.
    bool hostForwardsInGameState = false;
    // Selvane and Orrick read their UI texts from English.xml.
    bool hasLanguageXml = true;

    // Engine start-up and display.
    std::string dataFolder;            // "data_selvane"
    float sdScale = 0.7f;              // texture scale with standard textures
    bool textureRuleByWidth = false;   // "all" textures decide by the stage width, else by its height
    bool hasDebugLayer = false;        // the debug log's layer above the game layer
    bool takesRightClicks = false;     // right clicks on the stage go to a handler that does nothing
    std::string vectorFont = "mulan";  // outline font the runtime draws
    std::string loadingTextFont = "mulan 25";
    bool lineBreakEscapes = true;     // backslash-n in a shown text becomes a line break
    bool handlesLostContext = false;  // recovers its screens after a lost graphics context
    // Resume of a paused level: ready, scene 2 and the pause window closed
    // or the memorize phase; otherwise only scene 2 and no window open.
    bool resumeNeedsReadyLevel = true;
    bool unlocksModesOnTitleStart = false;  // a profile gets the four extra modes at every title start
    // Uses only the per-screen asset manager and never purges it.
    bool screenAssetsOnly = false;
    std::string titleBackground = "title_BG.eag";  // the title screen's background picture
    bool titleScreenLoadsLevelList = false;
    // With the EmbedAssets setting on, the screens take their files from the
    // module itself instead of the data folder.
    bool readsEmbeddedAssets = false;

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
    std::vector<std::pair<int32_t, int32_t>> match3Palette = {{1, 2}, {3, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}};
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
    float timerWidth = 380.f;             // travel of the clock bar
    float hintHeight = 105.f;             // travel of the hint meter
    // HUD places (top-left corners in canvas units unless noted).
    float uiHeightScale = 1.f;  // the panel pictures "ui_bg" and "ui"
    int32_t uiAfterRow = 1;     // "ui" goes on after this HUD row
    float hintFillX = 490, hintFillY = 863, hintGlassX = 482, hintGlassY = 855, hintTextX = 485, hintTextY = 0;
    bool hasTimerFrame = false;
    float timerFrameX = 0, timerFrameY = 0;  // centre of "bingkai"
    float timerFillX = 120, timerFillY = 820, timerGlassX = 0, timerGlassY = 810;
    float pauseBtnX = 15, pauseBtnY = 0, pauseBtnSize = 50;
    float soundBtnX = 13, soundBtnY = 945;
    float muteIconX = 0, muteIconY = 0;
    float startTextX = 100, startTextY = 850;
    float levelAdsX = 150, levelAdsY = 345;
    bool levelSimulatesMultitouch = false;  // mouse pinch on the level screen
    bool levelInterstitial = false;         // placeholder interstitial at every level
    bool reportsLevelSelectOnLevelStart = false;
    // Next after a level reports "level_end" once more, before the fade.
    bool reportsLevelEndOnNext = false;
    // A time-out plays "level_fail" or "level_complete" before its window.
    bool timeOutSounds = true;
    // The memorize count-down's words when there is no UI text file.
    std::string memorizeCountText{};
    std::string penaltyFont = "mulan 40", hintFont = "mulan 25", promptFont = "mulan 30";
    // Fixed texts of the titles without a UI text file.
    std::string penaltyText{}, hintLabelText{}, promptText{};

    // Hidden-object scene. The type of a scene item's tag: the first test
    // that holds (the tag contains `contains` and not `excludes`).
    struct ItemTagTest {
        std::string contains;
        std::string excludes;
        uint32_t type = 0;
    };
    std::vector<ItemTagTest> itemTagTests = {{"nm", "", 1}, {"bg", "bg2", 2}, {"bg2", "", 3}};
    bool smallItemTouchMargin = true;  // listed items under 25 get a margin of 5
    float findListX = 320.f;           // middle of the find-list area marker
    float findListY = 860.f;           // its top
    float picturePlaceX0 = 150.f, picturePlaceDX = 140.f;
    float pictureEntryMaxWidth = 140.f;
    std::string nameEntryFont = "mulan 30";
    // A won level: the report goes out before the interstitial request, which
    // goes through the advert slot with this placement.
    bool levelEndReportFirst = false;
    bool interstitialThroughAdsClass = false;
    std::string interstitialPlacement{};

    // Host adapter (stand-alone route and log lines) and the level's
    // advert slot.
    bool hostLogsApiReady = true;  // "API ready" once the host is ready
    bool hostCopiesSwitchesOnReady = true;  // the host's button switches taken at ready
    bool hostStopsEngineOnPause = true;  // the 2D engine stops on a host pause
    bool hostLogsGameState = true;  // "Report game state: " after each report
    bool hostLogsPurchasePage = false;  // "Open App Purchase Page ... " after each request
    float adsCaptionDY = -125.f;  // caption above the slot's corner
    std::string adsCaptionText = "Like this game?\nWe have more awesome game:";  // the caption as first made
    std::string adsCaptionFont = "mulan 20", adsReviewFont = "mulan 30";

    // Where the match-3 screen puts its parts, in the 600 x 1024 canvas.
    struct Match3HudLayout {
        float backgroundScale = 1.f;
        FontFace scoreText = {"mulan 35", 35};
        float previewScale = 1.f, previewDX = 120, previewX0 = 160, previewY0 = 0;
        FontFace previewText = {"mulan white outline", 30};
        float previewTextDX = 120, previewTextX0 = 145, previewTextY = 0;
        FontFace collect = {"mulan 25", 25};
        uint32_t collectColor = 0xFFFFFF;
        float collectX = 300, collectY = 0;
        float gaugeX = 490, gaugeY = 863;
        float glassX = 482, glassY = 855;
        FontFace plusMove = {"mulan yellow 35", 35};
        FontFace movesLabel = {"mulan 25", 22};
        float movesLabelDY = -15;
        FontFace movesNumber = {"mulan 25", 25};
        float movesNumberDY = 15;
        float pauseW = 50, pauseH = 50, pauseX = 10, pauseY = 870;
        float soundX = 16, soundY = 953;
        float muteX = 0, muteY = 0;
        FontFace banner = {"mulan 80", 80};
        float outOfMovesH = 200, noMovesH = 200, completeH = 200;
        bool uiUnderPreviews = false;
    };
    Match3HudLayout match3Hud;

    // The memory modes' found counter: its face and centre; with a size
    // asked for, a title that names its faces by size draws "mulan <size>".
    struct Counter {
        FontFace face;
        float x = 0, y = 0;
        bool faceBySize = false;
    };
    Counter memoryCounter = {.face = {"mulan 30", 30}, .x = 300, .y = 900, .faceBySize = true};
    // Item hunt's category heading: its font and centre.
    struct Heading {
        std::string font;
        float x = 0, y = 0;
    };
    Heading itemHuntHeading = {.font = "mulan 35", .x = 300, .y = 900};
    int32_t anagramVariants = 3;  // scramble rules a word-anagram list draws from

    // Music in loading order: the file in the sounds folder and the name the tune answers to.
    struct Tune {
        std::string file, name;
    };
    std::vector<Tune> music;

    MenuStyle menu;      // the title screen and the credits panel
    WindowStyle window;  // the window layer's widgets

    static const TitleProfile& of(TitleId id);
    static const TitleProfile& current();
    static void select(TitleId id);
};

}  // namespace title
