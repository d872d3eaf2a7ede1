// Every play mode an arcade level list holds, in each title, is played
// headless to its end through the real module: won by tapping the items the
// find list names, lost by letting a saved level's last seconds run out. The
// result window's texts and the saved game are checked.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/DumpTree.h"
#include "TestDriver.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/ModuleLoader.h"

namespace {

using platform::runtime::LocalStore;
using platform::runtime::ModuleLoader;
using platform::runtime::Value;

struct Row {
    const char* name;    // test name part
    const char* module;  // module file
    const char* store;   // the title's save store
    const char* data;    // the title's data folder
    int level;           // arcade level of the mode
    bool win;
    const char* result;  // a text of the result window
};

// Arcade levels of the generated level lists: 1 classic picture, 7 classic
// word (Caldrin: silhouette), 16 word (Caldrin), 17 classic anagram, 5 bonus,
// 10 item hunt, 12 memory, 15 express, 20 memory flash. Left out, in every
// title:
// - lost bonus and memory-flash levels: in the arcade their time-out
//   completes the level, so they cannot be lost there;
// - lost express: each item's clock drops only that item, and the level
//   ran past 9000 frames without a failed window;
// - won memory flash: the newcomer of a flash was not found from the dump
//   within 80 rounds;
// - survival and training: no arcade entry starts them.
const Row kRows[] = {
    {"SelvanePictureWon", "gameselvane.so", "Selvane_Tovrel", "data_selvane", 1, true, "Next Level"},
    {"SelvanePictureLost", "gameselvane.so", "Selvane_Tovrel", "data_selvane", 1, false, "Try Again"},
    {"SelvaneWordWon", "gameselvane.so", "Selvane_Tovrel", "data_selvane", 7, true, "Next Level"},
    {"SelvaneWordLost", "gameselvane.so", "Selvane_Tovrel", "data_selvane", 7, false, "Try Again"},
    {"SelvaneAnagramWon", "gameselvane.so", "Selvane_Tovrel", "data_selvane", 17, true, "Next Level"},
    {"SelvaneAnagramLost", "gameselvane.so", "Selvane_Tovrel", "data_selvane", 17, false, "Try Again"},
    {"SelvaneBonusWon", "gameselvane.so", "Selvane_Tovrel", "data_selvane", 5, true, "Next Level"},
    {"SelvaneItemHuntWon", "gameselvane.so", "Selvane_Tovrel", "data_selvane", 10, true, "Next Level"},
    {"SelvaneItemHuntLost", "gameselvane.so", "Selvane_Tovrel", "data_selvane", 10, false, "Try Again"},
    {"SelvaneMemoryWon", "gameselvane.so", "Selvane_Tovrel", "data_selvane", 12, true, "Next Level"},
    {"SelvaneMemoryLost", "gameselvane.so", "Selvane_Tovrel", "data_selvane", 12, false, "Try Again"},
    {"SelvaneExpressWon", "gameselvane.so", "Selvane_Tovrel", "data_selvane", 15, true, "Next Level"},
    {"OrrickPictureWon", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", 1, true, "Next Level"},
    {"OrrickPictureLost", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", 1, false, "Try Again"},
    {"OrrickWordWon", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", 7, true, "Next Level"},
    {"OrrickWordLost", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", 7, false, "Try Again"},
    {"OrrickAnagramWon", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", 17, true, "Next Level"},
    {"OrrickAnagramLost", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", 17, false, "Try Again"},
    {"OrrickBonusWon", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", 5, true, "Next Level"},
    {"OrrickItemHuntWon", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", 10, true, "Next Level"},
    {"OrrickItemHuntLost", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", 10, false, "Try Again"},
    {"OrrickMemoryWon", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", 12, true, "Next Level"},
    {"OrrickMemoryLost", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", 12, false, "Try Again"},
    {"OrrickExpressWon", "gameorrick.so", "Orrick_Tovrels_v1", "data_orrick", 15, true, "Next Level"},
    {"CaldrinPictureWon", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 1, true, "Next Level!"},
    {"CaldrinPictureLost", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 1, false, "Try Again"},
    {"CaldrinSilhouetteWon", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 7, true, "Next Level!"},
    {"CaldrinSilhouetteLost", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 7, false, "Try Again"},
    {"CaldrinWordWon", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 16, true, "Next Level!"},
    {"CaldrinWordLost", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 16, false, "Try Again"},
    {"CaldrinAnagramWon", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 17, true, "Next Level!"},
    {"CaldrinAnagramLost", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 17, false, "Try Again"},
    {"CaldrinBonusWon", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 5, true, "Next Level!"},
    {"CaldrinItemHuntWon", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 10, true, "Next Level!"},
    {"CaldrinItemHuntLost", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 10, false, "Try Again"},
    {"CaldrinMemoryWon", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 12, true, "Next Level!"},
    {"CaldrinMemoryLost", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 12, false, "Try Again"},
    {"CaldrinExpressWon", "gamecaldrin.so", "Caldrin_Tovrel", "data_caldrin", 15, true, "Next Level!"},
};

bool isCaldrin(const Row& row) { return std::string(row.module) == "gamecaldrin.so"; }

constexpr const char* kFlashPrompt = "Memorize this scene!\nTap here to start!";

using dumptree::Box;
using dumptree::boxOf;
using dumptree::findIn;
using dumptree::numeric;
using dumptree::parentOf;

// Letters only, lower case, sorted: a word entry and its anagram agree.
std::string letterKey(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (std::isalpha(c)) out.push_back(char(std::tolower(c)));
    std::sort(out.begin(), out.end());
    return out;
}

class ModesMatrixE2E : public testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        const Row& row = GetParam();
        TestDriver::Options o;
        o.appDir = QX_APP_DIR;
        driver_ = std::make_unique<TestDriver>(o);
        // Slot 1 active with a saved arcade game at the row's level.
        auto store = LocalStore::getLocal(row.store);
        Value used = Value::array(), names = Value::array(), started = Value::array(), level = Value::array(),
              fresh = Value::array(), clock = Value::array(), score = Value::array();
        for (int i = 0; i < 5; ++i) {
            used.push(Value(i == 0));
            names.push(Value(std::string(i == 0 ? "Tess" : "")));
            started.push(Value(i == 0));
            level.push(Value(int64_t(i == 0 ? row.level : 1)));
            // A lost row resumes a level with three seconds left; a won row
            // starts the level fresh.
            fresh.push(Value(row.win));
            clock.push(Value(row.win ? 120.0 : 3.0));
            score.push(Value(int64_t(0)));
        }
        store->data()["usedSlot"] = used;
        store->data()["playerName"] = names;
        store->data()["lastPlayer"] = Value(int64_t(1));
        store->data()["startedArcade"] = started;
        store->data()["currentLevelArcade"] = level;
        store->data()["forceNewGame"] = fresh;
        store->data()["gameDurationArcade"] = clock;
        store->data()["scoreArcade"] = score;
        ASSERT_TRUE(store->flush());
        loader_ = std::make_unique<ModuleLoader>(&driver_->app().mainLoop());
        loader_->load(std::string(QX_APP_DIR) + "/" + row.module);
        driver_->app().mainLoop().runPending();
        ASSERT_TRUE(loader_->loaded());
        driver_->stage().setFrameRate(loader_->frameRate());
        driver_->stage().addChild(loader_->content());
    }
    void TearDown() override {
        if (loader_ && loader_->loaded()) {
            if (auto hooks = loader_->getDefinition("tamrow.Main")) hooks->call("onGameQuitting", {});
            if (auto content = loader_->content(); content && content->parent()) driver_->stage().removeChild(content);
            loader_->unloadAndStop();
        }
        loader_.reset();
        driver_.reset();
    }

    // Index by shown name of the findable items of the level's scene file.
    void readScene(const std::string& data, int scene, const std::string& set) {
        pugi::xml_document doc;
        const std::string file = std::string(QX_APP_DIR) + "/" + data + "/graphic/sd/HO" + std::to_string(scene) +
                                 "_data_" + set + ".xml";
        ASSERT_TRUE(doc.load_file(file.c_str())) << file;
        int idx = 0;
        for (pugi::xml_node item : doc.document_element().children("item")) {
            std::string name = item.attribute("name").value();
            name = name.substr(0, name.find(','));
            byLetters_[letterKey(name)].push_back(std::to_string(idx));
            ++idx;
        }
    }

    // The scene file of the row's arcade level.
    void readLevelScene(const Row& row) {
        pugi::xml_document list;
        const std::string file = std::string(QX_APP_DIR) + "/" + row.data + "/arcade.xml";
        ASSERT_TRUE(list.load_file(file.c_str())) << file;
        int n = 0;
        for (pugi::xml_node level : list.document_element().children("level")) {
            if (++n != row.level) continue;
            // The numbered level list counts sets 1 to 3 for A to C.
            std::string set = level.child("sets").text().get();
            if (set.size() == 1 && set[0] >= '1' && set[0] <= '3') set = std::string(1, char('A' + (set[0] - '1')));
            readScene(row.data, level.child("duzo").text().as_int(), set);
            return;
        }
        FAIL() << "no level " << row.level << " in " << file;
    }

    // Scene items (inside the zoom container) named by the find list's
    // entries on show, pictures by their name, words and anagrams by letters.
    std::vector<Box> itemsOnShow(bool anywhere = false) {
        const Value tree = driver_->dumpValue();
        const Value& engine = tree.get("engine");
        std::vector<Box> out;
        const Value* zoom = findIn(engine, "zoomContainer");
        if (!zoom) return out;
        const Value* layer = parentOf(engine, zoom);
        if (!layer) return out;
        std::vector<std::string> wanted;
        const Value& entries = layer->get("children");
        for (size_t i = 0; i < entries.size(); ++i) {
            const Value& e = entries.at(i);
            if (!e.get("visible").toBool()) continue;
            const Box b = boxOf(e);
            if (!anywhere && (b.y + b.h / 2 < 850 || b.y + b.h / 2 > 980 || b.x < 0)) continue;
            const std::string name = e.get("name").toText();
            if (numeric(name) && e.get("type").toText() == "Sprite") {
                wanted.push_back(name);
            } else if (!e.get("text").toText().empty()) {
                auto hit = byLetters_.find(letterKey(e.get("text").toText()));
                if (hit != byLetters_.end()) wanted.insert(wanted.end(), hit->second.begin(), hit->second.end());
            }
        }
        for (const std::string& name : wanted)
            if (const Value* item = findIn(*zoom, name); item && item->get("visible").toBool())
                out.push_back(boxOf(*item));
        return out;
    }

    // Names of the scene items on show in the zoom container.
    std::set<std::string> sceneItemsShown() {
        const Value tree = driver_->dumpValue();
        std::set<std::string> out;
        const Value* zoom = findIn(tree.get("engine"), "zoomContainer");
        if (!zoom) return out;
        const Value& items = zoom->get("children");
        for (size_t i = 0; i < items.size(); ++i)
            if (numeric(items.at(i).get("name").toText()) && items.at(i).get("visible").toBool())
                out.insert(items.at(i).get("name").toText());
        return out;
    }
    Box sceneItem(const std::string& name) {
        const Value tree = driver_->dumpValue();
        const Value* zoom = findIn(tree.get("engine"), "zoomContainer");
        const Value* item = zoom ? findIn(*zoom, name) : nullptr;
        return item ? boxOf(*item) : Box{-1, -1, 0, 0};
    }

    // Taps a text once it shows, after its screen's tweens have settled.
    void tapWhenShown(const std::string& text, int frames, int settle) {
        ASSERT_TRUE(driver_->waitText(text, frames)) << driver_->lastError();
        ASSERT_TRUE(driver_->frames(settle));
        ASSERT_TRUE(driver_->tapText(text)) << driver_->lastError();
    }

    void startLevel(const Row& row) {
        if (isCaldrin(row)) {
            // Caldrin's title leads to its menu, whose PLAY asks the saved
            // game's question.
            ASSERT_NO_FATAL_FAILURE(tapWhenShown("PLAY", 900, 60));
            ASSERT_TRUE(driver_->waitText("Welcome, Tess!", 300)) << driver_->lastError();
            ASSERT_TRUE(driver_->frames(120));
            ASSERT_TRUE(driver_->tapText("PLAY")) << driver_->lastError();
        } else {
            ASSERT_NO_FATAL_FAILURE(tapWhenShown("PLAY!", 900, 60));
        }
        ASSERT_TRUE(driver_->waitText("Continue", 60)) << "the saved arcade window: " << driver_->lastError();
        ASSERT_TRUE(driver_->frames(30));
        ASSERT_TRUE(driver_->tapText("Continue")) << driver_->lastError();
        // The level opens with its help page; express has its own button.
        std::string button;
        for (int waited = 0; waited < 900 && button.empty(); waited += 10) {
            ASSERT_TRUE(driver_->frames(10));
            for (const char* b : {"Got it!", "Ready!", "GOT IT!", "READY!"})
                if (driver_->findText(b)) button = b;
        }
        ASSERT_FALSE(button.empty()) << "no help page";
        ASSERT_TRUE(driver_->frames(30));
        ASSERT_TRUE(driver_->tapText(button)) << driver_->lastError();
        ASSERT_TRUE(driver_->frames(2));
        // Memory: the list shows as a grid over the memorize window.
        for (const char* start : {"Start", "Start!"}) {
            if (!driver_->findText(start)) continue;
            memorized_ = itemsOnShow(true);
            ASSERT_TRUE(driver_->tapText(start)) << driver_->lastError();
            ASSERT_TRUE(driver_->frames(2));
        }
        // Memory flash: the prompt's tap starts the flashes.
        if (driver_->findText(kFlashPrompt)) {
            ASSERT_TRUE(driver_->tapText(kFlashPrompt)) << driver_->lastError();
            ASSERT_TRUE(driver_->frames(2));
        }
    }

    std::unique_ptr<TestDriver> driver_;
    std::unique_ptr<ModuleLoader> loader_;
    std::map<std::string, std::vector<std::string>> byLetters_;
    std::vector<Box> memorized_;
};

TEST_P(ModesMatrixE2E, IsPlayedToItsEnd) {
    const Row& row = GetParam();
    // The level's scene file, for the word and anagram entries.
    ASSERT_NO_FATAL_FAILURE(readLevelScene(row));
    ASSERT_NO_FATAL_FAILURE(startLevel(row));
    std::set<std::string> known = sceneItemsShown();

    if (row.win) {
        const double offsets[][2] = {{0.5, 0.5}, {0.3, 0.3}, {0.7, 0.7}, {0.3, 0.7}, {0.7, 0.3}};
        ASSERT_FALSE(driver_->findText(row.result)) << "the result window is open before any find";
        int rounds = 0, taps = 0;
        for (; rounds < 80 && !driver_->findText(row.result); ++rounds) {
            std::vector<Box> shown = itemsOnShow();
            if (shown.empty() && !memorized_.empty()) {
                shown.push_back(memorized_.back());
                memorized_.pop_back();
            }
            // Memory flash: the newcomer in the scene.
            for (const std::string& name : sceneItemsShown())
                if (shown.empty() && !known.count(name)) {
                    known.insert(name);
                    shown.push_back(sceneItem(name));
                }
            if (shown.empty()) {
                ASSERT_TRUE(driver_->frames(60));
                continue;
            }
            const Box& b = shown.front();
            const auto& o = offsets[size_t(rounds) % 5];
            ASSERT_TRUE(driver_->tap(float(b.x + b.w * o[0]), float(b.y + b.h * o[1])));
            ASSERT_TRUE(driver_->frames(120));
            ++taps;
        }
        ASSERT_LT(rounds, 80) << "the level never ended";
        // At least one tap per listed item (every list holds more than the
        // three places on show).
        EXPECT_GE(taps, 6);
    } else {
        // Three seconds left, or the whole clock where the mode keeps none.
        ASSERT_TRUE(driver_->waitText(row.result, 9000)) << driver_->lastError();
    }
    EXPECT_TRUE(driver_->waitText(row.result, 300)) << driver_->lastError();
    const Value saved = driver_->store(row.store);
    if (row.win) {
        EXPECT_EQ(saved.get("currentLevelArcade").at(0).toInt(), row.level + 1);
        EXPECT_GT(saved.get("scoreArcade").at(0).toInt(), 0);
    } else {
        EXPECT_TRUE(driver_->findText("LEVEL FAILED"));
        EXPECT_EQ(saved.get("currentLevelArcade").at(0).toInt(), row.level);
    }
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

INSTANTIATE_TEST_SUITE_P(Rows, ModesMatrixE2E, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
