#pragma once

#include <cstdint>
#include <string>

#include "title/core/TitleProfile.h"

namespace title {

// How one title draws the shared widgets of its window layer: the atlas,
// the button picture, and the font, size and box of each widget.
// Positions are the window steps' own.
struct WindowStyle {
    struct Text {
        std::string font;
        float size = 12;
    };

    std::string atlasName;             // asset name of the windows atlas
    bool atlasInScreenAssets = false;  // held by the per-screen asset manager
    std::string buttonImage;
    // Samples beside the picture and silhouette choices; empty: the set has none.
    std::string pictureFrame = "apple";
    std::string silhouetteFrame = "silhouette";
    std::string buttonFont;
    uint32_t buttonSize = 35;
    uint32_t smallUniButtonSize = 27;
    float smallUniButtonScale = 1.f;
    uint32_t leaderboardSize = 32;
    uint32_t submitScoreSize = 32;

    Text widgetNotifMenu, widgetNotifInfo, notifMenu, notifInfo, arcadeText;
    Text smallWidgetNotifMenu, smallWidgetNotifInfo;
    Text playerName, word, modeText, difficultyText, difficultyInfo, redText, inputName, switchLabel;

    // Boxes that differ between the titles; "inset" is taken off the large
    // frame's width.
    float wordWidth = 200, wordHeight = 60;
    float difficultyTextWidth = 350, difficultyTextHeight = 60;
    // A difficulty's name and description from the top of its row (a
    // negative infoDY: right under the name's box).
    float difficultyTextDY = 0, difficultyInfoDY = -1;
    float widgetNotifInfoInset = 100, widgetNotifInfoHeight = 400;
    float redTextInset = 50, redTextHeight = 150;
    float smallWidgetNotifInfoInset = 100, smallWidgetNotifInfoHeight = 175;

    // Default rows of the choice slots: y of the first and the step.
    float slotTop = 170, slotStep = 146.25f;

    // Each shown window starts with both frame titles at full width and the
    // small frame's body at this size (0: left as the last window set it).
    float smallInfoSizeOnShow = 0;

    // What the windows say and do differently.
    // The arcade windows' body, the first how-to-play page and the arcade
    // tip's level count are written by the code, not taken from the texts.
    bool builtInArcadeTexts = true;
    bool trivia = false;               // trivia lines beside tips and fun facts
    bool resultScoreLine = false;      // "Score : " in the small result windows
    bool levelCompleteSound = false;   // "level_complete" as result windows open
    bool reportsGameEnd = false;       // "game_end" as the congratulations open
    bool reportsAfterFade = false;     // level starts report after the fade begins
    std::string arcadeBoard = "ArcadeHighscore";
    std::string extrasBoard = "ExtrasHighscore";
    uint32_t chosenNameColor = 0xFF0000;
    uint32_t infoLineColor = 0xFFFF00;  // pause and summary body
    bool newProfileGetsModes = true;    // a new profile has the four extra modes
    uint32_t profileHintColor = 0xFF0000;  // the profile list's hint line
    // A second tap on the chosen profile acts as Select; else it only chooses it again.
    bool secondTapSelects = true;
    bool reportsLevelSelect = true;     // "level_select" as a window starts a level
    bool leaderboards = true;           // the level scene's leaderboard buttons
    // Close buttons: this frame, unlabelled, on their panels' top-right
    // corners; empty: a labelled button under the panel.
    std::string closeButtonFrame;
    // Circular frames over the list-mode samples; the silhouette sample is
    // the picture sample drawn black by a filter. Empty: neither.
    std::string sampleBubbleFrame;
    float sampleScale = 0.7f;
    float sampleMiddle = 0;             // pivot at this point of the sample (0: its corner)
    float switchButtonX = 0;            // x of the pause toggles (0: beside their labels)
    float bonusLineDY = 420;            // the bonus line under the large frame's top
    float inputNameInset = 180;         // taken off the small frame's width

    static const WindowStyle& of(TitleId id);
    static const WindowStyle& current();
};

}  // namespace title
