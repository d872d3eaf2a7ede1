// Caldrin run headless from its title screen through its own windows: the
// exit question, a profile under the hidden name, and a classic game
// started through the extra modes' windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestDriver.h"
#include "TitleSession.h"

namespace {


class CaldrinWindowsE2E : public testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<TestDriver>(TestDriver::packaged());
        session_ = std::make_unique<TitleSession>(*driver_, std::string(QX_APP_DIR) + "/gamecaldrin.so");
        ASSERT_TRUE(session_->ok());
        ASSERT_TRUE(driver_->waitText("PLAY", 900)) << driver_->lastError();
        driver_->frames(60);
    }
    void TearDown() override {
        session_.reset();
        driver_.reset();
    }
    // Taps a text once it shows, after the window's tweens have settled.
    void tapWhenShown(const std::string& text, int frames = 300) {
        ASSERT_TRUE(driver_->waitText(text, frames)) << driver_->lastError();
        driver_->frames(30);
        ASSERT_TRUE(driver_->tapText(text)) << driver_->lastError();
    }

    std::unique_ptr<TestDriver> driver_;
    std::unique_ptr<TitleSession> session_;
};

TEST_F(CaldrinWindowsE2E, ExitQuestionOffersMoreGamesAndNoClosesIt) {
    tapWhenShown("QUIT");
    ASSERT_TRUE(driver_->waitText("EXIT?")) << driver_->lastError();
    EXPECT_TRUE(driver_->waitText("More Games!", 1)) << driver_->lastError();
    tapWhenShown("No");
    driver_->frames(5);
    EXPECT_FALSE(driver_->waitText("EXIT?", 5)) << "the question closes";
}

TEST_F(CaldrinWindowsE2E, HiddenProfileNamePlaysAClassicGameThroughTheExtraWindows) {
    tapWhenShown("PLAY");
    ASSERT_TRUE(driver_->waitText("CREATE NEW PLAYER?")) << driver_->lastError();
    driver_->text("PwEnUtRoKaBe");
    driver_->frames(2);
    tapWhenShown("Done");
    tapWhenShown("Select");
    ASSERT_TRUE(driver_->waitText("Welcome, PwEnUtRoKaBe!")) << driver_->lastError();
    driver_->frames(120);
    // The extra modes are open for this profile.
    tapWhenShown("EXTRAS");
    // The rows take touches again once they have slid in.
    driver_->frames(120);
    tapWhenShown("CLASSIC");
    ASSERT_TRUE(driver_->waitText("CLASSIC MODE")) << driver_->lastError();
    tapWhenShown("PLAY!");
    ASSERT_TRUE(driver_->waitText("GAME MODE")) << driver_->lastError();
    tapWhenShown("By Picture");
    ASSERT_TRUE(driver_->waitText("GAME DIFFICULTY")) << driver_->lastError();
    tapWhenShown("CASUAL");
    // The level screen takes over: its score line shows and the choice is gone.
    EXPECT_TRUE(driver_->waitText("SCORE: ", 900)) << driver_->lastError();
    EXPECT_FALSE(driver_->waitText("GAME DIFFICULTY", 1));
}

}  // namespace
