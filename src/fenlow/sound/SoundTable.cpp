#include "fenlow/sound/SoundTable.h"

#include "fenlow/assetPath.h"

namespace fenlow::sound {

namespace {

const std::vector<SoundTable::Entry>& music(title::TitleId id) {
    static const std::vector<SoundTable::Entry> selvane = {{"Title1.mp3", "hog1"}, {"HOG1.mp3", "Minigame1"}};
    static const std::vector<SoundTable::Entry> orrick = {{"HOG1.mp3", "hog1"}, {"HOG2.mp3", "HOG2"}};
    static const std::vector<SoundTable::Entry> caldrin = {{"Title1.mp3", "title1"},
                                                           {"Title2.mp3", "title2"},
                                                           {"HOG1.mp3", "hog1"},
                                                           {"HOG2.mp3", "hog2"},
                                                           {"HOG3.mp3", "hog3"}};
    return title::byTitle(id, selvane, orrick, caldrin);
}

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
    std::vector<Entry> all = music(id);
    all.insert(all.end(), kEffects.begin(), kEffects.end());
    return all;
}

void SoundTable::fillAssetPath(title::TitleId id) {
    std::vector<std::string> files, names;
    for (const Entry& e : of(id)) {
        files.push_back(e.file);
        names.push_back(e.name);
    }
    assetPath::soundAr = std::move(files);
    assetPath::soundNameAr = std::move(names);
}

}  // namespace fenlow::sound
