// The training walk in each title, through a module built with training on:
// started from the title screen's more-games item, the first scene file is
// played to its end by tapping the item on show, and the walk moves on to the
// next scene file with the score running on and no window in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DumpTree.h"
#include "TitleE2E.h"

namespace {

using dumptree::Box;
using dumptree::boxOf;
using dumptree::findIn;
using dumptree::numeric;
using dumptree::levelLayer;
using platform::runtime::Value;

struct Title {
    const char* name;
    const char* module;  // module file, training on
    const char* store;   // the title's save store
    const char* data;    // the title's data folder
};

const Title kTitles[] = {
    {"Selvane", "gameselvane_training.so", "Selvane_Tovrel", "data_selvane"},
    {"Orrick", "gameorrick_training.so", "Orrick_Tovrels_v1", "data_orrick"},
    {"Caldrin", "gamecaldrin_training.so", "Caldrin_Tovrel", "data_caldrin"},
};

// One find-list entry in the bottom row.
struct Entry {
    std::string type, name, text;
    Box box;
    double cx() const { return box.x + box.w / 2; }
};

// The visible entries standing in the row at y 900, left to right.
std::vector<Entry> row(const Value& tree) {
    std::vector<Entry> out;
    const Value* layer = levelLayer(tree);
    if (!layer) return out;
    const Value& children = layer->get("children");
    for (size_t i = 0; i < children.size(); ++i) {
        const Value& e = children.at(i);
        const Box b = boxOf(e);
        if (!e.get("visible").toBool() || std::abs(b.y + b.h / 2 - 900) > 2 || b.x + b.w < 0) continue;
        const std::string type = e.get("type").toText();
        const std::string name = e.get("name").toText();
        if ((type == "Sprite" && numeric(name)) || (type == "TextField" && b.w == 190))
            out.push_back({type, name, e.get("text").toText(), b});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.cx() < b.cx(); });
    return out;
}

// The name entries of the level, on show or waiting out of sight.
std::vector<std::string> nameEntries(const Value& tree) {
    std::vector<std::string> out;
    const Value* layer = levelLayer(tree);
    if (!layer) return out;
    const Value& children = layer->get("children");
    for (size_t i = 0; i < children.size(); ++i) {
        const Value& e = children.at(i);
        if (e.get("type").toText() == "TextField" && boxOf(e).w == 190 && !e.get("text").toText().empty())
            out.push_back(e.get("text").toText());
    }
    return out;
}

// The number the HUD shows after its score label ("Score :", "SCORE: "), or -1.
long scoreShown(const Value& tree) {
    const Value* layer = levelLayer(tree);
    if (!layer) return -1;
    const Value& children = layer->get("children");
    for (size_t i = 0; i + 1 < children.size(); ++i)
        if (std::string label = children.at(i).get("text").toText();
            label.size() >= 5 && (label.rfind("Score", 0) == 0 || label.rfind("SCORE", 0) == 0)) {
            // Thousands may be grouped.
            std::string value = children.at(i + 1).get("text").toText();
            value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == ',' || c == ' '; }),
                        value.end());
            return numeric(value) ? std::stol(value) : -1;
        }
    return -1;
}

// The window layer's dim and frames: one of them shows with every window.
constexpr const char* kWindowNodes[] = {"_blackScreen", "widgetBG", "smallWidgetBG"};

bool windowShown(const Value& tree) {
    for (const char* name : kWindowNodes)
        if (const Value* node = findIn(tree.get("engine"), name); node && node->get("visible").toBool()) return true;
    return false;
}

constexpr int kFadeFrames = 90;

class TrainingE2E : public TitleE2E<testing::TestWithParam<Title>> {
protected:
    void SetUp() override {
        const Title& title = GetParam();
        startTitle(std::string(QX_TRAINING_MODULE_DIR) + "/" + title.module, SavedPlayer(title.store, "Tess"));
    }

    // From the title screen's more-games item to the first scene on show.
    void startTraining() {
        // Every title's menu (Caldrin's shows at once for a saved player)
        // holds the item.
        ASSERT_TRUE(player_->tapWhenShown("MORE GAMES", 900, 60)) << player_->error();
        saved_ = driver_->store(GetParam().store);
        ASSERT_TRUE(waitForFirstRow(600)) << "no training row on show";
    }

    // Waits for a fresh level's first item: its three entries at x 150, 280
    // and 410; true with row_ holding them.
    bool waitForFirstRow(int frames) {
        for (int waited = 0; waited <= frames; waited += 5) {
            tree_ = driver_->dumpValue();
            windowSeen_ = windowSeen_ || windowShown(tree_);
            row_ = row(tree_);
            // The level screen takes touches once it has faded in.
            if (row_.size() == 3 && std::abs(row_[0].cx() - 150) < 1) return settle();
            if (!driver_->frames(5)) return false;
        }
        return false;
    }

    bool settle() {
        for (int f = 0; f < kFadeFrames; f += 5) {
            if (!driver_->frames(5)) return false;
            windowSeen_ = windowSeen_ || windowShown(driver_->dumpValue());
        }
        tree_ = driver_->dumpValue();
        row_ = row(tree_);
        return row_.size() == 3;
    }

    // Taps the item the row shows and lets the find settle; the frames are
    // watched for a window.
    void findItemOnShow() {
        const std::vector<ScenePlayer::Item> items = player_->itemsOnShow();
        ASSERT_FALSE(items.empty()) << "no scene item for the row on show";
        const Box& b = items.front().box;
        ASSERT_TRUE(driver_->tap(float(b.x + b.w / 2), float(b.y + b.h / 2))) << driver_->lastError();
        // The pop takes 0.4 s.
        for (int f = 0; f < 30; f += 5) {
            ASSERT_TRUE(driver_->frames(5));
            windowSeen_ = windowSeen_ || windowShown(driver_->dumpValue());
        }
    }

    Value tree_, saved_;
    std::vector<Entry> row_;
    bool windowSeen_ = false;
};

TEST_P(TrainingE2E, WalksFromTheFirstSceneFileToTheNext) {
    const Title& title = GetParam();
    ASSERT_NO_FATAL_FAILURE(startTraining());

    // Scene 1 set A: the first item as picture, silhouette and name.
    ASSERT_EQ(player_->shownScene(), 1);
    ASSERT_TRUE(player_->readScene(title.data, 1, "A")) << player_->error();
    const int itemsA = player_->findable();
    ASSERT_GT(itemsA, 3);
    EXPECT_EQ(int(nameEntries(tree_).size()), itemsA) << "every findable item is listed";
    ASSERT_EQ(row_.size(), 3u);
    EXPECT_EQ(row_[0].type, "Sprite");
    EXPECT_EQ(row_[1].type, "Sprite");
    EXPECT_EQ(row_[1].name, row_[0].name) << "the silhouette is the same item";
    EXPECT_EQ(row_[2].type, "TextField");
    EXPECT_NEAR(row_[1].cx(), 280, 1);
    EXPECT_NEAR(row_[2].cx(), 410, 1);
    EXPECT_TRUE(player_->names(row_[2].text)) << "\"" << row_[2].text << "\" names no item of HO1_data_A";
    // The silhouette is drawn dark, the picture is not.
    auto darkShare = [&](const Box& b) {
        const std::vector<uint32_t> px = driver_->pixels(int(b.x), int(b.y), int(b.w), int(b.h));
        int dark = 0;
        for (uint32_t p : px)
            if (((p >> 16) & 0xff) < 40 && ((p >> 8) & 0xff) < 40 && (p & 0xff) < 40) ++dark;
        return px.empty() ? 0.0 : double(dark) / double(px.size());
    };
    EXPECT_GT(darkShare(row_[1].box), 0.3);
    EXPECT_LT(darkShare(row_[0].box), darkShare(row_[1].box) / 2);
    EXPECT_EQ(scoreShown(tree_), 0);
    for (const char* name : kWindowNodes) ASSERT_TRUE(findIn(tree_.get("engine"), name)) << name;

    // Each find scores 100 and the next item takes the row at 120/260/400.
    for (int found = 1; found <= itemsA; ++found) {
        ASSERT_NO_FATAL_FAILURE(findItemOnShow()) << "find " << found;
        // After the last find the last item's entries stand in the row again
        // while the level screen moves on.
        const Value tree = driver_->dumpValue();
        const std::vector<Entry> next = row(tree);
        ASSERT_EQ(next.size(), 3u) << "after find " << found;
        EXPECT_NEAR(next[0].cx(), 120, 1);
        EXPECT_NEAR(next[1].cx(), 260, 1);
        EXPECT_NEAR(next[2].cx(), 400, 1);
        EXPECT_EQ(scoreShown(tree), 100L * found);
    }

    // Scene 1 set B follows without a window, the score running on.
    ASSERT_TRUE(waitForFirstRow(600)) << "the walk did not move on";
    EXPECT_FALSE(windowSeen_) << "a window opened during the walk";
    EXPECT_EQ(player_->shownScene(), 1);
    ASSERT_TRUE(player_->readScene(title.data, 1, "B")) << player_->error();
    const std::vector<std::string> namesB = nameEntries(tree_);
    EXPECT_EQ(int(namesB.size()), player_->findable());
    for (const std::string& name : namesB) EXPECT_TRUE(player_->names(name)) << "\"" << name << "\" is not in HO1_data_B";
    EXPECT_EQ(scoreShown(tree_), 100L * itemsA);
    ASSERT_NO_FATAL_FAILURE(findItemOnShow());
    EXPECT_EQ(scoreShown(driver_->dumpValue()), 100L * (itemsA + 1));

    // No training progress is saved.
    EXPECT_EQ(driver_->store(title.store).toJsonText(), saved_.toJsonText());
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

INSTANTIATE_TEST_SUITE_P(Titles, TrainingE2E, testing::ValuesIn(kTitles),
                         [](const testing::TestParamInfo<Title>& info) { return std::string(info.param.name); });

}  // namespace
