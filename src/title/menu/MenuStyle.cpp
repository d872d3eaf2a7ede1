/*
 * Fills one style table per title and hands out the matching one. The tables form a chain: selvane
 * starts from the defaults in the header, orrick from a copy of selvane, caldrin from a copy of
 * orrick. A value changed in an earlier table therefore reaches the later ones unless they set it
 * themselves.
 */
#include "title/menu/MenuStyle.h"

namespace title {

namespace {

MenuStyle selvane() {
    MenuStyle s;
    const std::string font = "Merriweather";
    s.holderFrame = "btnHolder";
    s.helpFrame = "help";
    s.soundFrame = "sound";
    s.exitFrame = "exit";
    s.slotFrames = {"menuslot", "menuslot", "menuslot", "menuslot", "menuslot"};
    // The first element names its type so that the list is read as five Text values; a bare inner
    // brace there would be taken for the array's own storage.
    s.labelText = {MenuStyle::Text{font, 30}, {font, 30}, {font, 30}, {font, 28}, {font, 28}};
    s.greeting = {font, 35};
    s.changePlayer = {font, 22};
    s.firstRowY = 420;
    s.labelRule = MenuStyle::LabelRule::fixedRows;
    s.debugOverlayOnFirstBuild = true;
    // Gives all five texts the font with size 0, so each size has to be set after this line.
    s.creditsHeading = s.roleHeading = s.names = s.musicEntries = s.smallLines = {font, 0};
    s.creditsHeading.size = 60;
    s.roleHeading.size = 32;
    s.names.size = 28;
    s.musicEntries.size = 20;
    s.smallLines.size = 20;
    s.graphicArtistSize = 31;
    return s;
}

MenuStyle orrick() {
    MenuStyle s = selvane();
    s.fontsInBuild = true;
    s.holderFrame = "button_batu";
    s.slotFrames = {"menu_slot_ats", "menu_slot", "menu_slot", "menu_slot", "menu_slot_bwh"};
    s.labelText = {MenuStyle::Text{"mulan 40", 30}, {"mulan 40", 30}, {"mulan 40", 30}, {"mulan 30", 28},
                   {"mulan 40", 28}};
    s.greeting = {"mulan 35", 35};
    s.changePlayer = {"mulan 25", 22};
    s.labelRule = MenuStyle::LabelRule::onSlot;
    s.debugOverlayOnFirstBuild = false;
    s.extrasFourthLabelScale = 0.8f;
    s.creditsHeading = {"mulan 60", 60};
    s.roleHeading = {"mulan 35", 32};
    s.names = {"mulan 30", 28};
    s.musicEntries = {"mulan 25", 25};
    s.smallLines = {"mulan 20", 20};
    s.logoY = 210;
    s.copyrightBelowLogo = 35;
    s.graphicArtistSize = 32;
    s.musicBoxWidth = 650;
    s.musicSize = 25;
    return s;
}

MenuStyle caldrin() {
    MenuStyle s = orrick();
    s.fontsInBuild = false;
    s.textsFromXml = false;
    s.keepsTitleAtlas = true;
    // Cleared because the copy brings orrick's holder along; empty means the icons take the
    // touches themselves.
    s.holderFrame.clear();
    s.helpFrame = "help_btn";
    s.soundFrame = "sound_button";
    s.exitFrame.clear();
    s.labelText = {MenuStyle::Text{"mulan 40", 40}, {"mulan 40", 40}, {"mulan 40", 40}, {"mulan 30", 28},
                   {"mulan 40", 40}};
    s.firstRowY = 385;
    s.reportBeforeInterstitial = true;
    s.interstitialPlacement = "Main Menu";
    s.readsHostSwitches = false;
    s.quitRow = true;
    // Undoes the 0.8 that came with the copy.
    s.extrasFourthLabelScale = 1.f;
    s.builtLabels = {"PLAY", "EXTRAS", "CREDITS", "MORE GAMES", "QUIT"};
    s.mainLabels = {"PLAY!", "EXTRAS", "CREDITS", "MORE GAMES", "EXIT"};
    s.extrasLabels = {"CLASSIC", "MEMORY", "SURVIVAL", "MEMORY FLASH", "BACK"};
    s.logoY = 180;
    s.copyrightBelowLogo = 55;
    s.musicBoxWidth = 450;
    s.graphicArtistsInRows = false;
    return s;
}

}  // namespace

const MenuStyle& MenuStyle::of(TitleId id) {
    // Built on the first call, all three together, and kept for the run, so the returned
    // references stay valid.
    static const MenuStyle styles[] = {selvane(), orrick(), caldrin()};
    return byTitle(id, styles[0], styles[1], styles[2]);
}

const MenuStyle& MenuStyle::current() { return of(TitleProfile::current().id); }

}  // namespace title
