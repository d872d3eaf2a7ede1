// A title module run headless plays its first arcade level, a classic
// level, to its end by tapping the scene items whose find-list entries are
// on show, and the level-complete window opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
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

constexpr const char* kStore = "Selvane_Tovrel";

using dumptree::Box;
using dumptree::boxOf;
using dumptree::findIn;
using dumptree::numeric;
using dumptree::parentOf;

class ModesE2E : public testing::Test {
protected:
    void SetUp() override {
        TestDriver::Options o;
        o.appDir = QX_APP_DIR;
        driver_ = std::make_unique<TestDriver>(o);
        auto store = LocalStore::getLocal(kStore);
        Value used = Value::array(), names = Value::array();
        for (int i = 0; i < 5; ++i) {
            used.push(Value(i == 0));
            names.push(Value(std::string(i == 0 ? "Tess" : "")));
        }
        store->data()["usedSlot"] = used;
        store->data()["playerName"] = names;
        store->data()["lastPlayer"] = Value(1);
        ASSERT_TRUE(store->flush());
        loader_ = std::make_unique<ModuleLoader>(&driver_->app().mainLoop());
        loader_->load(std::string(QX_APP_DIR) + "/gameselvane.so");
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

    // Scene items (inside the zoom container) whose entries stand visible
    // in the find-list row, with the points to tap on them.
    std::vector<Box> itemsOnShow() {
        const Value tree = driver_->dumpValue();
        const Value& engine = tree.get("engine");
        std::vector<Box> out;
        const Value* zoom = findIn(engine, "zoomContainer");
        if (!zoom) return out;
        const Value* layer = parentOf(engine, zoom);
        if (!layer) return out;
        const Value& entries = layer->get("children");
        for (size_t i = 0; i < entries.size(); ++i) {
            const Value& e = entries.at(i);
            const std::string name = e.get("name").toText();
            // Picture entries are sprites named by their item; the HUD
            // buttons are named by their button ids.
            if (!numeric(name) || e.get("type").toText() != "Sprite" || !e.get("visible").toBool()) continue;
            const Box b = boxOf(e);
            if (b.y + b.h / 2 < 850 || b.y + b.h / 2 > 980 || b.x < 0) continue;
            if (const Value* item = findIn(*zoom, name); item && item->get("visible").toBool()) out.push_back(boxOf(*item));
        }
        return out;
    }

    std::unique_ptr<TestDriver> driver_;
    std::unique_ptr<ModuleLoader> loader_;
};

TEST_F(ModesE2E, TheFirstArcadeLevelIsPlayedToItsEnd) {
    ASSERT_TRUE(driver_->waitText("PLAY!", 900)) << driver_->lastError();
    ASSERT_TRUE(driver_->frames(60));
    ASSERT_TRUE(driver_->tapText("PLAY!")) << driver_->lastError();
    ASSERT_TRUE(driver_->frames(30));
    ASSERT_TRUE(driver_->tapText("PLAY!")) << driver_->lastError();
    ASSERT_TRUE(driver_->waitText("Got it!", 900)) << driver_->lastError();
    ASSERT_TRUE(driver_->frames(30));
    ASSERT_TRUE(driver_->tapText("Got it!")) << driver_->lastError();
    ASSERT_TRUE(driver_->frames(2));

    // Each entry's item is tapped at its centre, then at points around it
    // in case a cover lies over the centre.
    const double offsets[][2] = {{0.5, 0.5}, {0.3, 0.3}, {0.7, 0.7}, {0.3, 0.7}, {0.7, 0.3}};
    int taps = 0, rounds = 0;
    for (; rounds < 80; ++rounds) {
        const std::vector<Box> shown = itemsOnShow();
        if (shown.empty()) break;
        const Box& b = shown.front();
        const auto& o = offsets[size_t(rounds) % 5];
        ASSERT_TRUE(driver_->tap(float(b.x + b.w * o[0]), float(b.y + b.h * o[1])));
        // A flight and the removal, or a penalty veil, are over by then.
        ASSERT_TRUE(driver_->frames(240));
        ++taps;
    }
    ASSERT_LT(rounds, 80) << "the find list never emptied";
    EXPECT_GE(taps, 12);  // at least one per item
    // The arcade level-complete window.
    EXPECT_TRUE(driver_->waitText("Next Level", 300)) << driver_->lastError();
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

}  // namespace
