// The launcher module and a title, loaded by the host's module bridge with
// the host services behind it: what a title reports travels through the
// launcher's relays and the module's game API to the host's routing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "apis/QXGameDataAPI.h"
#include "platform/runtime/DisplayObjectContainer.h"
#include "platform/runtime/LocalStore.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/GameWrapper.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/LocalLoader.h"
#include "qxgamewrapper/PlatformType.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/quicklaunch/QuickLaunchManager.h"
#include "qxgamewrapper/retention/RetentionManager.h"

using platform::runtime::DisplayObjectContainer;
using qxgamewrapper::GameWrapper;

namespace {

std::vector<std::string>* journal = nullptr;

// Stands in for the real manager and writes down the location it was asked about. The prefix tells
// its entries from those of the other two managers in the shared record.
class Overlays : public qxgamewrapper::overlays::OverlayManager {
protected:
    void checkLocation(const std::string& location) override { journal->push_back("overlays " + location); }
};
class Retention : public qxgamewrapper::retention::RetentionManager {
protected:
    void gameState(const std::string& state) override { journal->push_back("retention " + state); }
};
class QuickLaunch : public qxgamewrapper::quicklaunch::QuickLaunchManager {
protected:
    void gameState(const std::string& state) override { journal->push_back("quickLaunch " + state); }
};

class LauncherThroughHostTest : public testing::Test {
protected:
    std::vector<std::string> record;

    void SetUp() override {
        journal = &record;
        qxgamewrapper::ALSettings::reset();
        qxgamewrapper::GameConfig::reset();
        apis::QXGameDataAPI::reset();
        apis::QXGameDataAPI::init("tests.host", "device", "googleplay");
        qxgamewrapper::ServiceInstance<qxgamewrapper::overlays::OverlayManager>::set(std::make_shared<Overlays>());
        qxgamewrapper::ServiceInstance<qxgamewrapper::retention::RetentionManager>::set(std::make_shared<Retention>());
        qxgamewrapper::ServiceInstance<qxgamewrapper::quicklaunch::QuickLaunchManager>::set(
            std::make_shared<QuickLaunch>());

        driver = std::make_unique<TestDriver>(TestDriver::packaged());
        hostDocument = std::make_unique<qxgamewrapper::QXGameWrapper>();
        // Not the desktop: the services reach their managers instead of showing test messages.
        context = std::make_shared<qxgamewrapper::AppContext>();
        context->platform = qxgamewrapper::PlatformType::GOOGLEPLAY;
        context->skipSplash = true;
        qxgamewrapper::QXGameWrapper::ctx = context;
        qxgamewrapper::QXGameWrapper::originalScreenRect = SDL_Rect{0, 0, 600, 1024};
        services = std::make_unique<qxgamewrapper::HostServices>(
            driver->app().clock(), [](const std::string&, const std::string&) {});
        wrapper = std::make_unique<GameWrapper>(&driver->stage(), qxgamewrapper::QXGameWrapper::originalScreenRect,
                                                context, nullptr, services->forBridge());
        // The link runs both ways: the wrapper takes the services' bridge in its constructor, and
        // the services can be attached only once the wrapper exists.
        services->attach(*wrapper);
        // Log lines and controller commands go into the same vector as the managers' entries, so
        // the record keeps the order of events across all of them.
        wrapper->log = [this](const std::string& line, int) { record.push_back("log " + line); };
        wrapper->signaller().bind([this](const std::string& command) { record.push_back("controller " + command); });
    }

    // Takes things down against the order of building: the wrapper goes while the driver can still
    // run the frame that finishes its unloads, and the services follow. The journal is cleared
    // last, so a manager called during the teardown still has somewhere to write.
    void TearDown() override {
        wrapper.reset();
        driver->frames(1);  // deferred unloads
        services.reset();
        qxgamewrapper::QXGameWrapper::ctx.reset();
        hostDocument.reset();
        driver.reset();
        platform::runtime::LocalStore::closeAll();
        qxgamewrapper::ServiceInstance<qxgamewrapper::overlays::OverlayManager>::set(nullptr);
        qxgamewrapper::ServiceInstance<qxgamewrapper::retention::RetentionManager>::set(nullptr);
        qxgamewrapper::ServiceInstance<qxgamewrapper::quicklaunch::QuickLaunchManager>::set(nullptr);
        apis::QXGameDataAPI::reset();
        journal = nullptr;
    }

    // Matches a whole entry, prefix included, not a part of one.
    bool has(const std::string& line) const { return std::find(record.begin(), record.end(), line) != record.end(); }

    std::unique_ptr<TestDriver> driver;
    std::unique_ptr<qxgamewrapper::QXGameWrapper> hostDocument;
    std::shared_ptr<qxgamewrapper::AppContext> context;
    std::unique_ptr<qxgamewrapper::HostServices> services;
    std::unique_ptr<GameWrapper> wrapper;
};

TEST_F(LauncherThroughHostTest, TitleMainMenuStateIsRoutedByTheHost) {
    wrapper->loadGame("game.so");
    // Waits at most 30 frames and stops as soon as the launcher reports ready. A timeout is caught
    // by the assertions that follow.
    for (int i = 0; i < 30 && !has("controller qxGameReady"); ++i) driver->frames(1);
    ASSERT_TRUE(has("log API log:api ready")) << "the launcher's first log line, through the host's reaction";
    ASSERT_TRUE(has("controller qxGameReady"));

    // The selector's third picture is Selvane's.
    auto document = std::dynamic_pointer_cast<DisplayObjectContainer>(wrapper->gameLoader()->content());
    ASSERT_NE(document, nullptr);
    auto selector = std::dynamic_pointer_cast<DisplayObjectContainer>(document->getChildByName("selector"));
    ASSERT_NE(selector, nullptr);
    const SDL_FRect b = selector->getChildAt(3)->getBounds(nullptr);
    // Taps the middle of the picture: with x 100 and width 80 the tap lands at 140.
    ASSERT_TRUE(driver->tap(b.x + b.w / 2, b.y + b.h / 2));

    // The wait ends after the frame that brings the overlays entry, so the quickLaunch entry
    // expected after it must arrive by the end of that same frame.
    for (int i = 0; i < 900 && !has("overlays main_menu"); ++i) driver->frames(1);
    auto from = std::find(record.begin(), record.end(), "log Game state is:main_menu");
    ASSERT_NE(from, record.end()) << "the title's main-menu state reached the host";
    std::vector<std::string> routed;
    // Only entries that mention main_menu are kept, starting from the log line, so unrelated
    // entries in between do not disturb the comparison.
    for (auto it = from; it != record.end(); ++it)
        if (it->find("main_menu") != std::string::npos) routed.push_back(*it);
    // Keeps the first four, so later repeats are ignored. The minimum stops resize from padding a
    // short list with empty strings: six entries become four, two stay two.
    routed.resize(std::min<size_t>(routed.size(), 4));
    EXPECT_EQ(routed, (std::vector<std::string>{"log Game state is:main_menu", "retention main_menu",
                                                 "overlays main_menu", "quickLaunch main_menu"}));
}

}  // namespace
