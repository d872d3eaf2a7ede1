/*
 * Tests drop shadows in two ways: by drawing a white box on a headless renderer and reading single
 * pixels back, and by calling DropShadowFilter::shadowOf on a few pixel values without drawing.
 * The fixture owns the renderer, stage and box, and its pixel reader draws the scene anew on each
 * call, so a change of filters shows in the next read. A last test, apart from the filters,
 * follows the pointer over sibling sprites and checks the roll events.
 */
#include "platform/runtime/DropShadowFilter.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"

using namespace platform::runtime;
using platform::render::Renderer;

namespace {

struct Shadows : ::testing::Test {
    // The renderer is as large as the stage, so the tests can use stage coordinates as pixel
    // positions.
    std::unique_ptr<Renderer> r = Renderer::createHeadless(200, 200);
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(200, 200);
    std::shared_ptr<Sprite> box = std::make_shared<Sprite>();

    void SetUp() override {
        ASSERT_TRUE(r);
        box->graphics().beginFill(0xFFFFFF);
        box->graphics().drawRect(0, 0, 40, 40);
        box->graphics().endFill();
        // The box now covers 20 to 60 both ways; the pixel positions in the tests are chosen
        // around these edges.
        box->setX(20);
        box->setY(20);
        stage->addChild(box);
    }
    // Returns one pixel as 0xRRGGBB after a full redraw. The mask drops the top byte, so opaque
    // black, the cleared background, reads as 0.
    uint32_t at(int x, int y) {
        r->clear({0, 0, 0, 255});
        stage->draw(*r);
        SDL_Rect a{x, y, 1, 1};
        return r->readPixels(&a).at(0) & 0xFFFFFF;
    }
};

TEST_F(Shadows, SharpShadowLiesOffsetBeneathAndTheObjectStaysOnTop) {
    DropShadowFilter f;
    f.distance = 10;
    f.angle = 45;  // down and to the right
    f.color = 0xFF0000;
    f.blurX = f.blurY = 0;
    box->setFilters({f});
    // 10 units at 45 degrees is 7 pixels right and down.
    EXPECT_EQ(at(30, 30), 0xFFFFFFu) << "the object covers its own shadow";
    // The shadow covers about 27 to 67, so 64 is in it and already past the box's edge at 60. By
    // the same numbers 24 lies before it and 70 beyond.
    EXPECT_EQ(at(64, 64), 0xFF0000u) << "the shadow shows beyond the object's corner";
    EXPECT_EQ(at(24, 64), 0x000000u) << "the shadow starts 7 pixels right";
    EXPECT_EQ(at(70, 70), 0x000000u) << "and ends 7 pixels past the object";
}

TEST_F(Shadows, BlurSpreadsASofterShadowAndAnEmptyListDrawsNone) {
    DropShadowFilter f;
    // Without an offset the shadow lies right under the box, so whatever shows outside comes from
    // the blur alone.
    f.distance = 0;
    f.color = 0x00FF00;
    f.blurX = f.blurY = 8;
    f.strength = 1;
    f.quality = 1;
    box->setFilters({f});
    // These are 2 and 6 pixels beyond the right edge at 60, at a height well away from the
    // corners.
    const uint32_t near = at(62, 40), far = at(66, 40);
    // The shift binds tighter than the mask, so this picks out the green byte, the one channel the
    // shadow colour uses.
    EXPECT_GT(near >> 8 & 0xFF, far >> 8 & 0xFF) << "nearer the edge is stronger";
    EXPECT_GT(near >> 8 & 0xFF, 0u);
    EXPECT_LT(near >> 8 & 0xFF, 0xFFu) << "a blurred edge is not solid";
    box->setFilters({});
    EXPECT_EQ(at(62, 40), 0x000000u);
}

TEST(DropShadowFilter, StrengthAndAlphaScaleTheCoverage) {
    DropShadowFilter f;
    f.blurX = f.blurY = 0;
    f.color = 0x123456;
    f.strength = 2;
    f.alpha = 0.5f;
    // Only the top byte, the alpha, matters as coverage: 0x40, none and full. The white of the
    // first pixel must not reach the result.
    const std::vector<uint32_t> px{0x40FFFFFFu, 0x00000000u, 0xFF000000u};
    const auto shadow = f.shadowOf(px, 3, 1, 1.f);
    ASSERT_EQ(shadow.size(), 3u);
    // 0x40 doubled is 0x80, and half of that is 0x40 again. The colour bytes are not multiplied by
    // the alpha.
    EXPECT_EQ(shadow[0], 0x40123456u) << "a quarter coverage, doubled, halved";
    EXPECT_EQ(shadow[1], 0u);
    // Twice 0xFF is held at 0xFF, and half of it, 127.5, comes out as 0x80. Without the limit the
    // result would be full alpha.
    EXPECT_EQ(shadow[2], 0x80123456u) << "strength stops at full coverage before the alpha";
}

// The pointer's way over the display list: each object it comes onto gets
// one "rollOver", each it leaves one "rollOut"; a shared ancestor neither.
TEST(Stage, PointerEnteringAndLeavingObjectsSendsRollEvents) {
    auto stage = std::make_shared<Stage>(200, 200);
    auto parent = std::make_shared<Sprite>();
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    for (auto* s : {a.get(), b.get()}) {
        s->graphics().beginFill(0xFFFFFF);
        s->graphics().drawRect(0, 0, 50, 50);
        s->graphics().endFill();
    }
    b->setX(100);
    parent->addChild(a);
    parent->addChild(b);
    stage->addChild(parent);
    std::vector<std::string> heard;
    const auto listen = [&](Sprite& s, const std::string& name) {
        for (const char* type : {MouseEvent::kRollOver, MouseEvent::kRollOut})
            s.addEventListener(type, EventListener([&heard, name, type](Event& e) {
                // Logs only when the listener's own object is the target, so an event passing
                // through parent on behalf of a or b would not be taken for parent's own.
                if (e.currentTarget() == e.target()) heard.push_back(name + " " + type);
            }));
    };
    listen(*a, "a");
    listen(*b, "b");
    listen(*parent, "parent");
    const auto move = [&](float x, float y, PointerInput::Phase phase = PointerInput::Phase::Move) {
        PointerInput p;
        p.phase = phase;
        p.x = x;
        p.y = y;
        stage->pointer(p);
    };
    move(10, 10);
    // Still over a, so this move must add nothing to the log.
    move(20, 20);
    // A press at a new place counts as arriving there too, with no move before it. Both boxes
    // share parent, which therefore stays silent.
    move(110, 10, PointerInput::Phase::Down);
    // Beyond b, which ends at 150 by 50. The parent draws nothing itself, so it is left together
    // with its last hit child.
    move(180, 180);
    EXPECT_EQ(heard, (std::vector<std::string>{"parent rollOver", "a rollOver", "a rollOut", "b rollOver",
                                               "b rollOut", "parent rollOut"}));
}

}  // namespace
