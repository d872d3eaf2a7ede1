#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "DumpTree.h"
#include "TestDriver.h"

// Plays a hidden-object level of a running title through the test driver,
// the way a player does: it reads the find list on show (pictures by their
// item, words and anagrams by their letters, through the level's scene file)
// and taps the scene items it names.
class ScenePlayer {
public:
    struct Item {
        std::string name;  // the scene index, as the scene sprite is named
        dumptree::Box box;
    };

    explicit ScenePlayer(TestDriver& driver) : driver_(driver) {}

    // Reads "<data>/graphic/sd/HO<scene>_data_<set>.xml" for the word entries.
    bool readScene(const std::string& data, int scene, const std::string& set);
    // The scene file of an arcade level of "<data>/arcade.xml" (from 1).
    bool readArcadeScene(const std::string& data, int level);
    // The scene file of the level on show, told by its background picture.
    bool readShownScene(const std::string& data, const std::string& set);
    // The scene number of the background on show, or 0.
    int shownScene() const;
    // Of the scene file read last: its findable items (tag "nm" or "normal"),
    // and whether a text names one of its items, letters as in the file.
    int findable() const { return findable_; }
    bool names(const std::string& text) const;

    // Scene items named by the visible find-list entries (anywhere: not only
    // those in the bottom panel).
    std::vector<Item> itemsOnShow(bool anywhere = false) const;
    // Names of the scene items visible in the scene.
    std::set<std::string> sceneItemsShown() const;
    dumptree::Box sceneItem(const std::string& name) const;

    // Taps a text once it shows and `settle` frames have passed.
    bool tapWhenShown(const std::string& text, int frames, int settle);
    // From the level screen's first frames to play: confirms its help page
    // (when one opens), starts the memorize phase and the flash prompt.
    bool passIntro();
    // Taps listed items (and, in memory flash, the newcomers of the scene)
    // until `result` shows; the number of taps, or -1 when `rounds` ran out.
    int playUntil(const std::string& result, int rounds = 80);

    const std::string& error() const { return error_; }

private:
    // The same, read from one dump.
    std::vector<Item> itemsOnShowIn(const platform::runtime::Value& tree, bool anywhere) const;
    static std::set<std::string> sceneItemsShownIn(const platform::runtime::Value& tree);
    static dumptree::Box sceneItemIn(const platform::runtime::Value& tree, const std::string& name);
    bool fail(const std::string& why);
    TestDriver& driver_;
    std::map<std::string, std::vector<std::string>> byLetters_;
    std::vector<Item> memorized_;
    int findable_ = 0;
    std::string error_;
};
