// Each title module, loaded by the module loader into a headless
// application, starts from its embedded settings and fades from the boot
// screen to its title screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestDriver.h"
#include "TitleSession.h"
#include "platform/runtime/Dynamic.h"

namespace {

using platform::runtime::Value;

class TitleStartE2E : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        driver_ = std::make_unique<TestDriver>(TestDriver::packaged());
        session_ = std::make_unique<TitleSession>(*driver_, std::string(QX_APP_DIR) + "/" + GetParam() + ".so");
        ASSERT_TRUE(session_->ok()) << GetParam();
    }
    void TearDown() override {
        session_.reset();
        driver_.reset();
    }

    Value node(const std::string& name) {
        auto n = driver_->findNode(name);
        return n ? *n : Value();
    }

    std::unique_ptr<TestDriver> driver_;
    std::unique_ptr<TitleSession> session_;
};

TEST_P(TitleStartE2E, FadesFromTheBootScreenToTheTitleScreen) {
    // The engine makes its root in the first frame, and the boot screen's fade
    // starts out in that same frame: the overlay darkens by a tenth a frame.
    for (int f = 1; f <= 10; ++f) {
        ASSERT_TRUE(driver_->frames(1));
        const Value overlay = node("_loading");
        ASSERT_TRUE(overlay.isObject()) << "frame " << f;
        EXPECT_TRUE(overlay.get("visible").toBool()) << "frame " << f;
        EXPECT_NEAR(overlay.get("alpha").toNumber(), f / 10.0, 1e-6) << "frame " << f;
        EXPECT_FALSE(node("titleBackground").isObject()) << "frame " << f;
    }

    // The title screen builds once its window layer and its own files have
    // loaded; from that frame on, the overlay lifts in 12 frames.
    int readyFrame = 0;
    for (int f = 11; f <= 600 && !readyFrame; ++f) {
        ASSERT_TRUE(driver_->frames(1));
        if (node("titleBackground").isObject()) readyFrame = f;
        else EXPECT_NEAR(node("_loading").get("alpha").toNumber(), 1.0, 1e-6) << "frame " << f;
    }
    ASSERT_GT(readyFrame, 11) << "the title screen never became ready";
    for (int k = 1; k <= 10; ++k) {
        ASSERT_TRUE(driver_->frames(1));
        EXPECT_TRUE(node("_loading").get("visible").toBool()) << "ready frame " << k + 1;
        EXPECT_NEAR(node("_loading").get("alpha").toNumber(), 1.0 - k / 10.0, 1e-6) << "ready frame " << k + 1;
    }
    ASSERT_TRUE(driver_->frames(1));  // the 12th ready frame
    EXPECT_FALSE(node("_loading").get("visible").toBool());
    EXPECT_FALSE(driver_->findText("Now Loading...").has_value()) << "the loading text has faded";

    const std::string shot =
        (std::filesystem::path(QX_BINARY_DIR) / "tests" / (std::string(GetParam()) + "_title.png")).string();
    ASSERT_TRUE(driver_->screenshot(shot)) << driver_->lastError();
    EXPECT_TRUE(std::filesystem::exists(shot));
    // The title background covers the canvas: nothing stays black.
    for (auto [x, y] : {std::pair{300, 40}, std::pair{300, 300}, std::pair{300, 800}}) {
        const uint32_t p = driver_->pixel(x, y);
        EXPECT_NE(p & 0xFFFFFFu, 0u) << GetParam() << " pixel " << x << "," << y;
    }
    EXPECT_EQ(driver_->stage().frameRate(), 60.0);
}

TEST_P(TitleStartE2E, AfterQuittingNothingOfTheTitleDrawsOrRuns) {
    ASSERT_TRUE(driver_->frames(80));
    auto hooks = session_->loader().getDefinition("tamrow.Main");
    ASSERT_TRUE(hooks) << "the document's hooks are reachable by name";
    ASSERT_TRUE(driver_->dumpValue().get("engine").isObject());
    hooks->call("onGameQuitting", {});
    EXPECT_TRUE(driver_->dumpValue().get("engine").isNull()) << "the engine has left the application";
    ASSERT_TRUE(driver_->frames(30));
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
    EXPECT_FALSE(driver_->app().quitting());
}

INSTANTIATE_TEST_SUITE_P(Titles, TitleStartE2E, testing::Values("gameselvane", "gameorrick", "gamecaldrin"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
