// A title quit and unloaded (or only unloaded) while its first screen is
// still loading leaves nothing of its code behind: the frames after run, and
// the module loads again with fresh statics and reaches its title screen.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "TestDriver.h"
#include "TitleSession.h"
#include "platform/runtime/ModuleLoader.h"

namespace {

struct EarlyQuit {
    const char* name;
    const char* module;
    int framesBeforeQuit;
};

void PrintTo(const EarlyQuit& c, std::ostream* os) { *os << c.name; }

class TitleUnloadE2E : public testing::TestWithParam<EarlyQuit> {
protected:
    void SetUp() override {
        driver_ = std::make_unique<TestDriver>(TestDriver::packaged());
    }
    std::string path() const { return std::string(QX_APP_DIR) + "/" + GetParam().module + ".so"; }
    bool onTitleScreen() { return driver_->findNode("titleBackground").has_value(); }
    bool reachTitleScreen() {
        for (int f = 0; f < 600 && !onTitleScreen(); ++f)
            if (!driver_->frames(1)) return false;
        return onTitleScreen();
    }

    std::unique_ptr<TestDriver> driver_;
};

TEST_P(TitleUnloadE2E, QuitDuringTheFirstLoadThenTheTitleLoadsAgain) {
    {
        TitleSession first(*driver_, path());
        ASSERT_TRUE(first.ok());
        ASSERT_TRUE(driver_->frames(GetParam().framesBeforeQuit)) << driver_->lastError();
        ASSERT_FALSE(onTitleScreen()) << "the title screen is still loading when the title quits";
    }  // quit by the host's hook, taken off the stage and unloaded
    ASSERT_TRUE(driver_->frames(30)) << driver_->lastError();
    EXPECT_EQ(driver_->stage().numChildren(), 0);

    TitleSession again(*driver_, path());
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(reachTitleScreen()) << driver_->lastError();
}

TEST_P(TitleUnloadE2E, UnloadedUntoldDuringTheFirstLoadThenTheTitleLoadsAgain) {
    {
        platform::runtime::ModuleLoader loader(&driver_->app().mainLoop());
        loader.load(path());
        driver_->app().mainLoop().runPending();
        ASSERT_TRUE(loader.loaded());
        driver_->stage().addChild(loader.content());
        ASSERT_TRUE(driver_->frames(GetParam().framesBeforeQuit)) << driver_->lastError();
        ASSERT_FALSE(onTitleScreen());
        loader.unloadAndStop();  // no quit hook: a host that only unloads
    }
    ASSERT_TRUE(driver_->frames(30)) << driver_->lastError();

    TitleSession again(*driver_, path());
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(reachTitleScreen()) << driver_->lastError();
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleUnloadE2E,
    testing::Values(EarlyQuit{"SelvaneAtOnce", "gameselvane", 0}, EarlyQuit{"SelvaneAfterOneFrame", "gameselvane", 1},
                    EarlyQuit{"SelvaneAfterFourFrames", "gameselvane", 4},
                    EarlyQuit{"OrrickAfterOneFrame", "gameorrick", 1},
                    EarlyQuit{"CaldrinAfterFourFrames", "gamecaldrin", 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
