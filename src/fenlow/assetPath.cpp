/*
 * Hands out sound files and their names from two parallel lists, each with its own counter, so a
 * caller must draw one of each per sound to keep the pairs aligned. A reset empties the lists and
 * rewinds both counters, but leaves the two folder paths as they were set.
 */
#include "fenlow/assetPath.h"

#include "fenlow/Global.h"
#include "fenlow/maxCrypto.h"

namespace fenlow {

std::string assetPath::graphicsPath;
std::string assetPath::soundsPath;
std::vector<std::string> assetPath::imageAr;
std::vector<std::string> assetPath::xmlAr;
std::vector<std::string> assetPath::soundAr;
std::vector<std::string> assetPath::soundNameAr;
int32_t assetPath::soundArCnt = 0;
int32_t assetPath::soundNameArCnt = 0;

namespace {

// Takes the entry at the counter and moves the counter on; false once the
// list is used up.
bool next(const std::vector<std::string>& list, int32_t& counter, std::string& entry) {
    // The counter stays put at the end of the list, so further calls keep failing until reset and
    // a refill.
    if (counter < 0 || size_t(counter) >= list.size()) return false;
    entry = list[size_t(counter++)];
    return true;
}

}  // namespace

void assetPath::start(const std::string& graphics, const std::string& sounds) {
    graphicsPath = graphics;
    soundsPath = sounds;
}

std::string assetPath::getSounds() {
    std::string entry;
    if (!next(soundAr, soundArCnt, entry)) return "";
    // With soundsPath "snd/", the entry "click.mp3" is handed out as "snd/click.CorvaneS".
    if (Global::getInstance().assetEncrypt) entry = maxCrypto::getInstance().StripExt(entry) + ".CorvaneS";
    return soundsPath + entry;
}

std::string assetPath::getSoundsName() {
    std::string entry;
    // At the end of the list next leaves entry untouched, hence the empty string.
    next(soundNameAr, soundNameArCnt, entry);
    return entry;
}

void assetPath::reset() {
    soundArCnt = 0;
    soundNameArCnt = 0;
    imageAr = {};
    xmlAr = {};
    soundAr = {};
    soundNameAr = {};
}

}  // namespace fenlow
