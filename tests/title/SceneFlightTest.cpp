/*
 * Checks what happens between a tap on a listed item and its removal: a pop of 0.4 seconds, a
 * flight along a cubic curve to its entry, and the removal 0.2 seconds after landing. The duration
 * rule and the curve are tested alone first, then the whole sequence runs on the manual clock of
 * the fixture. Time moves in frames of 1/60 second, so the tests stop a few frames short of a
 * deadline, check that nothing has happened, and then step past it.
 */
#include "SceneTestFixture.h"

#include "title/modes/BezierPath.h"

using platform::gpu2d::Point;
using title::BezierPath;
using title::HOClass;

namespace {

// The duration is 0.3 plus the distance times a rate: 0.0025 below 200, 0.0015 from 200 to 500 and
// 0.001 beyond. So 100 gives 0.55 and 500 gives 1.05. The cases on either side of 200 and 500 pin
// the limits, where the time drops: 199 takes 0.7975 but 200 takes 0.6.
TEST(SceneFlightDurationTest, DependsOnTheDistanceByThreeRates) {
    const std::vector<std::pair<double, double>> cases = {
        {0, 0.3}, {100, 0.55}, {199, 0.7975}, {200, 0.6}, {500, 1.05}, {501, 0.801}, {800, 1.1}};
    for (const auto& [distance, seconds] : cases)
        EXPECT_NEAR(HOClass::flightDuration(distance), seconds, 1e-9) << distance;
}

TEST(SceneBezierPathTest, SamplesEveryStepOfTheCurvePlusOneEndingOnTheLastPoint) {
    auto path = std::make_shared<BezierPath>();
    const std::vector<Point> p = {{10, 500}, {-90, 400}, {60, 900}, {150, 910}};
    path->init(p);
    // 2000 steps with both ends included.
    ASSERT_EQ(path->_plotPoints.size(), 2001u);
    EXPECT_EQ(path->_plotPoints.front(), p[0]);
    EXPECT_NEAR(path->_plotPoints.back().x, 150, 1e-3);
    EXPECT_NEAR(path->_plotPoints.back().y, 910, 1e-3);
    // The middle sample is B(0.5) = (P0 + 3 P1 + 3 P2 + P3) / 8.
    EXPECT_NEAR(path->_plotPoints[1000].x, (10 - 270 + 180 + 150) / 8.0, 1e-3);
    EXPECT_NEAR(path->_plotPoints[1000].y, (500 + 1200 + 2700 + 910) / 8.0, 1e-3);

    path->addPoints({{150, 910}, {150, 910}, {150, 910}, {0, 0}});
    // A second curve is appended, not joined: its first sample is stored again at index 2001, so
    // the total is 2 * 2001.
    EXPECT_EQ(path->_plotPoints.size(), 4002u);
    EXPECT_EQ(path->_plotPoints[2001], (Point{150, 910}));
}

class SceneFlightTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The list follows the order of the scene, so item k and entry k belong together. Entry 3
        // starts out waiting.
        saveLists({0, 1, 2, 3});
        startLevel({{"cup,nm", 280, 480}, {"lamp,nm", 500, 100}, {"key,nm", 20, 20}, {"fan,nm", 300, 300}}, 4);
    }
    const std::shared_ptr<platform::gpu2d::Sprite>& item(int32_t idx) { return mode_->itemDisplayAr[size_t(idx)]; }
    const std::shared_ptr<platform::gpu2d::Sprite>& entry(int32_t k) { return mode_->itemDisplayUIAr[size_t(k)]; }
};

TEST_F(SceneFlightTest, PopsThenFliesOntoItsEntryTakingItsScaleAndLeavesAfterAFifthOfASecond) {
    tapItem(0);  // centre (300, 500); its entry in place 0 at (150, 910)
    EXPECT_TRUE(mode_->itemTweening);
    EXPECT_TRUE(mode_->itemHOAr[0]->onTween);
    seconds(0.4);
    // One frame past the pop, so that its last step has surely been applied; this frame already
    // belongs to the flight time.
    frames(1);
    EXPECT_FLOAT_EQ(item(0)->scaleX(), 1.4f) << "the pop ends 0.4 above the scale it began at";
    EXPECT_FLOAT_EQ(item(0)->x(), 300);

    // The distance is about 436.6, in the middle range, so the flight takes about 0.3 + 0.0015 *
    // 436.6 = 0.955 seconds.
    const double duration = HOClass::flightDuration(std::hypot(300 - 150, 500 - 910));
    const auto& path = *mode_->itemHOAr[0]->path;
    ASSERT_EQ(path._points.size(), 4u);
    EXPECT_EQ(path._points[0], (Point{300, 500}));
    EXPECT_EQ(path._points[3], (Point{150, 910}));
    const float side = path._points[1].x - 300;
    // The side is chosen at random, so both signs are accepted; the swing below must then go to
    // the same side.
    EXPECT_TRUE(side == 100 || side == -100) << side;
    // The first control point lies at y 363.3, away from the entry, and the second at about
    // 1046.7, beyond it: the item rises first and then dips past the entry before reaching it.
    EXPECT_NEAR(path._points[1].y, 500 + (500 - 910) / 3.0, 1e-3);
    const float swing = path._points[2].x - 300;
    EXPECT_GE(std::fabs(swing), 30);
    EXPECT_LE(std::fabs(swing), 80);
    EXPECT_EQ(swing > 0, side > 0);
    EXPECT_NEAR(path._points[2].y, 500 - 4 * (500 - 910) / 3.0, 1e-3);

    seconds(duration - 3 * kFrame);
    EXPECT_GT(std::hypot(item(0)->x() - 150, item(0)->y() - 910), 10) << "still on its way";
    frames(4);
    // The follower rests at the last sample it reached before the end.
    EXPECT_NEAR(item(0)->x(), 150, 15);
    EXPECT_NEAR(item(0)->y(), 910, 15);
    EXPECT_FLOAT_EQ(item(0)->scaleX(), entry(0)->scaleX());
    // The remainder ignores whole turns in either direction, so the item must end upright however
    // it spun.
    EXPECT_NEAR(std::remainder(double(item(0)->rotation()), 2 * M_PI), 0, 1e-4) << "one full turn";
    EXPECT_FLOAT_EQ(entry(0)->x(), 150) << "the entry stays until the removal";
    EXPECT_EQ(mode_->totalItems, 4);

    seconds(0.2 - 3 * kFrame);
    EXPECT_EQ(mode_->totalItems, 4);
    frames(4);
    EXPECT_EQ(mode_->totalItems, 3);
    EXPECT_FALSE(mode_->itemTweening);
    EXPECT_FALSE(mode_->itemHOAr[0]->onTween);
    EXPECT_FLOAT_EQ(entry(0)->x(), -100);
    EXPECT_FLOAT_EQ(item(0)->x(), -200);
    EXPECT_FLOAT_EQ(entry(3)->x(), 150) << "the waiting entry takes the freed place";
}

TEST_F(SceneFlightTest, AnItemAtItsEntryStillPopsAndFliesForThreeTenths) {
    item(0)->setX(150);
    item(0)->setY(910);
    // Called directly, with the item already on its entry. The distance is 0, so the flight takes
    // the minimum of 0.3 seconds and the removal comes at 0.9.
    mode_->getCorrectItem(0, 0);
    seconds(0.4 + 0.3 + 0.2 - 3 * kFrame);
    EXPECT_EQ(mode_->totalItems, 4);
    frames(6);
    EXPECT_EQ(mode_->totalItems, 3);
}

TEST_F(SceneFlightTest, TheLastRemovalWinsTheLevelAfterTheFlightNeverDuringIt) {
    // The window layer has to exist before the win, which asks it for a window.
    RecordingWindows* windows = windowLayer();
    title::TGlobalClass::arcadeMode = true;
    screen_->currentLevelArcade = 3;
    for (int32_t idx : {0, 1, 2}) {
        tapItem(idx);
        // Long enough for pop, flight and removal, so just the last item is still to be found.
        seconds(3);
    }
    mode_->setDisplayedItems();
    tapItem(3);
    // The found count rises with the tap, but totalItems falls with the removal, and the win waits
    // for the latter.
    EXPECT_EQ(mode_->itemFoundCount, 4);
    // Entry 3 took place 0 when the first item left, hence the target (150, 910). The distance is
    // about 614, so the flight lasts about 0.914 seconds.
    seconds(0.4 + HOClass::flightDuration(std::hypot(320 - 150, 320 - 910)) + 0.2 - 3 * kFrame);
    EXPECT_TRUE(windows->shown.empty());
    frames(6);
    EXPECT_EQ(windows->shown, (std::vector<int32_t>{title::TWindowState::ARCADE_LEVEL_COMPLETE}));
    EXPECT_EQ(mode_->totalItems, 0);
}

TEST_F(SceneFlightTest, ARemovalDueAfterTheLevelEndedIsDropped) {
    tapItem(0);
    // 0.9 seconds in, the pop is over and the flight, of about 0.955, is still under way.
    seconds(0.4 + 0.5);
    screen_->ready = false;  // the player left the level during the flight
    seconds(1);
    EXPECT_EQ(mode_->totalItems, 4);
    EXPECT_FLOAT_EQ(entry(0)->x(), 150);
}

TEST_F(SceneFlightTest, KillStopsEveryFlightAndItsPendingRemoval) {
    tapItem(0);
    seconds(0.4 + 0.5);
    // Keeps the path alive past Kill, so that the juggler can still be asked about it.
    auto path = mode_->itemHOAr[0]->path;
    mode_->Kill();
    EXPECT_FALSE(fenlow::Global::getInstance()._gpuDisplay->juggler().containsTweens(path.get()));
    auto fresh = std::make_shared<title::HOClass>();
    screen_->_HOClass = fresh;  // the next level is running by the time it would be due
    seconds(1);
    // A removal that reached the new mode through the screen would have changed its count.
    EXPECT_EQ(fresh->totalItems, 0);
    EXPECT_EQ(mode_->totalItems, 4);
}

}  // namespace
