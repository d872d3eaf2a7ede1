// A rewarded video through the whole host process with the shipped desktop
// settings: a test module asks the host's rewarded services by name, as a
// title would, whether a video can be had and then for it; the player goes
// through the host's opt-in, the test network's overlay stands in for the
// video, and the module hears the outcome as a container message, followed
// by the host's result overlay.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Value.h"
#include "support/ChildProcess.h"
#include "support/DumpTree.h"
#include "support/FileText.h"

namespace fs = std::filesystem;
using platform::runtime::Value;

namespace {

// The visible node of that name in a dump, or null.
const Value* findShown(const Value& node, const std::string& name) {
    if (!node.get("visible").toBool(true)) return nullptr;
    if (node.get("name").toText() == name) return &node;
    const Value& children = node.get("children");
    for (size_t i = 0; i < children.size(); ++i)
        if (const Value* found = findShown(children.at(i), name)) return found;
    return nullptr;
}

bool contains(const Value& node, float x, float y) {
    const dumptree::Box b = dumptree::boxOf(node);
    return x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// One tap of the player: the button it is meant for, where it lands, and
// the text that shows once the host has answered it.
struct Tap {
    const char* button;
    float x, y;
    const char* then;
};

struct Flow {
    const char* name;
    std::vector<Tap> taps;
    const char* message;  // the container message the module hears
};
void PrintTo(const Flow& f, std::ostream* os) { *os << f.name; }

constexpr const char* kFailureText = "No video could be shown. Please try again later.";

class RewardedVideoE2E : public ::testing::TestWithParam<Flow> {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("qx-rewarded-e2e-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        // The shipped application folder, descriptor included, with the test
        // module in the place of the launcher.
        const fs::path app = dir / "app";
        fs::create_directories(app);
        for (const auto& entry : fs::directory_iterator(QX_APP_DIR))
            if (entry.path().filename() != "game.so") fs::create_symlink(entry.path(), app / entry.path().filename());
        fs::create_symlink(fs::path(QX_HOST_TEST_APP_DIR) / "game.so", app / "game.so");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    fs::path at(const std::string& name) const { return dir / name; }
};

TEST_P(RewardedVideoE2E, TheModulesRequestEndsInItsContainerMessage) {
    const Flow& flow = GetParam();
    std::ostringstream script;
    script << "wait-text ready 400\n"
              "tap-text Bonus?\n"
              "wait-text \"bonus available: yes\" 5\n"
              "tap-text Watch\n"
              "wait-text \"Level found!\" 5\n";
    for (size_t i = 0; i < flow.taps.size(); ++i) {
        const Tap& tap = flow.taps[i];
        script << "frames 2\n"
               << "dump " << at("before" + std::to_string(i) + ".json").string() << "\n"
               << "screenshot " << at("before" + std::to_string(i) + ".png").string() << "\n"
               << "tap " << tap.x << " " << tap.y << "\n"
               << "wait-text \"" << tap.then << "\" 30\n";
    }
    script << "frames 3\ndump " << at("end.json").string() << "\n";
    std::ofstream(at("script.txt")) << script.str();

    const testsupport::ChildResult r = testsupport::runChild(
        std::string(QX_APP_DIR) + "/qxgamewrapper",
        {"--app-dir", (dir / "app").string(), "--storage", at("storage").string(), "--documents",
         at("docs").string(), "--headless", "--script", at("script.txt").string()},
        dir);
    ASSERT_EQ(r.status, 0) << r.err;

    // Each tap landed on the button meant, as it showed just before.
    for (size_t i = 0; i < flow.taps.size(); ++i) {
        const Value dump = Value::parseJson(testsupport::readFileText(at("before" + std::to_string(i) + ".json")));
        const Value* button = findShown(dump.get("stage"), flow.taps[i].button);
        ASSERT_TRUE(button) << flow.taps[i].button << " not shown before tap " << i;
        EXPECT_TRUE(contains(*button, flow.taps[i].x, flow.taps[i].y)) << flow.taps[i].button;
    }
    // One outcome reached the module; afterwards no host overlay stands.
    EXPECT_EQ(occurrences(r.err, "on container message:rewardVideo"), 1u) << r.err;
    EXPECT_EQ(occurrences(r.err, std::string("on container message:") + flow.message + "/"), 1u) << r.err;
    const Value end = Value::parseJson(testsupport::readFileText(at("end.json")));
    const Value* state = findShown(end.get("stage"), "state");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->get("text").toText(), std::string("heard ") + flow.message);
    for (const char* overlay : {"brandOptIn", "rewardSuccess", "rewardFailure", "overlay_rewardedVideoTesting"})
        EXPECT_FALSE(findShown(end.get("stage"), overlay)) << overlay;
}

// The opt-in's buttons share two places: the left one and the right one of
// each screen; the test overlay and the result overlays centre theirs.
constexpr float kLeftX = 170, kRightX = 430, kOptInY = 647;

INSTANTIATE_TEST_SUITE_P(
    Flows, RewardedVideoE2E,
    ::testing::Values(
        Flow{"WatchedCompletes",
             {{"sureButton", kLeftX, kOptInY, "Watch a video for a free hint"},
              {"btn_claimReward", kLeftX, kOptInY, "Test video"},
              {"btn_watched", 300, 567, "Hint awarded!"},
              {"btn_closeConfirmation", 300, 587, "heard rewardVideoComplete"}},
             "rewardVideoComplete"},
        Flow{"SkippedFails",
             {{"sureButton", kLeftX, kOptInY, "Watch a video for a free hint"},
              {"btn_claimReward", kLeftX, kOptInY, "Test video"},
              {"btn_skipped", 300, 652, kFailureText},
              {"btn_closeFailure", 300, 587, "heard rewardVideoFail"}},
             "rewardVideoFail"},
        Flow{"LeavingTheOfferFailsWithoutAVideo",
             {{"noThanksButton", kRightX, kOptInY, "Are you sure? The bonus is gone once you leave."},
              {"waitButton", kLeftX, kOptInY, "Watch a video for a free hint"},
              {"noThanksButton2", kRightX, kOptInY, "Are you sure? The bonus is gone once you leave."},
              {"btn_cancel", kRightX, kOptInY, "heard rewardVideoFail"}},
             "rewardVideoFail"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
