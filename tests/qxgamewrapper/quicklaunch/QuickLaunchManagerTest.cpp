// Quick launch with a scripted lock-screen launcher and the real overlays:
// the opt-in, the settings button and the settings overlay at the main menu.
#include "qxgamewrapper/quicklaunch/QuickLaunchManager.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Sprite.h"
#include "qxgamewrapper/overlays/OverlayFixture.h"
#include "qxgamewrapper/quicklaunch/ILockScreenLauncher.h"

namespace qxgamewrapper::quicklaunch {
namespace {

namespace fs = std::filesystem;
using overlays::ActionManager;

// Writes down what the manager asks for instead of showing anything. The list belongs to the test
// and is held by reference, so it must outlive the launcher, and entries from several launchers
// pile up in one list.
class ScriptedLauncher : public ILockScreenLauncher {
public:
    explicit ScriptedLauncher(std::vector<std::string>& calls) : calls_(calls) {}
    void start() override { calls_.push_back("launcher start"); }
    void showOptIn() override { calls_.push_back("launcher opt-in"); }
    void showSettings() override { calls_.push_back("launcher settings"); }

private:
    std::vector<std::string>& calls_;
};

class QuickLaunchTest : public OverlayFixture {
protected:
    std::shared_ptr<QuickLaunchManager> quick;
    // Read when the manager asks the host for a launcher, so a test sets it before start(); false
    // makes that request return null.
    bool deviceHasLauncher = true;

    void SetUp() override {
        OverlayFixture::SetUp();
        fs::create_directories(appDir / "host");
        // copy_file makes no parent folders, so the host folder is created first.
        fs::copy_file(fs::path(QX_APP_DIR) / QuickLaunchManager::BUTTON_PICTURE,
                      appDir / QuickLaunchManager::BUTTON_PICTURE);
    }
    void TearDown() override {
        // The service slot and the fixture's pointer both hold the manager, so both are cleared.
        // This comes before the base teardown because the host callbacks reach into the fixture
        // and its stage.
        ServiceInstance<QuickLaunchManager>::set(nullptr);
        quick.reset();
        OverlayFixture::TearDown();
    }
    // Puts the word into the "qui" text as it is, without escaping, so it must be valid inside
    // XML. A failed load ends this helper but not the test that called it.
    void settings(const std::string& qui) {
        ASSERT_TRUE(ALSettings::loadXML("<application><id>tests.host</id><description><text lang=\"qui\">" + qui +
                                        "</text></description></application>"));
    }
    // Makes a manager from the settings loaded so far, so settings() comes first. A second call
    // replaces the earlier manager, and a reference returned before then must no longer be used.
    QuickLaunchManager& start() {
        QuickLaunchManager::Host host;
        host.stage = [this] { return stage.get(); };
        host.createLauncher = [this]() -> std::shared_ptr<ILockScreenLauncher> {
            return deviceHasLauncher ? std::make_shared<ScriptedLauncher>(calls) : nullptr;
        };
        // Locations that the manager announces go back to the same overlay check that report()
        // calls, so one report can reach the overlays twice.
        host.overlayLocation = [](const std::string& location) {
            OverlayManager::checkOverlaysWithGameLocation(location);
        };
        quick = std::make_shared<QuickLaunchManager>(host);
        ServiceInstance<QuickLaunchManager>::set(quick);
        return *quick;
    }
    // The host's routing of a state: the overlays first, then quick launch.
    void report(const std::string& state) {
        OverlayManager::checkOverlaysWithGameLocation(state);
        QuickLaunchManager::checkOverlaysWithGameLocation(state);
        runLoop();
    }
};

TEST_F(QuickLaunchTest, OnlyTheExactWordTrueSwitchesItOn) {
    // "True" shows that case matters, and the empty word shows that a setting that is present but
    // blank still means off. The call list is not cleared between passes, so the check after the
    // loop covers all three managers.
    for (const char* word : {"True", "yes", ""}) {
        settings(word);
        QuickLaunchManager& q = start();
        report("main_menu");
        EXPECT_FALSE(q.active()) << word;
        EXPECT_TRUE(shown().empty()) << word;
    }
    EXPECT_TRUE(calls.empty());
    // The last manager is still registered here, so the silence comes from its being off and not
    // from its absence.
    ActionManager::doAction(QuickLaunchManager::VERB);
    EXPECT_TRUE(calls.empty()) << "no verb while off";
}

TEST_F(QuickLaunchTest, WithoutALauncherOnTheDeviceItStaysOff) {
    settings("true");
    deviceHasLauncher = false;
    QuickLaunchManager& q = start();
    report("main_menu");
    EXPECT_FALSE(q.active());
    EXPECT_TRUE(shown().empty());
}

TEST_F(QuickLaunchTest, TheMainMenuAsksForTheOptInEachTimeAndKeepsOneButtonOnTop) {
    settings("true");
    QuickLaunchManager& q = start();
    ASSERT_TRUE(q.active());
    // The left edge depends on the picture's width: a button 80 wide would stand at x 520, since
    // 520 + 80 = 600.
    EXPECT_FLOAT_EQ(q.settingsButton()->x() + q.settingsButton()->width(), 600.f) << "at the right edge";
    EXPECT_FLOAT_EQ(q.settingsButton()->y(), 0.f);
    report("main_menu");
    report("main_menu");
    // The two reports differ in effect: the opt-in is asked for twice, while the button is on the
    // stage once. The last child is drawn above the others, hence the check on back().
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "launcher opt-in"), 2);
    EXPECT_EQ(stage->children().back(), q.settingsButton());
    const auto names = shown();
    EXPECT_EQ(std::count(names.begin(), names.end(), "quickLaunchSettings"), 1);
    report("level_start");
    EXPECT_TRUE(shown().empty());
}

TEST_F(QuickLaunchTest, TheButtonKeepsItsPlaceWhenTheStageIsResized) {
    settings("true");
    QuickLaunchManager& q = start();
    // Taken before the resize. If the main menu placed the button again from the new width, going
    // from 600 to 800 would move it 200 to the right and the last check would fail.
    const float x = q.settingsButton()->x();
    stage->resized(800, 1024);
    report("main_menu");
    EXPECT_FLOAT_EQ(q.settingsButton()->x(), x);
}

TEST_F(QuickLaunchTest, TheButtonAndTheVerbOpenTheLaunchersSettings) {
    settings("true");
    QuickLaunchManager& q = start();
    report("main_menu");
    // The bounds are read after the main-menu report, because a button has to be on the stage to
    // be hit. One tap and one action make the two expected calls.
    const SDL_FRect b = q.settingsButton()->getBounds(stage.get());
    tap(b.x + b.w / 2, b.y + b.h / 2);
    ActionManager::doAction(QuickLaunchManager::VERB);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "launcher settings"), 2);
    // Both owners let go of the manager here, so q must not be used below. The count staying at 2
    // shows that the third action reached nobody.
    quick.reset();
    ServiceInstance<QuickLaunchManager>::set(nullptr);
    ActionManager::doAction(QuickLaunchManager::VERB);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "launcher settings"), 2) << "the verb leaves with the manager";
}

// The overlays hear the quick-launch location right after "main_menu": only
// an overlay that lists it (or does not hide itself) stays.
TEST_F(QuickLaunchTest, TheSettingsOverlayShowsAtTheMainMenuAndItsButtonOpensTheSettings) {
    settings("true");
    // Both overlays are registered and the loop is run before the menu is reported, so that they
    // can take part in it.
    OverlayManager::registerOverlay("quickLaunch");
    OverlayManager::registerOverlay("notifyDynamic");
    runLoop();
    start();
    report("main_menu");
    // The order counts as well as the names: the overlay comes first and the button after it.
    EXPECT_EQ(shown(), (std::vector<std::string>{"overlay_quickLaunch", "quickLaunchSettings"})) << "notifyDynamic closed";
    const SDL_FRect b = overlay(0).layer()->getBounds(stage.get());
    // The tap lands 20 in from the layer's top left corner, not at its centre, and must reach the
    // launcher exactly once.
    tap(b.x + 20, b.y + 20);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "launcher settings"), 1);
}

}  // namespace
}  // namespace qxgamewrapper::quicklaunch
