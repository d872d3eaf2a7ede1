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
    float widgetNotifInfoInset = 100, widgetNotifInfoHeight = 400;
    float redTextInset = 50, redTextHeight = 150;
    float smallWidgetNotifInfoInset = 100, smallWidgetNotifInfoHeight = 175;

    // Default rows of the choice slots: y of the first and the step.
    float slotTop = 170, slotStep = 146.25f;

    // Each shown window starts with both frame titles at full width and the
    // small frame's body at this size (0: left as the last window set it).
    float smallInfoSizeOnShow = 0;

    static const WindowStyle& of(TitleId id);
    static const WindowStyle& current();
};

}  // namespace title
