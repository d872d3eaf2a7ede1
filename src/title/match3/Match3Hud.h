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
    using Font = FontFace;
    // Where each title puts the parts of the screen: its profile's match-3 HUD.
    using Layout = TitleProfile::Match3HudLayout;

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
