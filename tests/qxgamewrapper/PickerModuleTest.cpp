/*
 * Loads the built picker module and reads it with a real PickerScreen surrounded by fakes. It
 * proves that the names inside the module's art are ones the screen understands: title buttons,
 * advert place, menu marker, page buttons and text fields. Set-up already reads the module, so the
 * first page's calls are in the journal before a test begins.
 */
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PickerFixture.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/ModuleLoader.h"

namespace {

using ::testing::ElementsAre;
using platform::runtime::DisplayObjectContainer;

// The picker module of the application folder, read as the host reads it.
class PickerModule : public PickerFixture {
protected:
    platform::runtime::ManualClock clock;
    platform::runtime::MainLoop loop{clock};
    std::unique_ptr<platform::runtime::ModuleLoader> loader;
    std::shared_ptr<DisplayObjectContainer> root;

    void SetUp() override {
        PickerFixture::SetUp();
        // The loop must be current before the load starts, since running its pending work is what
        // finishes the load.
        platform::runtime::MainLoop::setCurrent(&loop);
        loader = std::make_unique<platform::runtime::ModuleLoader>();
        loader->load(std::string(QX_APP_DIR) + "/combopicker.so", platform::runtime::ModuleLoader::Domain::Host);
        loop.runPending();
        ASSERT_TRUE(loader->loaded());
        root = std::dynamic_pointer_cast<DisplayObjectContainer>(loader->content());
        ASSERT_NE(root, nullptr);
        screen->setPicker(root);
    }
    void TearDown() override {
        // Nothing of the module's may outlive it.
        screen.reset();
        root.reset();
        // Screen and root are gone by now, as they hold objects whose code lives in the module.
        // The loop then runs whatever the unload has queued, and stays current until the loader is
        // destroyed. The base tear-down resets the screen again, which is harmless on an empty
        // pointer.
        loader->unloadAndStop();
        loop.runPending();
        loader.reset();
        platform::runtime::MainLoop::setCurrent(nullptr);
        PickerFixture::TearDown();
    }
    DisplayObject& child(DisplayObjectContainer& in, const std::string& name) {
        auto found = in.getChildByName(name);
        if (!found) throw std::runtime_error("no child " + name);
        return *found;
    }
    DisplayObjectContainer& page(const std::string& name) { return *child(*root, name).asContainer(); }
};

TEST_F(PickerModule, ItsFirstPageShowsTheThreeTitlesTheAdvertBoxAndTheMainMenu) {
    // These entries come from SetUp; taking them leaves the journal empty for the clicks.
    EXPECT_THAT(take(), ElementsAre("makeAd(picker)", "box1.loadAndShowAd(150,668)", "overlays.check(main_menu)"));
    EXPECT_EQ(loader->width(), 600);
    EXPECT_EQ(loader->height(), 1024);
    EXPECT_EQ(screen->currentPage().get(), &page("page_1"));
    for (const char* title : {"gameselvane", "gameorrick", "gamecaldrin"}) {
        click(child(page("page_1"), std::string("btn_loadgame_") + title));
        EXPECT_THAT(take(), ElementsAre("controller.loadGame(" + std::string(title) + ".so)", "controller.hidePicker()"));
    }
    click(child(page("page_1"), "btn_moregames"));
    click(child(page("page_1"), "btn_quit"));
    EXPECT_THAT(take(), ElementsAre("controller.showMoreGames(,)", "controller.quitApp()"));
}

TEST_F(PickerModule, ThePlayerNameShowsAndTheDeviceIdHides) {
    ASSERT_NE(screen->playerNameField(), nullptr);
    ASSERT_NE(screen->deviceIdField(), nullptr);
    EXPECT_EQ(screen->playerNameField()->text(), "Welcome Player");
    EXPECT_FALSE(screen->deviceIdField()->visible());
}

TEST_F(PickerModule, ItsSecondPageOpensTheStorePagesAndLeadsBack) {
    // The click looks the link up by the package name. That name has dots and no underscores, so
    // it stays one part when the button's name is split.
    context->directLinks.emplace_back("air.com.tallowick.tovrelscaldrin", "https://www.example.com/apps/tovrelscaldrin");
    take();
    click(child(page("page_1"), "btn_showpage_2"));
    EXPECT_THAT(take(), ElementsAre("box1.shutdownAd()"));
    EXPECT_FALSE(page("page_1").visible());
    EXPECT_TRUE(page("page_2").visible());
    click(child(page("page_2"), "btn_openapppurchasepage_air.com.tallowick.tovrelscaldrin"));
    EXPECT_THAT(take(), ElementsAre("urlHandler.handleURL(https://www.example.com/apps/tovrelscaldrin)"));
    click(child(page("page_2"), "btn_showpage_1"));
    // The first box was shut down on leaving, so coming back makes a second one and reads the
    // page's marker again.
    EXPECT_THAT(take(), ElementsAre("makeAd(picker)", "box2.loadAndShowAd(150,668)", "overlays.check(main_menu)"));
    EXPECT_TRUE(page("page_1").visible());
}

}  // namespace
