#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "title/core/TitleProfile.h"

namespace title {

// How one title lays out and words its title screen and credits panel:
// frame names, fonts, places and the few rules that differ.
struct MenuStyle {
    struct Text {
        std::string font;
        float size = 12;
    };
    enum class LabelRule { onSlot, fixedRows };

    // Title screen.
    bool fontsInBuild = false;              // registers the fonts again when they are missing
    bool textsFromXml = true;               // UI text keys; otherwise the words below
    bool keepsTitleAtlas = false;           // titleAtlas: the atlas as a field, disposed by Kill
    std::string holderFrame;                // side-button holders; empty: the icons take the touches
    std::string helpFrame, soundFrame, exitFrame;  // exitFrame empty: no exit button
    float helpX = 60, helpY = 860, soundX = 60, soundY = 970;  // icons without holders
    std::array<std::string, 5> slotFrames;
    std::array<Text, 5> labelText;
    Text greeting, changePlayer;
    float firstRowY = 420;
    LabelRule labelRule = LabelRule::onSlot;
    bool debugOverlayOnFirstBuild = false;
    bool reportBeforeInterstitial = false;  // and the request through the advert slot
    std::string interstitialPlacement;
    bool readsHostSwitches = true;          // the more-games switch hides MORE GAMES
    bool quitRow = false;                   // MORE GAMES in row 4, QUIT in row 5
    float extrasFourthLabelScale = 1.f;
    // Words of the titles without a UI text file, by row.
    std::array<std::string, 5> builtLabels, mainLabels, extrasLabels;

    // Credits panel.
    Text creditsHeading, roleHeading, names, musicEntries, smallLines;
    float logoX = 320, logoY = 180, copyrightBelowLogo = 55;
    float graphicArtistSize = 31;
    float musicBoxWidth = 450, musicSize = 20;
    bool graphicArtistsInRows = true;  // four names, two rows of two; else three, one per line

    static const MenuStyle& of(TitleId id);
    static const MenuStyle& current();
};

}  // namespace title
