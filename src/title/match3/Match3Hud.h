#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "title/core/TitleProfile.h"

namespace title {

class ExtendTextField;
class Match3MiniGame;

// The match-3 screen's HUD: the panels, the target previews and their
// counts, the move gauge and its texts, the buttons and the mute icon, the
// score, the dim layer and the banners, built on the game layer into the
// screen's fields from the title's layout.
class Match3Hud {
public:
    struct Font {
        const char* name;
        float size;
    };

    // Where each title puts the parts of the screen, in the 600 x 1024 canvas.
    struct Layout {
        float backgroundScale;
        Font scoreText;
        float previewScale, previewDX, previewX0, previewY0;
        Font previewText;
        float previewTextDX, previewTextX0, previewTextY;
        Font collect;
        uint32_t collectColor;
        float collectX, collectY;
        float gaugeX, gaugeY;
        float glassX, glassY;
        Font plusMove;
        Font movesLabel;
        float movesLabelDY;
        Font movesNumber;
        float movesNumberDY;
        float pauseW, pauseH, pauseX, pauseY;
        float soundX, soundY;
        float muteX, muteY;
        Font banner;
        float outOfMovesH, noMovesH, completeH;
        bool uiUnderPreviews;
    };

    static const Layout& layoutOf(TitleId id);
    // A centred text field in the font.
    static std::shared_ptr<ExtendTextField> makeText(float w, float h, const std::string& text, const Font& font,
                                                     uint32_t color);

    explicit Match3Hud(Match3MiniGame& screen) : s_(screen) {}

    // Adds every part to the layer in drawing order, over the board.
    void build();

private:
    Match3MiniGame& s_;
};

}  // namespace title
