/*
 * Turns one numbered entry of the level XML into an Entry, checking its texts on the way. read
 * finds the node by counting, takes the texts of its children and settles the two letters,
 * straight from the entry or through decodeLetters, before the scene, the modes and the item set
 * are checked in turn. A bad scene or letter is replaced by itself, so the good values beside it
 * still count. No state is kept between calls.
 */
#include "title/level/LevelList.h"

#include <charconv>

#include <pugixml.hpp>

#include "platform/runtime/Trace.h"
#include "title/core/ConstClass.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"

namespace title {

namespace {

void logBad(int32_t level, const std::string& what) {
    platform::runtime::Trace::write("LevelList: level " + std::to_string(level) + ": " + what);
}

// A whole decimal number, surrounding blanks allowed.
bool parseInt(std::string text, int32_t& out) {
    // from_chars skips no blanks, so they are cut first: " 7 " becomes "7". A text of blanks alone
    // is refused here.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    const auto last = text.find_last_not_of(" \t\r\n");
    text = text.substr(first, last - first + 1);
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // "12a" stops the parse before end and is refused; a number too big for int32_t is refused
    // through ec.
    return ec == std::errc() && ptr == end;
}

// Survival and debug fall to the default as well: they have play modes, but a list entry may not
// ask for them.
bool playable(int32_t gameMode) {
    switch (gameMode) {
    case ConstClass::CLASSIC_MODE:
    case ConstClass::CLASSIC_BONUS_MODE:
    case ConstClass::MEMORY_MODE:
    case ConstClass::MEMORYFLASH_MODE:
    case ConstClass::EXPRESS_MODE:
    case ConstClass::SPECIAL_MODE:
        return true;
    default:
        return false;
    }
}

}  // namespace

int32_t LevelList::count(const pugi::xml_document* list) {
    if (!list) return 0;
    int32_t n = 0;
    for ([[maybe_unused]] pugi::xml_node child : list->document_element().children("level")) ++n;
    return n;
}

void LevelList::decodeLetters(const std::string& hoMode, std::string& gameLetter, std::string& listLetter) {
    // "MS" gives M and S, "M" gives M with the default P, and an empty text gives an empty game
    // letter with P. A leading A is a list letter standing alone, so "A" becomes C and A.
    gameLetter = hoMode.substr(0, 1);
    listLetter = "P";
    if (hoMode.size() > 1) listLetter = hoMode.substr(1, 1);
    if (gameLetter == "A") {
        listLetter = "A";
        gameLetter = "C";
    }
}

LevelList::Entry LevelList::read(const pugi::xml_document* list, int32_t level, const TitleProfile& profile) {
    Entry entry;
    pugi::xml_node node;
    if (list && level >= 1) {
        int32_t n = 0;
        for (pugi::xml_node child : list->document_element().children("level")) {
            if (++n == level) {
                node = child;
                break;
            }
        }
    }
    if (!node) {
        logBad(level, list ? "no such entry in the level list; scene 1, classic, picture list is played"
                           : "no level list; scene 1, classic, picture list is played");
        return entry;
    }

    const std::string duzo = node.child("duzo").text().get();
    const std::string sets = node.child("sets").text().get();
    const std::string hoMode = node.child("HOmode").text().get();
    // All four texts must be empty; an entry with just one of them filled goes on to the checks
    // below.
    if (duzo.empty() && sets.empty() && hoMode.empty() && node.child("mode").text().empty()) {
        logBad(level, "empty entry (a match-3 level); scene 1, classic, picture list is played");
        return entry;
    }
    std::string gameLetter, listLetter;
    if (profile.numberedLevelList) {
        gameLetter = node.child("mode").text().get();
        listLetter = hoMode;
    } else {
        decodeLetters(hoMode, gameLetter, listLetter);
    }

    int32_t scene = 0;
    if (!parseInt(duzo, scene) || scene < 1 || scene > profile.sceneCount) {
        logBad(level, "scene \"" + duzo + "\" is not 1 to " + std::to_string(profile.sceneCount) + "; scene 1 is played");
        scene = 1;
    }
    entry.selectedDuzo = scene - 1;

    int32_t gameMode = TGlobalClass::getGameMode(gameLetter);
    if (!playable(gameMode)) {
        logBad(level, "game letter \"" + gameLetter + "\" is not a hidden-object mode; classic is played");
        gameMode = ConstClass::CLASSIC_MODE;
    }
    // The bonus flag is taken before the mode is folded into classic, because
    // LevelLoader::makePlayMode has no case for the bonus mode.
    entry.bonusLevel = gameMode == ConstClass::CLASSIC_BONUS_MODE;
    entry.gameMode = entry.bonusLevel ? ConstClass::CLASSIC_MODE : gameMode;

    int32_t hoModeId = TGlobalClass::getHOMode(listLetter);
    if (hoModeId == 0) {
        logBad(level, "list letter \"" + listLetter + "\" is not a list mode; the picture list is used");
        hoModeId = ConstClass::PICTURE_MODE;
    }
    entry.HOMode = hoModeId;

    if (profile.numberedLevelList) {
        int32_t number = 0;
        if (!parseInt(sets, number)) {
            logBad(level, "item set \"" + sets + "\" is not a number; item set A is used");
            number = 1;
        }
        // 1 and 2 stand for themselves; any other number, 0 and negatives included, gives set 3.
        entry.gameSet = number == 1 ? 1 : number == 2 ? 2 : 3;
    } else {
        // Any text but "A" gives set 2, an empty one too, without a log line; special mode then
        // overrides it with 3.
        entry.gameSet = sets == "A" ? 1 : 2;
        if (entry.gameMode == ConstClass::SPECIAL_MODE) entry.gameSet = 3;
    }
    return entry;
}

}  // namespace title
