#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fenlow/cSprite.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/TouchEvent.h"
#include "title/core/TitleProfile.h"
#include "title/level/GameScreen.h"
#include "title/modes/HOClass.h"

using platform::gpu2d::Sprite;
using platform::gpu2d::Touch;
using platform::gpu2d::TouchEvent;
using platform::gpu2d::TouchPhase;

namespace {

constexpr float kSceneHeight = 800.f;

// A level's scene alone: the game layer, the zoom container and a 600 x 800
// background, with the level screen's touch handler.
class GameScreenZoomTest : public testing::Test {
protected:
    void SetUp() override {
        title::TitleProfile::select(title::TitleId::Selvane);
        screen_ = std::make_unique<title::GameScreen>();
        layer_ = std::make_shared<Sprite>();
        screen_->zoomContainer = std::make_shared<Sprite>();
        layer_->addChild(screen_->zoomContainer);
        auto texture = platform::gpu2d::Texture::fromPixels(600, int(kSceneHeight),
                                                            std::vector<uint32_t>(600 * size_t(kSceneHeight), 0xff336699));
        screen_->_background = std::make_shared<fenlow::cSprite>(texture);
        screen_->zoomContainer->addChild(screen_->_background);
        screen_->_backgroundHeight = screen_->_background->height();
    }

    Touch touch(int id, float x, float y, TouchPhase phase) {
        return Touch(id, x, y, phase, screen_->_background);
    }
    void send(std::vector<Touch> touches) {
        TouchEvent event(std::move(touches));
        screen_->zoomEvent(event);
    }
    // One finger down at (x, y).
    void down(float x, float y) { send({touch(0, x, y, TouchPhase::began)}); }
    // One finger moving from (x0, y0) to (x1, y1).
    void move(float x0, float y0, float x1, float y1, int id = 0) {
        Touch t = touch(id, x0, y0, TouchPhase::moved);
        t.moveTo(x1, y1);
        send({t});
    }
    // Two fingers moving about (cx, cy), their distance going from d0 to d1 along x.
    void pinch(float cx, float cy, float d0, float d1) {
        Touch a = touch(0, cx - d0 / 2, cy, TouchPhase::moved);
        Touch b = touch(1, cx + d0 / 2, cy, TouchPhase::moved);
        a.moveTo(cx - d1 / 2, cy);
        b.moveTo(cx + d1 / 2, cy);
        send({a, b});
    }
    Sprite& box() { return *screen_->zoomContainer; }
    platform::gpu2d::Rectangle edges() { return screen_->_background->getBounds(layer_.get()); }

    std::unique_ptr<title::GameScreen> screen_;
    std::shared_ptr<Sprite> layer_;
};

TEST_F(GameScreenZoomTest, PinchScalesAboutTheFingersMidpointWithinOneAndTwo) {
    pinch(300, 400, 100, 150);
    EXPECT_FLOAT_EQ(box().scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(box().scaleY(), 1.5f);
    // The pivot is the fingers' midpoint taken in the container at its new
    // scale, and it is placed under the fingers.
    EXPECT_FLOAT_EQ(box().x(), 300.f);
    EXPECT_FLOAT_EQ(box().y(), 400.f);
    EXPECT_NEAR(box().pivotX() * 1.5f, 300.f, 1e-3);
    EXPECT_NEAR(box().pivotY() * 1.5f, 400.f, 1e-3);
    EXPECT_TRUE(screen_->touchDragged);
    // From there on the scene point under the fingers stays under them.
    const auto under = box().globalToLocal({300, 400});
    pinch(300, 400, 100, 120);
    EXPECT_FLOAT_EQ(box().scaleX(), 1.8f);
    const auto after = box().localToGlobal(under);
    EXPECT_NEAR(after.x, 300.f, 1e-3);
    EXPECT_NEAR(after.y, 400.f, 1e-3);

    pinch(300, 400, 100, 400);  // far past 2
    EXPECT_FLOAT_EQ(box().scaleX(), 2.f);
    EXPECT_FLOAT_EQ(box().scaleY(), 2.f);

    pinch(300, 400, 400, 10);  // far below 1
    EXPECT_FLOAT_EQ(box().scaleX(), 1.f);
    EXPECT_FLOAT_EQ(box().scaleY(), 1.f);
    // Unzoomed, the clamp puts the background back on the canvas edges.
    EXPECT_FLOAT_EQ(edges().left(), 0.f);
    EXPECT_FLOAT_EQ(edges().top(), 0.f);
    EXPECT_FLOAT_EQ(edges().right(), 600.f);
    EXPECT_FLOAT_EQ(edges().bottom(), kSceneHeight);
}

TEST_F(GameScreenZoomTest, APinchThatWouldOpenAGapPinsThatEdgeOfTheBackground) {
    struct Case {
        float dx, dy;          // both fingers move together by this
        float pivotX, pivotY;  // expected pins (NaN: not pinned)
    } cases[] = {
        {400, 0, 0, NAN},                 // dragged right: the left edge pins
        {-700, 0, 600, NAN},              // dragged left: the right edge pins
        {0, 500, NAN, 0},                 // down: the top pins
        {0, -900, NAN, kSceneHeight},     // up: the bottom pins
        {-700, -900, 600, kSceneHeight},  // both
        {-100, -100, NAN, NAN},           // no gap: nothing pinned
    };
    for (const Case& c : cases) {
        SetUp();
        pinch(300, 400, 100, 200);  // scale 2: the background spans 0..1200 by 0..1600
        Touch a = touch(0, 250, 400, TouchPhase::moved);
        Touch b = touch(1, 350, 400, TouchPhase::moved);
        a.moveTo(250 + c.dx, 400 + c.dy);
        b.moveTo(350 + c.dx, 400 + c.dy);
        send({a, b});
        EXPECT_FLOAT_EQ(box().scaleX(), 2.f);
        const auto e = edges();
        EXPECT_LE(e.left(), 0.001f) << c.dx << "," << c.dy;
        EXPECT_GE(e.right(), 599.999f) << c.dx << "," << c.dy;
        EXPECT_LE(e.top(), 0.001f) << c.dx << "," << c.dy;
        EXPECT_GE(e.bottom(), kSceneHeight - 0.001f) << c.dx << "," << c.dy;
        if (!std::isnan(c.pivotX)) {
            EXPECT_FLOAT_EQ(box().pivotX(), c.pivotX) << c.dx;
            EXPECT_FLOAT_EQ(box().x(), c.pivotX) << c.dx;
        } else {
            EXPECT_FLOAT_EQ(box().x(), 300 + c.dx) << c.dx;
        }
        if (!std::isnan(c.pivotY)) {
            EXPECT_FLOAT_EQ(box().pivotY(), c.pivotY) << c.dy;
            EXPECT_FLOAT_EQ(box().y(), c.pivotY) << c.dy;
        } else {
            EXPECT_FLOAT_EQ(box().y(), 400 + c.dy) << c.dy;
        }
    }
}

TEST_F(GameScreenZoomTest, PanAtScaleOneNeverMoves) {
    down(300, 400);
    for (auto [dx, dy] : std::vector<std::pair<float, float>>{{10, 0}, {-10, 0}, {0, 10}, {0, -10}, {7, -3}}) {
        move(300, 400, 300 + dx, 400 + dy);
        EXPECT_FLOAT_EQ(box().x(), 0.f) << dx << "," << dy;
        EXPECT_FLOAT_EQ(box().y(), 0.f) << dx << "," << dy;
    }
}

TEST_F(GameScreenZoomTest, PanMovesAZoomedSceneAndDropsAStepThatOpensAGap) {
    // Scale 2 about the centre: the background spans -300..900 by -400..1200.
    box().setScaleX(2);
    box().setScaleY(2);
    box().setPivotX(300);
    box().setPivotY(400);
    box().setX(300);
    box().setY(400);
    ASSERT_FLOAT_EQ(edges().left(), -300.f);
    down(300, 400);
    move(300, 400, 310, 380);
    EXPECT_FLOAT_EQ(edges().left(), -290.f);
    EXPECT_FLOAT_EQ(edges().top(), -420.f);

    // 295 more to the right would uncover the left edge: the whole step goes,
    // not just the part past the edge; the vertical part still applies.
    move(310, 380, 605, 390);
    EXPECT_FLOAT_EQ(edges().left(), -290.f);
    EXPECT_FLOAT_EQ(edges().top(), -410.f);

    // Upwards past the bottom edge: dropped on that axis only.
    move(605, 390, 600, 390 - 500);
    EXPECT_FLOAT_EQ(edges().left(), -295.f);
    EXPECT_FLOAT_EQ(edges().top(), -410.f);
}

TEST_F(GameScreenZoomTest, ASingleTouchIsADragOnlyPastTwentyFiveUnitsOnAnAxis) {
    struct Case {
        float dx, dy;
        bool drag;
    } cases[] = {{0, 0, false},  {25, 0, false}, {0, -25, false}, {25, 25, false}, {-25, 25, false},
                 {26, 0, true},  {0, 26, true},  {-25.5f, 0, true}, {3, -40, true}};
    for (const Case& c : cases) {
        down(100, 500);
        EXPECT_FALSE(screen_->touchDragged);
        move(100, 500, 100 + c.dx, 500 + c.dy);
        EXPECT_EQ(screen_->touchDragged, c.drag) << c.dx << "," << c.dy;
        // Coming back does not make a drag a tap again.
        move(100 + c.dx, 500 + c.dy, 100, 500);
        EXPECT_EQ(screen_->touchDragged, c.drag) << c.dx << "," << c.dy;
    }
}

TEST_F(GameScreenZoomTest, TheThresholdCountsFromTheLaterOfTwoFingers) {
    down(100, 500);
    send({touch(0, 100, 500, TouchPhase::stationary), touch(1, 400, 500, TouchPhase::began)});
    // Only the second finger moves: a pan by it, measured from where it went down.
    Touch a = touch(0, 100, 500, TouchPhase::stationary);
    Touch b = touch(1, 400, 500, TouchPhase::moved);
    b.moveTo(420, 500);
    send({a, b});
    EXPECT_FALSE(screen_->touchDragged);
    EXPECT_DOUBLE_EQ(screen_->beganLocX, 400.0);

    // Two fingers down in one event, then both moving: a pinch, a drag at once.
    send({touch(0, 100, 500, TouchPhase::began), touch(1, 400, 500, TouchPhase::began)});
    EXPECT_FALSE(screen_->touchDragged);
    pinch(250, 500, 300, 302);
    EXPECT_TRUE(screen_->touchDragged);
}

TEST_F(GameScreenZoomTest, WhileTheHintZoomsBackNothingMovesButDragsStillCount) {
    pinch(300, 400, 100, 200);
    screen_->_HOClass = std::make_shared<title::HOClass>();
    screen_->_HOClass->onScaleBack = true;
    const float scale = box().scaleX(), x = box().x(), y = box().y();

    send({touch(0, 200, 400, TouchPhase::began), touch(1, 400, 400, TouchPhase::began)});
    pinch(300, 400, 200, 100);
    EXPECT_TRUE(screen_->touchDragged);
    EXPECT_FLOAT_EQ(box().scaleX(), scale);

    down(300, 400);
    move(300, 400, 340, 400);
    EXPECT_TRUE(screen_->touchDragged);
    EXPECT_FLOAT_EQ(box().x(), x);
    EXPECT_FLOAT_EQ(box().y(), y);
}

TEST_F(GameScreenZoomTest, TouchesElsewhereAreNotTheScenes) {
    auto hud = std::make_shared<Sprite>();
    layer_->addChild(hud);
    Touch onHud(0, 300, 900, TouchPhase::began, hud);
    send({onHud});
    Touch moving(0, 300, 900, TouchPhase::moved, hud);
    moving.moveTo(380, 900);
    send({moving});
    EXPECT_FALSE(screen_->touchDragged);
    EXPECT_DOUBLE_EQ(screen_->beganLocX, 0.0);
}

}  // namespace
