#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "title/core/FontFace.h"
#include "title/core/TitleId.h"

namespace title {

// How one title lays out and words its title screen and credits panel:
// frame names, fonts, places and the few rules that differ.
struct MenuStyle {
    using Text = FontFace;
    enum class LabelRule { onSlot, fixedRows };

    // Title screen.
    bool fontsInBuild = false;  // registers the fonts again when they are missing
    bool textsFromXml = true;  // UI text keys; otherwise the words below
    bool keepsTitleAtlas = false;  // titleAtlas: the atlas as a field, disposed by Kill
    std::string holderFrame{};  // side-button holders; empty: the icons take the touches
    std::string helpFrame = "help", soundFrame = "sound", exitFrame = "exit";  // exitFrame empty: no exit button
    float helpX = 60, helpY = 860, soundX = 60, soundY = 970;  // icons without holders
    std::array<std::string, 5> slotFrames = {"menu_slot_ats", "menu_slot", "menu_slot", "menu_slot", "menu_slot_bwh"};
    std::array<Text, 5> labelText;
    Text greeting = {"mulan 35", 35}, changePlayer = {"mulan 25", 22};
    float firstRowY = 420;
    LabelRule labelRule = LabelRule::onSlot;
    bool debugOverlayOnFirstBuild = false;
    bool reportBeforeInterstitial = false;  // and the request through the advert slot
    std::string interstitialPlacement{};
    bool readsHostSwitches = true;  // the more-games switch hides MORE GAMES
    bool quitRow = false;           // MORE GAMES in row 4, QUIT in row 5
    float extrasFourthLabelScale = 1.f;
    // Words of the titles without a UI text file, by row.
    std::array<std::string, 5> builtLabels{}, mainLabels{}, extrasLabels{};

    // Credits panel.
    Text creditsHeading = {"mulan 60", 60};
    Text roleHeading = {"mulan 35", 32};
    Text names = {"mulan 30", 28};
    Text musicEntries = {"mulan 25", 25};
    Text smallLines = {"mulan 20", 20};
    float logoX = 320, logoY = 180, copyrightBelowLogo = 55;
    float graphicArtistSize = 32;
    float musicBoxWidth = 450, musicSize = 25;
    bool graphicArtistsInRows = true;  // four names, two rows of two; else three, one per line

    // The title's style, from its profile.
    static const MenuStyle& of(TitleId id);
    static const MenuStyle& current();
};

}  // namespace title
