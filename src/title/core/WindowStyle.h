#pragma once

#include <cstdint>
#include <string>

#include "title/core/FontFace.h"
#include "title/core/TitleId.h"

namespace title {

// How one title draws the shared widgets of its window layer: the atlas,
// the button picture, and the font, size and box of each widget.
// Positions are the window steps' own.
struct WindowStyle {
    using Text = FontFace;

    std::string atlasName = "windows";  // asset name of the windows atlas
    bool atlasInScreenAssets = false;   // held by the per-screen asset manager
    std::string buttonImage = "button";
    // Samples beside the picture and silhouette choices; empty: the set has none.
    std::string pictureFrame = "apple";
    std::string silhouetteFrame = "silhouette";
    std::string buttonFont = "mulan 35";
    uint32_t buttonSize = 35;
    uint32_t smallUniButtonSize = 35;
    float smallUniButtonScale = 0.9f;
    uint32_t leaderboardSize = 35;
    uint32_t submitScoreSize = 32;

    Text widgetNotifMenu = {"mulan 40", 40};
    Text widgetNotifInfo = {"sortsmillgoudy", 30};
    Text notifMenu;
    Text notifInfo = {"sortsmillgoudy", 45};
    Text arcadeText = {"mulan 20", 20};
    Text smallWidgetNotifMenu = {"mulan 40", 40}, smallWidgetNotifInfo = {"sortsmillgoudy", 30};
    Text playerName = {"mulan", 40};
    Text word = {"mulan 35", 35};
    Text modeText;
    Text difficultyText;
    Text difficultyInfo = {"mulan 25", 25};
    Text redText = {"sortsmillgoudy", 30};
    Text inputName = {"mulan", 30};
    Text switchLabel = {"mulan 35", 35};

    // Boxes that differ between the titles; "inset" is taken off the large
    // frame's width.
    float wordWidth = 100, wordHeight = 40;
    float difficultyTextWidth = 200, difficultyTextHeight = 40;
    // A difficulty's name and description from the top of its row (a
    // negative infoDY: right under the name's box).
    float difficultyTextDY = 0, difficultyInfoDY = -1;
    float widgetNotifInfoInset = 100, widgetNotifInfoHeight = 300;
    float redTextInset = 50, redTextHeight = 150;
    float smallWidgetNotifInfoInset = 100, smallWidgetNotifInfoHeight = 150;

    // Default rows of the choice slots: y of the first and the step.
    float slotTop = 210, slotStep = 135;

    // Each shown window starts with both frame titles at full width and the
    // small frame's body at this size (0: left as the last window set it).
    float smallInfoSizeOnShow = 0;

    // What the windows say and do differently.
    // The arcade windows' body, the first how-to-play page and the arcade
    // tip's level count are written by the code, not taken from the texts.
    bool builtInArcadeTexts = false;
    bool trivia = false;             // trivia lines beside tips and fun facts
    bool resultScoreLine = false;    // "Score : " in the small result windows
    bool levelCompleteSound = true;  // "level_complete" as result windows open
    bool reportsGameEnd = false;     // "game_end" as the congratulations open
    bool reportsAfterFade = true;    // level starts report after the fade begins
    std::string arcadeBoard = "ArcadeHighscore_Orrick";
    std::string extrasBoard = "ExtrasHighscore_Orrick";
    uint32_t chosenNameColor = 0xFF0000;
    uint32_t infoLineColor = 0xFFFF00;     // pause and summary body
    bool newProfileGetsModes = true;       // a new profile has the four extra modes
    uint32_t profileHintColor = 0xFF0000;  // the profile list's hint line
    // A second tap on the chosen profile acts as Select; else it only chooses it again.
    bool secondTapSelects = true;
    bool reportsLevelSelect = true;  // "level_select" as a window starts a level
    bool retexturePass = false;      // setTexture gives the shared widgets their frames again
    bool leaderboards = true;        // the level scene's leaderboard buttons
    // Close buttons: this frame, unlabelled, on their panels' top-right
    // corners; empty: a labelled button under the panel.
    std::string closeButtonFrame{};
    // Circular frames over the list-mode samples; the silhouette sample is
    // the picture sample drawn black by a filter. Empty: neither.
    std::string sampleBubbleFrame{};
    float sampleScale = 0.7f;
    float sampleMiddle = 0;      // pivot at this point of the sample (0: its corner)
    float switchButtonX = 0;     // x of the pause toggles (0: beside their labels)
    float bonusLineDY = 420;     // the bonus line under the large frame's top
    float inputNameInset = 180;  // taken off the small frame's width

    // The title's style, from its profile.
    static const WindowStyle& of(TitleId id);
    static const WindowStyle& current();
};

}  // namespace title
