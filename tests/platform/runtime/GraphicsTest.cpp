/*
 * Tests vector drawing in two ways. Some tests ask a bare Graphics for hits and bounds, with no
 * renderer involved. The others put shapes on a Stage, draw it with a headless renderer and read
 * single pixels back, which also covers position, rotation, alpha and visibility of display
 * objects. In both, a fill or line style has to be set before a shape is drawn, because a shape
 * drawn without one is not recorded.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "platform/runtime/Graphics.h"
#include "platform/runtime/Shape.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"

using namespace platform::runtime;
using platform::render::Renderer;

namespace {

TEST(Graphics, HitTestFollowsTheShapes) {
    Graphics g;
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, 100, 50);
    g.drawCircle(200, 200, 20);
    g.drawRoundRect(300, 0, 100, 100, 40);  // corner radius 20
    g.endFill();
    struct Case {
        float x, y;
        bool hit;
    };
    // The diagonal points sit close to the curves. For the circle of radius 20, (214,214) is 14 *
    // 1.414 = 19.8 from the centre and (216,216) is 22.6. The round rectangle's corner is centred
    // at (320,20), so (302,2) is 25.5 away and cut off, while (306,6) is 19.8 away and inside.
    const Case cases[] = {
        {0, 0, true},      {100, 50, true},  {101, 25, false},   // rectangle edges are inside
        {200, 200, true},  {214, 214, true}, {216, 216, false},  // circle: inside its box is not enough
        {350, 50, true},   {302, 2, false},  {306, 6, true},     // round rect: corners cut
        {-1, 10, false},
    };
    for (const Case& c : cases) EXPECT_EQ(g.hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(Graphics, OutlineOnlyShapesHitOnTheirLine) {
    Graphics g;
    // A line of width 10 reaches 5 to each side of the edge, so around x = 0 the points -4 and 4
    // hit and -6 misses.
    g.lineStyle(10, 0x0000FF);
    g.drawRect(0, 0, 100, 100);
    EXPECT_TRUE(g.hitTest(-4, 50));
    EXPECT_TRUE(g.hitTest(4, 50));
    EXPECT_FALSE(g.hitTest(50, 50)) << "the inside of an outline is empty";
    EXPECT_FALSE(g.hitTest(-6, 50));
    SDL_FRect b;
    ASSERT_TRUE(g.bounds(b));
    EXPECT_FLOAT_EQ(b.x, -5);
    EXPECT_FLOAT_EQ(b.w, 110) << "bounds include half the line each side";
}

TEST(Graphics, NothingIsRecordedWithoutFillOrLineAndClearForgetsStyle) {
    Graphics g;
    g.drawRect(0, 0, 10, 10);
    EXPECT_TRUE(g.empty());
    g.beginFill(0xFFFFFF);
    // Starting at -10 with width -20 covers -30 to -10, hence x = -30 and w = 20. Had the unstyled
    // rectangle above been recorded, the bounds would reach to 10 and w would be 40.
    g.drawRect(-10, -10, -20, 5);  // negative sizes grow the other way
    SDL_FRect b;
    ASSERT_TRUE(g.bounds(b));
    EXPECT_FLOAT_EQ(b.x, -30);
    EXPECT_FLOAT_EQ(b.w, 20);
    g.clear();
    EXPECT_TRUE(g.empty());
    g.drawRect(0, 0, 10, 10);
    EXPECT_TRUE(g.empty()) << "clear also ends the fill";
}

struct Drawing : ::testing::Test {
    std::unique_ptr<Renderer> r = Renderer::createHeadless(200, 200);
    // Reads one pixel of the rendered picture and masks off the top byte, so comparisons see only
    // red, green and blue.
    uint32_t at(int x, int y) {
        SDL_Rect a{x, y, 1, 1};
        return r->readPixels(&a).at(0) & 0xFFFFFF;
    }
};

TEST_F(Drawing, FillsLandOnTheirPixelsWithTheirColourAndAlpha) {
    ASSERT_TRUE(r);
    r->clear({0, 0, 0, 255});
    auto stage = std::make_shared<Stage>(200, 200);
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(10, 10, 50, 50);
    // A second beginFill replaces the colour for later shapes only; the rectangle already drawn
    // stays red.
    s->graphics().beginFill(0x00FF00, 0.5f);
    s->graphics().drawCircle(150, 150, 30);
    s->setX(5);
    stage->addChild(s);
    auto child = std::make_shared<Shape>();
    child->graphics().beginFill(0x0000FF);
    child->graphics().drawRect(0, 0, 10, 10);
    // The child's position adds to its parent's: 5 + 100 puts the square at x 105 to 115 and y 20
    // to 30, around the pixel (110,25) read below.
    child->setX(100);
    child->setY(20);
    child->setAlpha(0.5f);
    s->addChild(child);
    stage->draw(*r);
    // With the sprite at x = 5 the rectangle covers x 15 to 65 and y 10 to 60, so the pixels read
    // here lie just inside and just outside its edges.
    EXPECT_EQ(at(16, 11), 0xFF0000u);
    EXPECT_EQ(at(14, 11), 0x000000u) << "the sprite's x moves its drawing";
    EXPECT_EQ(at(64, 59), 0xFF0000u);
    EXPECT_EQ(at(66, 30), 0x000000u);
    const uint32_t c = at(155, 150);
    EXPECT_NEAR(int((c >> 8) & 0xFF), 128, 2) << std::hex << c;
    // (183,178) is inside the circle's bounding box but about 39.6 from its centre at (155,150),
    // so a circle filled as a box would fail here.
    EXPECT_EQ(at(155 + 28, 150 + 28), 0x000000u) << "outside the circle";
    const uint32_t b = at(110, 25);
    EXPECT_NEAR(int(b & 0xFF), 128, 2) << "a child's alpha halves its colour";
    s->setVisible(false);
    // The target keeps its pixels between draws, so without this clear the red from the first draw
    // would still be there.
    r->clear({0, 0, 0, 255});
    stage->draw(*r);
    EXPECT_EQ(at(16, 11), 0x000000u) << "invisible objects are not drawn";
}

TEST_F(Drawing, RotatedShapesAndOutlinesUseGeometry) {
    ASSERT_TRUE(r);
    r->clear({0, 0, 0, 255});
    auto stage = std::make_shared<Stage>(200, 200);
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0xFFFFFF);
    s->graphics().drawRect(0, -5, 80, 10);  // a bar along x
    s->setX(100);
    s->setY(20);
    // Turned about its own origin at (100,20), the bar covers x 95 to 105 and y 20 to 100.
    // Unrotated it would have covered (150,22), which is therefore checked to be empty.
    s->setRotation(90);  // now pointing down
    stage->addChild(s);
    auto ring = std::make_shared<Shape>();
    ring->graphics().lineStyle(4, 0xFFFF00);
    // Radius 30 with a line of 4 paints distances 28 to 32 from (50,150), so (80,150) lies in the
    // middle of the line.
    ring->graphics().drawCircle(50, 150, 30);
    stage->addChild(ring);
    stage->draw(*r);
    EXPECT_EQ(at(100, 80), 0xFFFFFFu);
    EXPECT_EQ(at(150, 22), 0x000000u) << "the unrotated place stays empty";
    EXPECT_EQ(at(80, 150), 0xFFFF00u) << "on the ring";
    EXPECT_EQ(at(50, 150), 0x000000u) << "inside the ring";
}

}  // namespace

namespace {

TEST_F(Drawing, GradientFillsFollowTheirStops) {
    ASSERT_TRUE(r);
    r->clear({0, 0, 0, 255});
    auto stage = std::make_shared<Stage>(200, 200);
    auto s = std::make_shared<Shape>();
    Graphics::Gradient g;
    g.colors = {0xFF0000, 0x00FF00, 0x0000FF};
    g.alphas = {1, 1, 1};
    // Ratios run from 0 to 255 along the gradient, so 128 puts pure green at about y = 100 of the
    // 200 high box, and y = 50 is an even mix of red and green.
    g.ratios = {0, 128, 255};
    g.x = 0;
    g.y = 0;
    g.width = 100;
    g.height = 200;
    g.rotation = float(M_PI / 2);  // top to bottom
    s->graphics().beginGradientFill(g);
    s->graphics().drawRoundRect(0, 0, 100, 200, 20);
    stage->addChild(s);
    stage->draw(*r);
    // Compares channel by channel with a tolerance of 12, since pixel centres do not fall exactly
    // on the stops; a pixel one or two rows from the end is already a few steps off the pure
    // colour. The casts to int keep the difference from wrapping around as unsigned.
    auto near = [](uint32_t got, uint32_t want) {
        for (int shift : {16, 8, 0}) {
            if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 12) return false;
        }
        return true;
    };
    EXPECT_PRED2(near, at(50, 1), 0xFF0000u);
    EXPECT_PRED2(near, at(50, 100), 0x00FF00u);
    EXPECT_PRED2(near, at(50, 198), 0x0000FFu);
    EXPECT_PRED2(near, at(50, 50), 0x7F7F00u);  // half way between the first two stops
    EXPECT_EQ(at(150, 100), 0x000000u) << "nothing beyond the shape";
    // The corner size of 20 means a radius of 10, and the centre of pixel (0,0) is about 13.4 from
    // the corner's centre at (10,10).
    EXPECT_EQ(at(0, 0), 0x000000u) << "the rounded corner is cut";
    EXPECT_TRUE(s->graphics().hitTest(50, 100));
}

}  // namespace
