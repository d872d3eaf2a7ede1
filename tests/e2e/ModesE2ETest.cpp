// A title module run headless plays its first arcade level, a classic
// level, to its end by tapping the scene items whose find-list entries are
// on show, and the level-complete window opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TitleE2E.h"

namespace {

constexpr const char* kStore = "Selvane_Tovrel";

class ModesE2E : public TitleE2E<> {
protected:
    void SetUp() override {
        startTitle(std::string(QX_APP_DIR) + "/gameselvane.so", SavedPlayer(kStore, "Tess"));
    }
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
