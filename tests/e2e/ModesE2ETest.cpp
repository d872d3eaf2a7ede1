// A title module run headless plays its first arcade level, a classic
// level, to its end by tapping the scene items whose find-list entries are
// on show, and the level-complete window opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SavedPlayer.h"
#include "ScenePlayer.h"
#include "TestDriver.h"
#include "TitleSession.h"

namespace {

constexpr const char* kStore = "Selvane_Tovrel";

class ModesE2E : public testing::Test {
protected:
    void SetUp() override {
        TestDriver::Options o;
        o.appDir = QX_APP_DIR;
        driver_ = std::make_unique<TestDriver>(o);
        ASSERT_TRUE(SavedPlayer(kStore, "Tess").flush());
        session_ = std::make_unique<TitleSession>(*driver_, std::string(QX_APP_DIR) + "/gameselvane.so");
        ASSERT_TRUE(session_->ok());
        player_ = std::make_unique<ScenePlayer>(*driver_);
    }
    void TearDown() override {
        player_.reset();
        session_.reset();
        driver_.reset();
    }

    std::unique_ptr<TestDriver> driver_;
    std::unique_ptr<TitleSession> session_;
    std::unique_ptr<ScenePlayer> player_;
};

TEST_F(ModesE2E, TheFirstArcadeLevelIsPlayedToItsEnd) {
    // A new arcade game: the title's PLAY!, then the arcade window's.
    ASSERT_TRUE(player_->tapWhenShown("PLAY!", 900, 60)) << player_->error();
    ASSERT_TRUE(driver_->frames(30));
    ASSERT_TRUE(driver_->tapText("PLAY!")) << driver_->lastError();
    ASSERT_TRUE(driver_->waitText("Got it!", 900)) << driver_->lastError();
    ASSERT_TRUE(player_->passIntro()) << player_->error();
    ASSERT_TRUE(player_->readArcadeScene("data_selvane", 1)) << player_->error();

    const int taps = player_->playUntil("Next Level");
    ASSERT_GE(taps, 0) << player_->error();
    EXPECT_GE(taps, 12);  // at least one per item
    EXPECT_EQ(driver_->store(kStore).get("currentLevelArcade").at(0).toInt(), 2);
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

}  // namespace
