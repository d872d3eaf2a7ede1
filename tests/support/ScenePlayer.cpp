/*
 * Turns dumps of the display tree into taps on scene items. A scene file is read first, because
 * word entries are matched to scene indexes through the table of sorted letters it fills; picture
 * entries carry the index as their name. passIntro then brings the level to play and may remember
 * a list that is about to vanish, and playUntil reads one dump a round, picks an item, taps it and
 * waits. Failures leave their message in error_.
 */
#include "ScenePlayer.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

using dumptree::Box;
using dumptree::boxOf;
using dumptree::findIn;
using dumptree::numeric;
using platform::runtime::Value;

namespace {

constexpr const char* kFlashPrompt = "Memorize this scene!\nTap here to start!";

// Letters only, lower case, sorted: a word entry and its anagram agree.
std::string letterKey(const std::string& s) {
    // "Lamp" and "palm" both give "almp". Digits, blanks and punctuation are dropped, so they play
    // no part in a match.
    std::string out;
    for (unsigned char c : s)
        if (std::isalpha(c)) out.push_back(char(std::tolower(c)));
    std::sort(out.begin(), out.end());
    return out;
}

// The first Image node whose texture is a scene background "HO<k>_BG".
int backgroundScene(const Value& node) {
    const std::string texture = node.get("texture").toText();
    if (texture.rfind("HO", 0) == 0 && texture.size() > 5 && texture.compare(texture.size() - 3, 3, "_BG") == 0) {
        // Five characters are not digits, "HO" and "_BG": "HO12_BG" has 7, which leaves 2 from
        // index 2, "12".
        const std::string digits = texture.substr(2, texture.size() - 5);
        if (numeric(digits)) return std::stoi(digits);
    }
    const Value& children = node.get("children");
    // Depth first; 0 stands for no background here, so the search goes on with the next child.
    for (size_t i = 0; i < children.size(); ++i)
        if (int k = backgroundScene(children.at(i))) return k;
    return 0;
}

}  // namespace

bool ScenePlayer::fail(const std::string& why) {
    error_ = why;
    return false;
}

bool ScenePlayer::readScene(const std::string& data, int scene, const std::string& set) {
    pugi::xml_document doc;
    const std::string file = driver_.app().options().appDir + "/" + data + "/graphic/sd/HO" + std::to_string(scene) +
                             "_data_" + set + ".xml";
    if (!doc.load_file(file.c_str())) return fail("cannot read " + file);
    // Cleared only once the file has loaded, so a failed read leaves the table of the scene before
    // it in use.
    byLetters_.clear();
    findable_ = 0;
    int idx = 0;
    for (pugi::xml_node item : doc.document_element().children("item")) {
        std::string name = item.attribute("name").value();
        const size_t comma = name.find(',');
        if (comma != std::string::npos) {
            std::string tag = name.substr(comma + 1);
            // Trailing blanks go. For a tag of blanks alone the search gives npos, and npos + 1
            // wraps to 0, which empties the tag.
            tag.erase(tag.find_last_not_of(' ') + 1);
            if (tag == "nm" || tag == "normal") ++findable_;
        }
        name = name.substr(0, comma);
        // The index counts all items of the file, whatever their tag, because scene sprites are
        // named by that position. Items with the same letters share one key and are kept side by
        // side.
        byLetters_[letterKey(name)].push_back(std::to_string(idx));
        ++idx;
    }
    return true;
}

bool ScenePlayer::readArcadeScene(const std::string& data, int level) {
    pugi::xml_document list;
    const std::string file = driver_.app().options().appDir + "/" + data + "/arcade.xml";
    if (!list.load_file(file.c_str())) return fail("cannot read " + file);
    int n = 0;
    for (pugi::xml_node entry : list.document_element().children("level")) {
        // Levels count from 1 in file order; a number below 1 or past the last entry matches
        // nothing and ends in the failure below.
        if (++n != level) continue;
        // The numbered level list counts sets 1 to 3 for A to C.
        std::string set = entry.child("sets").text().get();
        // "2" becomes 'A' + 1, "B"; a set already given as a letter passes unchanged.
        if (set.size() == 1 && set[0] >= '1' && set[0] <= '3') set = std::string(1, char('A' + (set[0] - '1')));
        return readScene(data, entry.child("duzo").text().as_int(), set);
    }
    return fail("no level " + std::to_string(level) + " in " + file);
}

bool ScenePlayer::names(const std::string& text) const {
    // The name entries turn "_QUOTE_" into an apostrophe.
    std::string plain = text;
    // The underscores can be left out here, since letterKey drops them from the file's names too.
    if (size_t q = plain.find('\''); q != std::string::npos) plain.replace(q, 1, "QUOTE");
    return byLetters_.count(letterKey(plain)) > 0;
}

int ScenePlayer::shownScene() const {
    const Value tree = driver_.dumpValue();
    const Value* zoom = findIn(tree.get("engine"), "zoomContainer");
    return zoom ? backgroundScene(*zoom) : 0;
}

bool ScenePlayer::readShownScene(const std::string& data, const std::string& set) {
    const int scene = shownScene();
    if (scene < 1) return fail("no scene background on show");
    return readScene(data, scene, set);
}

std::vector<ScenePlayer::Item> ScenePlayer::itemsOnShow(bool anywhere) const {
    return itemsOnShowIn(driver_.dumpValue(), anywhere);
}

std::vector<ScenePlayer::Item> ScenePlayer::itemsOnShowIn(const Value& tree, bool anywhere) const {
    std::vector<Item> out;
    const Value* layer = dumptree::levelLayer(tree);
    if (!layer) return out;
    const Value* zoom = findIn(*layer, "zoomContainer");
    std::vector<std::string> wanted;
    const Value& entries = layer->get("children");
    for (size_t i = 0; i < entries.size(); ++i) {
        const Value& e = entries.at(i);
        if (!e.get("visible").toBool()) continue;
        const Box b = boxOf(e);
        // The bottom panel is told by the entry's vertical centre, 850 to 980: an entry at y 880
        // with height 40 has its centre at 900 and counts. One that starts left of the window does
        // not.
        if (!anywhere && (b.y + b.h / 2 < 850 || b.y + b.h / 2 > 980 || b.x < 0)) continue;
        const std::string name = e.get("name").toText();
        if (numeric(name) && e.get("type").toText() == "Sprite") {
            wanted.push_back(name);
        } else if (!e.get("text").toText().empty()) {
            // An anagram or a repeated word can stand for several items. All of them are taken,
            // and the loop below drops those no longer visible in the scene.
            auto hit = byLetters_.find(letterKey(e.get("text").toText()));
            if (hit != byLetters_.end()) wanted.insert(wanted.end(), hit->second.begin(), hit->second.end());
        }
    }
    for (const std::string& name : wanted)
        if (const Value* item = findIn(*zoom, name); item && item->get("visible").toBool())
            out.push_back({name, boxOf(*item)});
    return out;
}

std::set<std::string> ScenePlayer::sceneItemsShown() const { return sceneItemsShownIn(driver_.dumpValue()); }

std::set<std::string> ScenePlayer::sceneItemsShownIn(const Value& tree) {
    std::set<std::string> out;
    const Value* zoom = findIn(tree.get("engine"), "zoomContainer");
    if (!zoom) return out;
    const Value& items = zoom->get("children");
    for (size_t i = 0; i < items.size(); ++i)
        if (numeric(items.at(i).get("name").toText()) && items.at(i).get("visible").toBool())
            out.insert(items.at(i).get("name").toText());
    return out;
}

Box ScenePlayer::sceneItem(const std::string& name) const { return sceneItemIn(driver_.dumpValue(), name); }

Box ScenePlayer::sceneItemIn(const Value& tree, const std::string& name) {
    const Value* zoom = findIn(tree.get("engine"), "zoomContainer");
    const Value* item = zoom ? findIn(*zoom, name) : nullptr;
    // A missing item is no error here: the caller gets a box of no size at -1, -1 and has to check
    // for it.
    return item ? boxOf(*item) : Box{-1, -1, 0, 0};
}

bool ScenePlayer::tapWhenShown(const std::string& text, int frames, int settle) {
    // The steps stop at the first that fails, so lastError() belongs to that step.
    if (!driver_.waitText(text, frames) || !driver_.frames(settle) || !driver_.tapText(text))
        return fail("\"" + text + "\": " + driver_.lastError());
    return true;
}

bool ScenePlayer::passIntro() {
    // A help page, when the level opens one; express has its own button.
    std::string button;
    for (int waited = 0; waited < 900 && button.empty(); waited += 10) {
        if (!driver_.frames(10)) return fail(driver_.lastError());
        // The level screen can be there before its help page opens, so its presence ends the wait
        // only from 300 frames on.
        if (driver_.findNode("zoomContainer") && waited >= 300) break;
        for (const char* b : {"Got it!", "Ready!", "GOT IT!", "READY!"})
            if (driver_.findText(b)) button = b;
    }
    if (!button.empty()) {
        if (!driver_.frames(30) || !driver_.tapText(button)) return fail(driver_.lastError());
        if (!driver_.frames(2)) return fail(driver_.lastError());
    } else if (!driver_.findNode("zoomContainer")) {
        return fail("no level screen");
    }
    // Memory: the list shows as a grid over the memorize window.
    for (const char* start : {"Start", "Start!"}) {
        if (!driver_.findText(start)) continue;
        // Read before the tap that starts play, and from anywhere in the window, as the grid does
        // not keep to the bottom panel. playUntil falls back on this list when the row names
        // nothing.
        memorized_ = itemsOnShow(true);
        if (!driver_.tapText(start) || !driver_.frames(2)) return fail(driver_.lastError());
    }
    // Memory flash: the prompt's tap starts the flashes.
    if (driver_.findText(kFlashPrompt)) {
        if (!driver_.tapText(kFlashPrompt) || !driver_.frames(2)) return fail(driver_.lastError());
    }
    return true;
}

int ScenePlayer::playUntil(const std::string& result, int rounds) {
    // Shares of the box's width and height, by attempt: an item at x 100 and 40 wide is tapped at
    // 120, then 112, then 128.
    const double offsets[][2] = {{0.5, 0.5}, {0.3, 0.3}, {0.7, 0.7}, {0.3, 0.7}, {0.7, 0.3}};
    // Items visible before the first find; in memory flash every later one
    // is a newcomer to tap.
    const std::set<std::string> before = sceneItemsShown();
    // Both last over all rounds: how often an item was tapped, and the round in which a newcomer
    // was first seen.
    std::map<std::string, int> taps, seen;
    int total = 0;
    for (int round = 0; round < rounds; ++round) {
        if (driver_.findText(result)) return total;
        const Value tree = driver_.dumpValue();
        std::vector<Item> candidates = itemsOnShowIn(tree, false);
        // A round in which the row names no item uses up one remembered item, from the back of the
        // list.
        if (candidates.empty() && !memorized_.empty()) {
            candidates.push_back(memorized_.back());
            memorized_.pop_back();
        }
        for (const std::string& name : sceneItemsShownIn(tree))
            if (!before.count(name)) {
                // emplace leaves an existing entry alone, so the round stays that of the first
                // sighting.
                seen.emplace(name, round);
                candidates.push_back({name, sceneItemIn(tree, name)});
            }
        if (candidates.empty()) {
            // An idle wait uses up a round too. The comma runs fail for its message and then
            // returns -1.
            if (!driver_.frames(60)) return fail(driver_.lastError()), -1;
            continue;
        }
        // The item tapped least, the newest among equals: a found item that
        // stays in the scene is not tapped again before a new one.
        auto age = [&](const std::string& name) {
            // Items without a first sighting count as -1, older than any newcomer.
            auto it = seen.find(name);
            return it == seen.end() ? -1 : it->second;
        };
        const Item* pick = &candidates.front();
        // With A tapped once, B untapped and there from the start, and C untapped and first seen
        // in round 4, the pick moves from A to B on fewer taps, then to C on age.
        for (const Item& c : candidates) {
            const int t = taps[c.name], best = taps[pick->name];
            if (t < best || (t == best && age(c.name) > age(pick->name))) pick = &c;
        }
        const auto& o = offsets[size_t(taps[pick->name]) % 5];
        const Box& b = pick->box;
        if (!driver_.tap(float(b.x + b.w * o[0]), float(b.y + b.h * o[1]))) return fail(driver_.lastError()), -1;
        ++taps[pick->name];
        ++total;
        // Gives the title time to answer the tap before the next round looks for the result and
        // reads a new dump.
        if (!driver_.frames(120)) return fail(driver_.lastError()), -1;
    }
    // The loop looks for the result before it taps, so the last round's tap is judged here.
    if (driver_.findText(result)) return total;
    fail("\"" + result + "\" did not show within " + std::to_string(rounds) + " rounds");
    return -1;
}
