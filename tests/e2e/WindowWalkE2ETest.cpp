// Every window a player meets, title by title: walk scripts open them one
// after another headless, with a screenshot and a dump of each for a person
// to look at (under build/walk/): the title screen's windows from a new
// player, a level's result windows from a saved profile, and the match-3
// screen with its won and lost windows from a saved mini-game level. Over
// each dump: no two touchable controls of the open window overlap, every
// control and text of it lies on the canvas, every text shows whole in its
// box, and what a choice row shows stays inside that row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FindRowPlayer.h"
#include "TitleE2E.h"
#include "platform/runtime/Value.h"
#include "support/DumpTree.h"
#include "support/FileText.h"

namespace {

namespace fs = std::filesystem;
using dumptree::Box;
using dumptree::boxOf;
using platform::runtime::Value;

constexpr double kCanvasW = 600, kCanvasH = 1024, kSlack = 0.5;

// What the store holds as the walk starts.
enum class Saved { nothing, player, match3Won, match3Lost };

struct Walk {
    std::string name;    // the case, and its folder under build/walk
    std::string module;
    std::string store;
    std::string script;  // under tests/e2e/scripts
    Saved saved;
    std::string result;  // the window the script waits for as @RESULT@
    int windows;         // at least this many dumps show an open window
};

// A title's four walks: its windows from a new player, a level's result
// windows, and the match-3 level won and lost.
std::vector<Walk> walksOf(const std::string& title, const std::string& store, const std::string& levels,
                          const std::string& won) {
    const std::string module = "game" + title, match3 = "walk_" + title + "_match3.txt";
    return {{title, module, store, "walk_" + title + ".txt", Saved::nothing, "", 10},
            {title + "_levels", module, store, levels, Saved::player, "", 2},
            {title + "_match3_won", module, store, match3, Saved::match3Won, won, 3},
            {title + "_match3_lost", module, store, match3, Saved::match3Lost, "LEVEL FAILED", 3}};
}

std::vector<Walk> allWalks() {
    std::vector<Walk> out;
    for (auto walks : {walksOf("selvane", "Selvane_Tovrel", "walk_levels.txt", "LEVEL SUMMARY"),
                       walksOf("orrick", "Orrick_Tovrels_v1", "walk_levels.txt", "LEVEL SUMMARY"),
                       walksOf("caldrin", "Caldrin_Tovrel", "walk_caldrin_levels.txt", "LEVEL COMPLETE")})
        out.insert(out.end(), walks.begin(), walks.end());
    return out;
}

// Failure messages name the case, not its bytes.
void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }

constexpr const char* kPlayMarker = "# find every listed item";

Value list(std::initializer_list<int64_t> values) {
    Value out = Value::array();
    for (int64_t v : values) out.push(Value(v));
    return out;
}

// A saved arcade game whose next level is the match-3 level, itself saved
// one move from its end: the line of the kind-1 tile at (3, 0) moved left
// brings the first target to 20 of 20 when `won`, else it spends the last move.
SavedPlayer savedMatch3(const std::string& store, bool won) {
    Value board = Value::array();
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            board.push(Value(int64_t(r == 0 && (c == 0 || c == 1 || c == 3) ? 1 : 1 + (3 * c + 5 * r) % 8)));
    Value fulfilled = Value::array();
    for (bool f : {false, true, true}) fulfilled.push(Value(f));
    return SavedPlayer(store, "Ann")
        .set("startedArcade", Value(true))
        .set("currentLevelArcade", Value(int64_t(4)))
        .set("scoreArcade", Value(int64_t(1000)))
        .set("initScore", Value(int64_t(1000)))
        .set("match3Level", Value(int64_t(0)))
        .set("startedMatch3", Value(true))
        .set("tileTypeMatch3", board, Value::array())
        .set("targetTypeMatch3", list({1, 5, 6}), Value::array())
        .set("targetTotalMatch3", list({20, 20, 20}), Value::array())
        .set("targetCurrentMatch3", list({won ? 17 : 0, 20, 20}), Value::array())
        .set("targetFulfilled", fulfilled, Value::array())
        .set("availableTypeMatch3", list({1, 3, 5, 6, 7, 8}), Value::array())
        .set("targetTotalItemMatch3", Value(int64_t(60)))
        .set("targetMaxChanceMatch3", Value(int64_t(0)))
        .set("targetMinTargetMatch3", Value(int64_t(1)))
        .set("totalMoveLeftMatch3", Value(int64_t(1)));
}

std::string describe(const std::string& name, const Box& b) {
    std::ostringstream out;
    out << name << " [" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << "]";
    return out.str();
}

bool overlap(const Box& a, const Box& b) {
    return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h && b.y + kSlack < a.y + a.h;
}

bool onCanvas(const Box& b) {
    return b.x >= -kSlack && b.y >= -kSlack && b.x + b.w <= kCanvasW + kSlack && b.y + b.h <= kCanvasH + kSlack;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.w <= outer.x + outer.w + kSlack && inner.y + inner.h <= outer.y + outer.h + kSlack;
}

Box inkOf(const Value& text) {
    const Value& b = text.get("ink");
    return {b.at(0).toNumber(), b.at(1).toNumber(), b.at(2).toNumber(), b.at(3).toNumber()};
}

struct Shown {
    std::string name;
    const Value* node;
};

// Every text on show in the engine's tree, with its name and words.
void shownTexts(const Value& node, std::vector<Shown>& out) {
    if (!node.isObject() || !node.get("visible").toBool() || node.get("alpha").toNumber() <= 0) return;
    if (node.get("type").toText() == "TextField" && !node.get("text").toText().empty())
        out.push_back({node.get("name").toText() + " \"" + node.get("text").toText() + "\"", &node});
    const Value& children = node.get("children");
    for (size_t i = 0; i < children.size(); ++i) shownTexts(children.at(i), out);
}

// The layer that holds the dim layer, and the dim layer's place in it.
const Value* windowLayer(const Value& node, size_t& dim) {
    if (!node.isObject()) return nullptr;
    const Value& children = node.get("children");
    for (size_t i = 0; i < children.size(); ++i) {
        if (children.at(i).get("name").toText() == "_blackScreen") {
            dim = i;
            return &node;
        }
        if (const Value* hit = windowLayer(children.at(i), dim)) return hit;
    }
    return nullptr;
}

// What the open window shows over the dim layer: its controls (buttons and
// choice slots a finger can touch), its texts and its choice rows.
struct OpenWindow {
    std::vector<std::pair<std::string, Box>> controls, rows;
    std::vector<Shown> texts;
};

bool openWindow(const Value& tree, OpenWindow& w) {
    size_t dim = 0;
    const Value* layer = windowLayer(tree.get("engine"), dim);
    if (!layer) return false;
    const Value& children = layer->get("children");
    if (!children.at(dim).get("visible").toBool()) return false;
    for (size_t i = dim + 1; i < children.size(); ++i) {
        const Value& c = children.at(i);
        if (!c.get("visible").toBool() || c.get("alpha").toNumber() <= 0) continue;
        const std::string name = c.get("name").toText();
        const bool control = c.get("touchable").toBool() &&
                             (c.get("type").toText() == "Sprite" || name.rfind("chooseSlotAr", 0) == 0);
        if (control) w.controls.emplace_back(name, boxOf(c));
        if (name.rfind("chooseSlotAr", 0) == 0) w.rows.emplace_back(name, boxOf(c));
        shownTexts(c, w.texts);
    }
    return true;
}

class WindowWalk : public TitleE2E<testing::TestWithParam<Walk>> {
protected:
    void SetUp() override {
        const Walk& walk = GetParam();
        const std::string module = std::string(QX_APP_DIR) + "/" + walk.module + ".so";
        if (walk.saved == Saved::nothing) startTitle(module);
        else if (walk.saved == Saved::player) startTitle(module, SavedPlayer(walk.store, "Tess"));
        else startTitle(module, savedMatch3(walk.store, walk.saved == Saved::match3Won));
    }

    // The checks over one dump; false when it shows no open window.
    bool check(const std::string& shot, const Value& tree) {
        std::vector<Shown> texts;
        shownTexts(tree.get("engine"), texts);
        for (const Shown& t : texts)
            EXPECT_TRUE(t.node->get("whole").toBool()) << shot << ": " << t.name << " does not show whole in its box "
                                                       << describe("", boxOf(*t.node));
        OpenWindow w;
        if (!openWindow(tree, w)) return false;
        for (size_t a = 0; a < w.controls.size(); ++a) {
            EXPECT_TRUE(onCanvas(w.controls[a].second))
                << shot << ": " << describe(w.controls[a].first, w.controls[a].second) << " lies off the canvas";
            for (size_t b = a + 1; b < w.controls.size(); ++b)
                EXPECT_FALSE(overlap(w.controls[a].second, w.controls[b].second))
                    << shot << ": " << describe(w.controls[a].first, w.controls[a].second) << " overlaps "
                    << describe(w.controls[b].first, w.controls[b].second);
        }
        for (const Shown& t : w.texts)
            EXPECT_TRUE(onCanvas(boxOf(*t.node))) << shot << ": " << describe(t.name, boxOf(*t.node))
                                                  << " lies off the canvas";
        // A text of the window drawn over a choice row belongs to it and stays inside it.
        for (const auto& [row, rowBox] : w.rows)
            for (const Shown& t : w.texts) {
                if (!t.node->has("ink")) continue;
                const Box ink = inkOf(*t.node);
                if (overlap(ink, rowBox)) {
                    EXPECT_TRUE(inside(ink, rowBox)) << shot << ": " << describe(t.name, ink)
                                                     << " runs out of the row " << describe(row, rowBox);
                }
            }
        return true;
    }
};

TEST_P(WindowWalk, EveryWindowShowsItsTextsWholeAndKeepsItsControlsApartAndOnTheCanvas) {
    const Walk& walk = GetParam();
    const fs::path script = fs::path(QX_SOURCE_DIR) / "tests" / "e2e" / "scripts" / walk.script;
    const fs::path out = fs::path(QX_BINARY_DIR) / "walk" / walk.name;
    fs::remove_all(out);
    fs::create_directories(out);
    std::string text = testsupport::readFileText(script);
    ASSERT_FALSE(text.empty()) << script;
    for (size_t at; (at = text.find("@OUT@")) != std::string::npos;) text.replace(at, 5, out.string());
    for (size_t at; (at = text.find("@RESULT@")) != std::string::npos;) text.replace(at, 8, walk.result);

    // Each step up to its dump, then the checks over what the dump shows;
    // at the marker line the walk plays the level's find list.
    std::istringstream lines(text);
    std::string step;
    int windows = 0, dumps = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line == kPlayMarker) {
            ASSERT_TRUE(driver_->runScript(step)) << driver_->lastError();
            step.clear();
            FindRowPlayer player(*driver_, [this](const std::string& s) { return driver_->runScript(s); });
            ASSERT_GE(player.playList(), 0) << player.error();
            continue;
        }
        step += line + "\n";
        if (line.rfind("dump ", 0) != 0) continue;
        ASSERT_TRUE(driver_->runScript(step)) << driver_->lastError();
        step.clear();
        ++dumps;
        const std::string file = line.substr(5);
        const Value tree = Value::parseJson(testsupport::readFileText(file));
        ASSERT_TRUE(tree.isObject()) << file;
        if (check(fs::path(file).filename().string(), tree)) ++windows;
    }
    ASSERT_TRUE(driver_->runScript(step)) << driver_->lastError();
    EXPECT_GE(windows, walk.windows) << "the walk opens the title's windows (" << dumps << " dumps)";
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

INSTANTIATE_TEST_SUITE_P(Titles, WindowWalk, testing::ValuesIn(allWalks()),
                         [](const testing::TestParamInfo<Walk>& info) { return info.param.name; });

}  // namespace
