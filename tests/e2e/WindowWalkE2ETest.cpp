// Every window a player meets, title by title: a walk script opens them one
// after another headless, with a screenshot and a dump of each for a person
// to look at (under build/walk/). Over each dump: no two touchable controls
// of the open window overlap, and every control and text of it lies on the
// canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TitleE2E.h"
#include "platform/runtime/Value.h"
#include "support/DumpTree.h"

namespace {

namespace fs = std::filesystem;
using dumptree::Box;
using dumptree::boxOf;
using platform::runtime::Value;

constexpr double kCanvasW = 600, kCanvasH = 1024, kSlack = 0.5;

struct Walk {
    const char* title;
    const char* module;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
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
// choice slots a finger can touch) and its texts.
struct OpenWindow {
    std::vector<std::pair<std::string, Box>> controls, texts;
};

void textsIn(const Value& node, std::vector<std::pair<std::string, Box>>& out) {
    if (!node.get("visible").toBool()) return;
    if (node.get("type").toText() == "TextField" && !node.get("text").toText().empty())
        out.emplace_back(node.get("name").toText() + " \"" + node.get("text").toText() + "\"", boxOf(node));
    const Value& children = node.get("children");
    for (size_t i = 0; i < children.size(); ++i) textsIn(children.at(i), out);
}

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
        textsIn(c, w.texts);
    }
    return true;
}

class WindowWalk : public TitleE2E<testing::TestWithParam<Walk>> {
protected:
    void SetUp() override { startTitle(std::string(QX_APP_DIR) + "/" + GetParam().module + ".so"); }
};

TEST_P(WindowWalk, EveryWindowKeepsItsControlsApartAndOnTheCanvas) {
    const fs::path script = fs::path(QX_SOURCE_DIR) / "tests" / "e2e" / "scripts" /
                            (std::string("walk_") + GetParam().title + ".txt");
    const fs::path out = fs::path(QX_BINARY_DIR) / "walk" / GetParam().title;
    fs::remove_all(out);
    fs::create_directories(out);
    std::string text = readAll(script);
    ASSERT_FALSE(text.empty()) << script;
    for (size_t at; (at = text.find("@OUT@")) != std::string::npos;) text.replace(at, 5, out.string());

    // Each step up to its dump, then the checks over what the dump shows.
    std::istringstream lines(text);
    std::string step;
    int windows = 0, dumps = 0;
    for (std::string line; std::getline(lines, line);) {
        step += line + "\n";
        if (line.rfind("dump ", 0) != 0) continue;
        ASSERT_TRUE(driver_->runScript(step)) << driver_->lastError();
        step.clear();
        ++dumps;
        const std::string shot = line.substr(5);
        OpenWindow w;
        if (!openWindow(driver_->dumpValue(), w)) continue;
        ++windows;
        for (size_t a = 0; a < w.controls.size(); ++a) {
            EXPECT_TRUE(onCanvas(w.controls[a].second))
                << shot << ": " << describe(w.controls[a].first, w.controls[a].second) << " lies off the canvas";
            for (size_t b = a + 1; b < w.controls.size(); ++b)
                EXPECT_FALSE(overlap(w.controls[a].second, w.controls[b].second))
                    << shot << ": " << describe(w.controls[a].first, w.controls[a].second) << " overlaps "
                    << describe(w.controls[b].first, w.controls[b].second);
        }
        for (const auto& [name, box] : w.texts)
            EXPECT_TRUE(onCanvas(box)) << shot << ": " << describe(name, box) << " lies off the canvas";
    }
    ASSERT_TRUE(driver_->runScript(step)) << driver_->lastError();
    EXPECT_GE(windows, 10) << "the walk opens the title's windows (" << dumps << " dumps)";
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

INSTANTIATE_TEST_SUITE_P(Titles, WindowWalk, testing::Values(Walk{"selvane", "gameselvane"}, Walk{"orrick", "gameorrick"},
                                                          Walk{"caldrin", "gamecaldrin"}),
                         [](const testing::TestParamInfo<Walk>& info) { return std::string(info.param.title); });

}  // namespace
