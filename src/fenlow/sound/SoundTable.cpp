/*
 * Builds a title's sound list from its profile's music followed by the shared effects, then splits
 * it into the two lists that assetPath holds. The two are filled in one loop, so an index means
 * the same sound in both: with two tunes, click1 is at index 2.
 */
#include "fenlow/sound/SoundTable.h"

#include "fenlow/assetPath.h"
#include "title/core/TitleProfile.h"

namespace fenlow::sound {

namespace {

// Every title's effects, in this order.
const std::vector<SoundTable::Entry> kEffects = {
    {"02_SFX_gameplay_click_01.mp3", "click1"},      {"03_SFX_gameplay_click_02.mp3", "click2"},
    {"03_SFX_level_level_complete.mp3", "level_complete"}, {"04_SFX_gameplay_click_03.mp3", "click3"},
    {"05_SFX_gameplay_click_04.mp3", "click4"},      {"05_SFX_level_level_fail.mp3", "level_fail"},
    {"06_SFX_gameplay_click_05.mp3", "click5"},      {"07_SFX_gameplay_click_06.mp3", "click6"},
    {"08_SFX_gameplay_click_07.mp3", "click7"},      {"09_SFX_gameplay_click_08.mp3", "click8"},
    {"10_SFX_gameplay_wrong_click.mp3", "wrong_click"},
};

}  // namespace

std::vector<SoundTable::Entry> SoundTable::of(title::TitleId id) {
    std::vector<Entry> all;
    for (const title::TitleProfile::Tune& tune : title::TitleProfile::of(id).music) all.push_back({tune.file, tune.name});
    all.insert(all.end(), kEffects.begin(), kEffects.end());
    return all;
}

void SoundTable::fillAssetPath(title::TitleId id) {
    std::vector<std::string> files, names;
    for (const Entry& e : of(id)) {
        files.push_back(e.file);
        names.push_back(e.name);
    }
    // Both lists are replaced whole, so filling for another title leaves no entry of the earlier
    // one and cannot leave them with different lengths.
    assetPath::soundAr = std::move(files);
    assetPath::soundNameAr = std::move(names);
}

}  // namespace fenlow::sound
