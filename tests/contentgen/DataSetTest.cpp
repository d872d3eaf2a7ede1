// Walks the generated data set in the application folder: every level-list
// entry, every scene file, every frame and file the manifests name.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "FileIo.h"
#include "PngFile.h"
#include "PackedImageWriter.h"
#include "platform/codec/PackedImage.h"
#include "support/ArcadeTips.h"

using contentgen::FileIo;
using nlohmann::json;

namespace {

// Both folders come from macros set by the build: the generated data is read from one and the
// manifests that describe it from the source tree.
const std::string kApp = QX_APP_DIR;
const std::string kManifests = std::string(QX_SOURCE_DIR) + "/tools/contentgen/manifests";

// A failed read is reported here without stopping. If the text is not valid JSON, parse throws and
// the calling test fails at that point.
json manifest(const std::string& name) {
    std::string text, error;
    EXPECT_TRUE(FileIo::readText(kManifests + "/" + name, text, error)) << error;
    return json::parse(text);
}

// A decoded picture with its frame list. Pixels are 0xAARRGGBB, row data without gaps, and a frame
// is x, y, width, height in that order. ok turns true only after both picture and list were read.
struct Atlas {
    bool ok = false;
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> argb;
    std::map<std::string, std::array<int, 4>> frames;
};

// Reads folder + base + ".ean" and its frames from the XML of the same name, or from frameList
// when two pictures share one list. Problems are added as failures and not asserted, since ASSERT
// macros need a function that returns void, so callers must check ok.
Atlas loadAtlas(const std::string& folder, const std::string& base, const std::string& frameList = "") {
    Atlas a;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!FileIo::read(folder + base + ".ean", bytes, error)) {
        ADD_FAILURE() << error;
        return a;
    }
    platform::codec::Picture d;
    // The reader belongs to the platform and the key to contentgen, so a picture decodes only if
    // both sides agree on the format.
    if (!platform::codec::PackedImage::read(bytes, std::string(contentgen::kPackedImageKey), d, &error)) {
        ADD_FAILURE() << folder << base << ".ean does not decode: " << error;
        return a;
    }
    a.width = uint32_t(d.width);
    a.height = uint32_t(d.height);
    a.argb.assign(d.pixels.begin(), d.pixels.end());
    pugi::xml_document doc;
    const std::string xml = folder + (frameList.empty() ? base : frameList) + ".xml";
    if (!doc.load_file(xml.c_str())) {
        ADD_FAILURE() << xml << " does not parse";
        return a;
    }
    for (auto sub : doc.child("TextureAtlas").children("SubTexture")) {
        std::array<int, 4> r = {sub.attribute("x").as_int(), sub.attribute("y").as_int(),
                                sub.attribute("width").as_int(), sub.attribute("height").as_int()};
        // The signs are tested before the conversion to unsigned, so a negative corner cannot pass
        // as a large number. A frame may touch the edge: x 90 with width 10 fits a picture 100
        // wide. A missing attribute reads as 0 and fails for width and height.
        EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && uint32_t(r[0] + r[2]) <= a.width &&
                    uint32_t(r[1] + r[3]) <= a.height)
            << xml << " frame \"" << sub.attribute("name").value() << "\" lies outside the picture";
        // A name that occurs twice keeps its last rectangle.
        a.frames[sub.attribute("name").value()] = r;
    }
    a.ok = true;
    return a;
}

// Decodes as PNG whatever the file is called, as the .eag and .dat files here are read this way
// too. A failure is reported and gives an empty picture, whose size then fails the caller's checks
// as well.
contentgen::Picture loadPicture(const std::string& file) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!FileIo::read(file, bytes, error)) {
        ADD_FAILURE() << error;
        return {};
    }
    contentgen::Picture p = contentgen::PngFile::decode(bytes, error);
    EXPECT_FALSE(p.empty()) << file << ": " << error;
    return p;
}

// One title: its manifest, its data folder with a trailing slash, and the size folders with their
// scales.
struct Title {
    json m;
    std::string data;
    std::vector<std::pair<std::string, float>> sizes;
};

std::vector<Title> titles() {
    std::vector<Title> out;
    for (const char* name : {"selvane.json", "orrick.json", "caldrin.json"}) {
        Title t;
        t.m = manifest(name);
        t.data = kApp + "/" + t.m.at("dataFolder").get<std::string>() + "/";
        // Sizes in the manifest are those of the hd folder, so hd has scale 1 and sd takes its
        // factor from the manifest.
        t.sizes = {{"sd", t.m.at("sdScale").get<float>()}, {"hd", 1.f}};
        out.push_back(std::move(t));
    }
    return out;
}

// pugixml gives an empty text for a child that does not exist, so the result alone does not tell a
// missing element from an empty one.
std::string text(pugi::xml_node n, const char* child) { return n.child(child).text().get(); }

}  // namespace

TEST(DataSet, LevelListsFollowTheLevelRules) {
    // The first ten entries each title ships with.
    const std::vector<std::string> lettersFirst = {"1 A CP", "2 A CP", "3 A CS", "", "1 B B",
                                                   "4 A CP", "5 A CW", "6 A CP", "", "2 C H"};
    const std::vector<std::string> numberedFirst = {"1 1 C P", "2 1 C P", "3 1 C P", "", "4 1 B P",
                                                    "5 1 C P", "3 2 C S", "2 2 C S", "", "1 3 S P"};
    const std::set<std::string> lettersModes = {"CP", "CS", "CW", "A", "B", "MP", "MW", "F", "E", "H"};
    const std::set<std::string> games = {"C", "B", "M", "F", "E", "S"}, lists = {"P", "S", "W", "A"};
    // numbered marks the title whose levels carry a separate mode element and numbered sets. The
    // others write sets as letters and put game and list together in HOmode.
    struct Expect { const char* data; int levels, scenes; bool numbered; };
    for (const Expect& e : {Expect{"data_selvane", 120, 12, false}, Expect{"data_orrick", 130, 13, false},
                            Expect{"data_caldrin", 100, 10, true}}) {
        SCOPED_TRACE(e.data);
        pugi::xml_document doc;
        const std::string file = kApp + "/" + e.data + "/arcade.xml";
        ASSERT_TRUE(doc.load_file(file.c_str())) << file;
        std::vector<pugi::xml_node> levels;
        // The order in the file is the level number, and level n is at index n - 1.
        for (auto l : doc.document_element().children("level")) levels.push_back(l);
        ASSERT_EQ(int(levels.size()), e.levels);
        std::set<std::string> seen;
        for (int n = 1; n <= e.levels; ++n) {
            auto l = levels[size_t(n - 1)];
            std::string duzo = text(l, "duzo"), sets = text(l, "sets"), ho = text(l, "HOmode");
            std::string mode = e.numbered ? text(l, "mode") : "";
            // Even match-3 levels must have the three elements, only empty. The comparison of
            // texts could not show a missing one.
            ASSERT_TRUE(l.child("duzo") && l.child("sets") && l.child("HOmode")) << "level " << n;
            // Levels 4, 9, 14 and so on are match-3 and name no scene. They are the empty strings
            // at index 3 and 8 of the two lists above.
            if (n % 5 == 4) {
                EXPECT_TRUE(duzo.empty() && sets.empty() && ho.empty() && mode.empty()) << "match-3 level " << n;
                continue;
            }
            // atoi gives 0 for text that is not a number, which the lower limit rejects.
            int scene = std::atoi(duzo.c_str());
            EXPECT_TRUE(scene >= 1 && scene <= e.scenes) << "level " << n << " duzo " << duzo;
            // Level 1 reads "1 A CP" in a lettered title and "1 1 C P" in the numbered one, where
            // the mode stands before the list letter.
            std::string entry = e.numbered ? duzo + " " + sets + " " + mode + " " + ho : duzo + " " + sets + " " + ho;
            if (n <= 10) {
                EXPECT_EQ(entry, (e.numbered ? numberedFirst : lettersFirst)[size_t(n - 1)]) << n;
            }
            if (e.numbered) {
                EXPECT_TRUE(games.count(mode) && lists.count(ho)) << "level " << n << ": " << entry;
                EXPECT_TRUE(sets == "1" || sets == "2" || sets == "3") << "level " << n;
                // Only the item hunt plays set 3 here: the other modes need silhouettes.
                EXPECT_EQ(sets == "3", mode == "S") << "level " << n;
                // Mode and list letter are joined without a space, so "C" and "P" become "CP", the
                // form the lettered titles use.
                seen.insert(mode + ho);
            } else {
                EXPECT_TRUE(lettersModes.count(ho)) << "level " << n << ": " << entry;
                // Set C is allowed only together with H, as in level 10, "2 C H".
                EXPECT_TRUE(sets == "A" || sets == "B" || (sets == "C" && ho == "H")) << "level " << n;
                seen.insert(ho);
            }
        }
        // The game is the first character of a collected entry in both forms, so "CP" counts for C
        // and "MW" for M.
        for (const char* g : {"C", "B", "M", "F", "E"}) {
            bool found = false;
            for (const auto& s : seen) found |= (e.numbered ? s.substr(0, 1) == g : s.substr(0, 1) == g);
            EXPECT_TRUE(found) << "no level of game letter " << g;
        }
        for (const char* needed : {"CP", "CS", "CW", "A", "MW", "H"}) {
            std::string k = needed;
            // Two entries have other names in the numbered title: A is written as CA and H as SP.
            // The rest, such as MW, are the same in both.
            if (e.numbered) k = k == "A" ? "CA" : k == "H" ? "SP" : k;
            EXPECT_TRUE(seen.count(k)) << "no level with " << k;
        }
    }
}

// Goes through every title, size folder, scene and set. Picture and item list are checked against
// each other, so an item without a frame shows up here and not during play.
TEST(DataSet, EveryScenePlaysInEverySetAndSize) {
    for (const Title& t : titles()) {
        const auto& tags = t.m.at("tags");
        const std::string fTag = tags.at("findable"), cTag = tags.at("cover");
        // The untouchable tag is optional. An empty string means the title has none, and it must
        // not be searched for, because find with an empty text matches everywhere.
        const std::string uTag = tags.value("untouchable", std::string());
        const auto& cats = t.m.at("huntCategories");
        for (const auto& [folderName, scale] : t.sizes) {
            const std::string gfx = t.data + "graphic/" + folderName + "/";
            const auto& bgSize = t.m.at("sceneBackground");
            for (int k = 1; k <= t.m.at("sceneCount").get<int>(); ++k) {
                SCOPED_TRACE(gfx + "HO" + std::to_string(k));
                contentgen::Picture bg = loadPicture(gfx + "HO" + std::to_string(k) + "_BG.eag");
                // Rounded, not cut off: a width of 101 at scale 0.5 gives 50.5 and so 51.
                EXPECT_EQ(bg.width(), int(std::lround(bgSize.at("w").get<float>() * scale)));
                EXPECT_EQ(bg.height(), int(std::lround(bgSize.at("h").get<float>() * scale)));
                for (char set : {'A', 'B', 'C'}) {
                    const std::string base = "HO" + std::to_string(k) + "_" + set;
                    Atlas atlas = loadAtlas(gfx, base);
                    ASSERT_TRUE(atlas.ok);
                    pugi::xml_document items;
                    const std::string itemFile = gfx + "HO" + std::to_string(k) + "_data_" + set + ".xml";
                    ASSERT_TRUE(items.load_file(itemFile.c_str())) << itemFile;
                    std::vector<std::string> findable;
                    int count = 0, covers = 0, untouchable = 0;
                    for (auto item : items.document_element().children()) {
                        // Comments and other nodes between the items are not counted.
                        if (item.type() != pugi::node_element) continue;
                        ++count;
                        ASSERT_TRUE(item.attribute("name") && item.attribute("locX") && item.attribute("locY"));
                        std::string name = item.attribute("name").value();
                        EXPECT_TRUE(atlas.frames.count(name)) << itemFile << ": no frame \"" << name << "\"";
                        size_t comma = name.find(',');
                        // The part before the first comma is the name shown in findable, the part
                        // after it the tag. Without a comma the whole name serves as both, because
                        // substr with npos takes everything.
                        std::string tag = comma == std::string::npos ? name : name.substr(comma + 1);
                        // The tags are tried in a fixed order and each later one excludes those
                        // before it, so an item whose tag contains several of the words is counted
                        // once, first as findable, then as untouchable, then as cover.
                        bool isFindable = tag.find(fTag) != std::string::npos;
                        bool isUntouchable = !isFindable && !uTag.empty() && tag.find(uTag) != std::string::npos;
                        bool isCover = !isFindable && !isUntouchable && tag.find(cTag) != std::string::npos;
                        EXPECT_TRUE(isFindable || isCover || isUntouchable) << "\"" << name << "\" has no known tag";
                        covers += isCover;
                        untouchable += isUntouchable;
                        if (isFindable) findable.push_back(name.substr(0, comma));
                        int x = item.attribute("locX").as_int(), y = item.attribute("locY").as_int();
                        // Positions may be negative, so an item can begin left of or above the
                        // origin. The limits are the same for sd and hd: unlike picture sizes,
                        // they are not multiplied by the scale.
                        EXPECT_TRUE(x >= -84 && x <= 600 && y >= -35 && y <= 829) << name << " at " << x << "," << y;
                    }
                    EXPECT_GE(count, 30);
                    // Compares the names without their tags, so two items that differ only after
                    // the comma count as a repeat.
                    std::set<std::string> unique(findable.begin(), findable.end());
                    EXPECT_EQ(unique.size(), findable.size()) << itemFile << " repeats a findable name";
                    if (set == 'C') {
                        // Stops the test if there are too few, because the loop below reads the
                        // first twenty by index.
                        ASSERT_GE(findable.size(), 20u);
                        const std::string word = cats.at(size_t(k - 1)).at("word");
                        // Scene k hunts for category k - 1, and its first twenty findable items
                        // must be the word with 1 to 20 added, in file order. Items after those
                        // may have other names.
                        for (int n = 0; n < 20; ++n) EXPECT_EQ(findable[size_t(n)], word + std::to_string(n + 1));
                    } else {
                        EXPECT_GE(findable.size(), 30u) << itemFile;
                        // The silhouette picture has no frame list of its own: HO1_AS.ean is read
                        // with the frames of HO1_A.xml, so both must have the same layout.
                        Atlas silhouettes = loadAtlas(gfx, base + "S", base);
                        ASSERT_TRUE(silhouettes.ok);
                        // Equal sizes are required first, since the pixel loop uses one index for
                        // both pictures.
                        ASSERT_EQ(silhouettes.width, atlas.width);
                        ASSERT_EQ(silhouettes.height, atlas.height);
                        for (size_t p = 0; p < atlas.argb.size(); ++p) {
                            // A silhouette keeps the alpha of each pixel and turns its colour
                            // black, so 0x80FF2010 must become 0x80000000. The comparison is exact
                            // and stops at the first difference, which avoids a message for every
                            // pixel.
                            ASSERT_EQ(silhouettes.argb[p], atlas.argb[p] & 0xFF000000u) << base << "S pixel " << p;
                        }
                    }
                    // Untouchable covers exist only where the title knows them.
                    EXPECT_EQ(untouchable > 0, !uTag.empty()) << itemFile;
                    EXPECT_GT(covers, 0) << itemFile;
                }
            }
        }
    }
}

// Checks the atlases in both sizes against two lists, the frames of the manifest with their sizes
// and the names in the table below. The table is keyed by title and then by atlas file.
TEST(DataSet, TitleGameWindowAndMatch3AtlasesHoldTheirFrames) {
    // Frames the screens ask for, by title (besides what each manifest lists).
    const std::map<std::string, std::map<std::string, std::vector<std::string>>> required = {
        {"selvane", {{"title", {"btnHolder", "help", "sound", "exit", "mute_icon", "menuslot", "corvanelogo"}},
                     {"game", {"ui_bg", "ui", "hint_fill", "hint", "bingkai", "time_fill", "time", "mute_icon"}},
                     {"windows", {"widget_BG", "small_widget_bg", "button", "slot", "apple", "silhouette"}},
                     {"match3", {"tambalan", "brooch", "ticket"}}}},
        {"orrick", {{"title", {"button_batu", "help", "sound", "exit", "mute_icon", "menu_slot_ats", "menu_slot",
                               "menu_slot_bwh", "corvanelogo"}},
                    {"game", {"ui_bg", "ui", "hint_fill", "hint", "time_fill", "time", "mute_icon"}},
                    {"windows", {"widget_BG", "small_widget_bg", "button_1", "slot", "apple", "silhouette"}},
                    {"match3", {"tambalan", "lady_bug", "white_butterfly"}}}},
        {"caldrin", {{"title", {"help_btn", "sound_button", "mute_icon", "menu_slot_ats", "menu_slot", "menu_slot_bwh",
                                "corvanelogo"}},
                     {"game", {"ui_bg", "ui", "hint_fill", "hint", "time_fill", "time", "mute_icon"}},
                     {"windows_widget", {"widget_BG", "small_widget_bg", "button", "exit_button", "slot", "pearl",
                                         "round_bubble"}},
                     {"match3", {"tambalan", "crab", "jelly_fish", "bottle"}}}},
    };
    for (const Title& t : titles()) {
        const std::string id = t.m.at("title");
        for (const auto& [folderName, scale] : t.sizes) {
            const std::string gfx = t.data + "graphic/" + folderName + "/";
            for (const auto& atlasEntry : t.m.at("atlases")) {
                const std::string file = atlasEntry.at("file");
                SCOPED_TRACE(gfx + file);
                Atlas a = loadAtlas(gfx, file);
                ASSERT_TRUE(a.ok);
                for (const auto& f : atlasEntry.at("frames")) {
                    auto it = a.frames.find(f.at("name").get<std::string>());
                    ASSERT_NE(it, a.frames.end()) << f.at("name");
                    // Elements 2 and 3 are width and height. Both are scaled and rounded
                    // separately, and the position is left free, so the packing may change.
                    EXPECT_EQ(it->second[2], int(std::lround(f.at("w").get<float>() * scale))) << f.at("name");
                    EXPECT_EQ(it->second[3], int(std::lround(f.at("h").get<float>() * scale))) << f.at("name");
                }
                // Only some atlases list kinds, and those are checked by name without a size.
                if (atlasEntry.contains("kinds")) {
                    for (const auto& kind : atlasEntry.at("kinds")) EXPECT_TRUE(a.frames.count(kind.get<std::string>())) << kind;
                }
                // at throws for a title or atlas that the table does not have, so an atlas added
                // to a manifest needs an entry above as well.
                for (const auto& name : required.at(id).at(file)) EXPECT_TRUE(a.frames.count(name)) << name;
            }
            for (const auto& p : t.m.at("pictures")) {
                contentgen::Picture pic = loadPicture(gfx + p.at("file").get<std::string>());
                EXPECT_EQ(pic.width(), int(std::lround(p.at("w").get<float>() * scale))) << p.at("file");
            }
        }
    }
    // These files are named directly, whatever the manifests list, and only have to decode to a
    // picture that is not empty.
    for (const char* f : {"data_selvane/graphic/sd/title_BG.eag", "data_orrick/graphic/hd/title_BG.eag",
                          "data_caldrin/graphic/sd/titleBG.eag", "data_caldrin/graphic/hd/windows_widget.eag",
                          "data_selvane/graphic/sd/match3_BG.eag", "data_caldrin/graphic/hd/match3_BG.eag"}) {
        EXPECT_FALSE(loadPicture(kApp + "/" + f).empty()) << f;
    }
}

TEST(DataSet, UiTextsHoldEveryKeyWithTheFixedWordings) {
    // The doubled backslash puts a backslash and the letter n into the expected text, so the XML
    // must hold those two characters and no real line end.
    const std::map<std::string, std::string> fixed = {
        {"now_loading", "Now Loading..."}, {"percent", "%"}, {"T_play_text", "PLAY!"}, {"T_extras_text", "EXTRAS"},
        {"T_moregames_text", "MORE GAMES"}, {"T_flash_text", "MEMORY FLASH"}, {"T_welcome1_text", "Welcome,"},
        {"T_welcome2_text", "Adventurer!"}, {"T_tanda_seru", "!"},
        {"T_change_player2_text", "Please tap here to create New Profile!"},
        {"W_casual_info", "Unlimited Time and Faster\\nHints Cooldown!\\nEarn 1x Score"},
        {"W_challenging_flash_info", "Find 12 Items, 3x Score\\nVery Limited Time and\\nSlow Hint Recovery"},
        {"W_profile_selected1", "Profile selected:"}, {"W_by_silhouete", "By Silhouette"},
        {"W_current_progress", "Level Progress :"}, {"W_score_text_only", "Score :"},
        {"W_tips_memory", "TIPS: In Memory Mode, your progress is saved per scene. You will need to replay this scene if you leave now."},
        {"W_newgame_info", "Do you really want to start a New Game?\\nThis can't be undone."}};
    const std::map<std::string, std::map<std::string, std::string>> perTitle = {
        {"data_selvane", {{"W_arcade_info", "Play 120 Exciting Levels set around the glamorous Selvane!"},
                          {"W_trivia_text_only", "SELVANE TRIVIA :"}}},
        {"data_orrick", {{"W_arcade_info", "Play 130 Exciting Levels set in\\nthe beautiful world of Orricks."},
                         {"W_trivia_text_only", "ORRICK TRIVIA :"}}}};
    // Keys that may occur several times, with the least number of entries that hold text.
    const std::map<std::string, size_t> lists = {
        {"Tips_text", 1}, {"Tips_text_extras", 1}, {"Fun_facts_text", 2}, {"orrick_trivia", 2}};
    for (const auto& [folder, textsFile] : {std::pair{"data_selvane", "texts_selvane.json"},
                                            std::pair{"data_orrick", "texts_orrick.json"}}) {
        SCOPED_TRACE(folder);
        pugi::xml_document doc;
        const std::string file = kApp + "/" + folder + "/English.xml";
        ASSERT_TRUE(doc.load_file(file.c_str())) << file;
        auto root = doc.child("data");
        ASSERT_TRUE(root);
        // Reads the first element with this key and trims white space at both ends. For two
        // spaces, "PLAY!" and a line end, a is 2 and b is 6, so five characters are taken. Blank
        // text and a missing key both give an empty string.
        auto value = [&](const std::string& key) {
            std::string v = root.child(key.c_str()).text().get();
            size_t a = v.find_first_not_of(" \t\r\n"), b = v.find_last_not_of(" \t\r\n");
            return a == std::string::npos ? std::string() : v.substr(a, b - a + 1);
        };
        const json texts = manifest(textsFile);
        for (const auto& [key, v] : texts.items()) {
            // Keys with two leading underscores are not expected in the XML.
            if (key.rfind("__", 0) == 0) continue;
            EXPECT_TRUE(root.child(key.c_str())) << "missing key " << key;
            // For an array it is enough here that the key exists, as value sees only the first of
            // the repeated elements. The entries of the listed keys are counted further down.
            if (!v.is_array()) {
                EXPECT_FALSE(value(key).empty()) << "empty key " << key;
            }
        }
        for (const auto& [key, v] : fixed) EXPECT_EQ(value(key), v) << key;
        for (const auto& [key, v] : perTitle.at(folder)) EXPECT_EQ(value(key), v) << key;
        for (const auto& [key, least] : lists) {
            size_t n = 0;
            // Adds one for each element with text, so an empty entry does not help to reach the
            // minimum.
            for (auto e : root.children(key.c_str())) n += !std::string(e.text().get()).empty();
            EXPECT_GE(n, least) << key;
        }
        for (int n = 1; n <= 13; ++n) EXPECT_FALSE(value("G_HO_Special_" + std::to_string(n)).empty()) << n;
        for (int n = 1; n <= 13; ++n) {
            EXPECT_FALSE(value("Help_Title_" + std::to_string(n)).empty()) << n;
            EXPECT_FALSE(value("Help_Text_" + std::to_string(n)).empty()) << n;
        }
        for (int n = 1; n <= 8; ++n) EXPECT_FALSE(value("Match3_Items_" + std::to_string(n)).empty()) << n;
    }
}

TEST(DataSet, ArcadeTipsThatTellOfAHiddenObjectToolSayTheyAreAboutThoseLevels) {
    for (const char* folder : {"data_selvane", "data_orrick"}) {
        SCOPED_TRACE(folder);
        pugi::xml_document doc;
        const std::string file = kApp + "/" + folder + "/English.xml";
        ASSERT_TRUE(doc.load_file(file.c_str())) << file;
        // Counts the tips so that a file without any fails at the end, instead of passing because
        // the loop had nothing to check.
        size_t tips = 0;
        for (auto e : doc.child("data").children("Tips_text")) {
            ++tips;
            EXPECT_FALSE(arcade_tips::misleadsInTheMiniGame(e.text().get())) << e.text().get();
        }
        EXPECT_GT(tips, 0u);
    }
}

TEST(DataSet, BitmapFontsCarryTheFaceNamesTheTitlesAskFor) {
    const std::set<std::string> faces = {"sortsmillgoudy", "mulan green outline", "mulan white outline",
                                         "mulan yellow 35", "mulan", "mulan 20", "mulan 25", "mulan 30", "mulan 35",
                                         "mulan 40", "mulan 60", "mulan 80"};
    for (const char* data : {"data_selvane", "data_orrick", "data_caldrin"}) {
        // Collected afresh for each title, as every title must carry the full set of fonts in its
        // own folder.
        std::set<std::string> found;
        const json common = manifest("common.json");
        for (const auto& f : common.at("fonts")) {
            const std::string base = kApp + "/" + data + "/fonts/" + f.at("file").get<std::string>();
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_file((base + ".xml").c_str())) << base;
            auto font = doc.child("font");
            found.insert(font.child("info").attribute("face").value());
            contentgen::Picture page = loadPicture(base + ".png");
            // The width named in the font file must match the real page.
            EXPECT_EQ(font.child("common").attribute("scaleW").as_int(), page.width());
            int chars = 0;
            for (auto c : font.child("chars").children("char")) {
                ++chars;
                // Glyph rectangles must stay inside the page. They may end exactly at its edge.
                EXPECT_LE(c.attribute("x").as_int() + c.attribute("width").as_int(), page.width());
                EXPECT_LE(c.attribute("y").as_int() + c.attribute("height").as_int(), page.height());
            }
            EXPECT_GE(chars, 95) << base;
        }
        // The sets must be equal, so a missing face fails and so does an unexpected one, including
        // any difference in spelling.
        EXPECT_EQ(found, faces) << data;
    }
}

TEST(DataSet, SoundsAreRealMp3sUnderTheirFileNames) {
    // Decoding only: no sound card needed.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    // The driver hint has to be set before this, because SDL chooses the audio driver while it
    // starts.
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // An open device is needed even for decoding: SDL_mixer converts each loaded sound to the
    // format given here.
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    const std::map<std::string, std::vector<std::string>> music = {
        {"data_selvane", {"Title1.mp3", "HOG1.mp3"}},
        {"data_orrick", {"HOG1.mp3", "HOG2.mp3"}},
        {"data_caldrin", {"Title1.mp3", "Title2.mp3", "HOG1.mp3", "HOG2.mp3", "HOG3.mp3"}}};
    std::vector<std::string> effects;
    const json common = manifest("common.json");
    // The effects are the same for all titles, but each title has its own copies in its sounds
    // folder.
    for (const auto& e : common.at("effects")) effects.push_back(e.at("file"));
    ASSERT_EQ(effects.size(), 11u);
    for (const auto& [data, tunes] : music) {
        std::vector<std::string> files = tunes;
        // A copy of the title's music list with the effects added, so one loop checks both.
        files.insert(files.end(), effects.begin(), effects.end());
        std::set<uint64_t> distinct;
        for (const auto& f : files) {
            const std::string path = kApp + "/" + data + "/sounds/" + f;
            Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
            ASSERT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
            // alen counts decoded bytes. At 44100 Hz, two channels and two bytes per sample, 4000
            // bytes are about 23 milliseconds, so this rejects empty or nearly empty sounds.
            EXPECT_GT(chunk->alen, 4000u) << path;
            // Mixes the decoded bytes into one number, with the multiplication making their order
            // count. Unsigned overflow wraps, which is well defined. The value is only compared
            // within this run.
            uint64_t h = 1469598103934665603ull;
            for (Uint32 k = 0; k < chunk->alen; ++k) h = (h ^ chunk->abuf[k]) * 1099511628211ull;
            distinct.insert(h);
            // Freed before the next file is loaded, so only one decoded sound is held at a time
            // and none is left when the device closes.
            Mix_FreeChunk(chunk);
        }
        // For data_selvane that is 2 tunes and 11 effects, so 13 different values. The same sound
        // under two names would leave fewer.
        EXPECT_EQ(distinct.size(), files.size()) << data << ": two sounds are the same";
    }
    // The mixer is closed before SDL, which it depends on, is shut down.
    Mix_CloseAudio();
    SDL_Quit();
}

TEST(DataSet, HostAndLauncherFilesAreInPlace) {
    pugi::xml_document app;
    ASSERT_TRUE(app.load_file((kApp + "/app.xml").c_str()));
    // The description texts of app.xml serve as settings, with the lang attribute as key. Looking
    // up a missing key gives an empty string, which then fails the comparison.
    std::map<std::string, std::string> settings;
    for (auto t : app.document_element().child("description").children("text"))
        settings[t.attribute("lang").value()] = t.text().get();
    EXPECT_EQ(settings["ctx"], "desktop");
    EXPECT_EQ(settings["dso"], "skip");
    EXPECT_FALSE(std::string(app.document_element().child("id").text().get()).empty());

    pugi::xml_document links;
    ASSERT_TRUE(links.load_file((kApp + "/directLinks.xml").c_str()));
    ASSERT_STREQ(links.document_element().name(), "directLinks");
    // The attribute only has to exist. Its value is not looked at.
    EXPECT_TRUE(links.document_element().child("desktop").child("link").attribute("uri"));

    contentgen::Picture splash = loadPicture(kApp + "/qxSplashAnim.dat");
    EXPECT_GT(splash.width(), 0);
    std::ifstream font(kApp + "/fonts/CooperBlack.ttf", std::ios::binary);
    // Filled with zeros first, so a missing or empty font file leaves four zero bytes, which
    // differ from the expected mark in the second byte.
    char magic[4] = {};
    font.read(magic, 4);
    // The length is given on both sides because the mark begins with a zero byte, and a string
    // built without a length would end there and be empty.
    EXPECT_EQ(std::string(magic, 4), std::string("\0\1\0\0", 4)) << "the host's embedded face is an outline font";
    const std::map<std::string, std::pair<int, int>> launcher = {
        {"orrick.png", {571, 304}}, {"caldrin.png", {571, 304}}, {"selvane.png", {571, 304}},
        {"moregames.png", {357, 55}}, {"quit.png", {176, 55}}};
    // The launcher pictures have one fixed size each, with no sd and hd versions, and both width
    // and height must match exactly.
    for (const auto& [file, size] : launcher) {
        contentgen::Picture p = loadPicture(kApp + "/launcher/" + file);
        EXPECT_EQ(p.width(), size.first) << file;
        EXPECT_EQ(p.height(), size.second) << file;
    }
}
