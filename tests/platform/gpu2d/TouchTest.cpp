/*
 * Drives an engine that has no renderer with pointer input and checks which objects get touch
 * events and what those events say. pointer() hands the input over and the next advanceTime()
 * sends it out, so the tests step time by 0 after each batch of input. The shared scene lays small
 * objects over a full-size back quad, one for each hit-testing rule, and targetAt() names the
 * object that a press reaches. The other tests listen on the group or the stage to check bubbling,
 * phases, locations, several fingers, a stopped engine and a target removed in mid-dispatch.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/HitMap.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/gpu2d/TouchImage.h"
#include "support/CaseName.h"

using namespace platform::gpu2d;
using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::PointerInput;
using Phase = PointerInput::Phase;

namespace {

// Returns the pointer with its own type, so it can wrap a make_shared call while the caller still
// reaches the setters of that type.
template <class T>
std::shared_ptr<T> named(std::shared_ptr<T> o, const char* name, float x, float y) {
    o->setName(name);
    o->setX(x);
    o->setY(y);
    return o;
}

// A 20 x 20 picture: the left half opaque, the right half transparent.
std::shared_ptr<Texture> halfTexture() {
    std::vector<uint32_t> px(20 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) px[size_t(y * 20 + x)] = x < 10 ? 0xffff0000u : 0x00000000u;
    return Texture::fromPixels(20, 20, px);
}

// Later children lie on top of earlier ones, so the order of the addChild calls is part of what
// the hit cases test.
class TouchScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(nullptr, nullptr, Rectangle{0, 0, 600, 1024});
        // Several tests press with two fingers at once; the single-touch test switches this off
        // again.
        engine->setMultitouchEnabled(true);
        engine->start();
        Stage& s = engine->stage();
        // Covers the whole stage beneath everything else, so a point that misses the small objects
        // reports "back" rather than no target.
        s.addChild(named(std::make_shared<Quad>(600, 1024), "back", 0, 0));
        group = named(std::make_shared<Sprite>(), "group", 100, 100);
        // At scale 2 the 50 x 50 inner quad covers stage points 100 to 200 both ways, which the
        // hit cases at 195 and 205 straddle.
        group->setScaleX(2);
        group->setScaleY(2);
        group->addChild(named(std::make_shared<Quad>(50, 50), "inner", 0, 0));
        s.addChild(group);
        auto rotated = named(std::make_shared<Quad>(100, 20), "rotated", 400, 100);
        // Turned about its centre, the bar covers x 390 to 410 and y 50 to 150. Unturned it would
        // miss (400, 60) and take (420, 100), so the two hit cases catch a forgotten rotation.
        rotated->setPivotX(50);
        rotated->setPivotY(10);
        rotated->setRotation(std::numbers::pi_v<float> / 2);
        s.addChild(rotated);
        auto hidden = named(std::make_shared<Quad>(100, 100), "hidden", 0, 300);
        hidden->setVisible(false);
        s.addChild(hidden);
        // Shares its place with the hidden quad, so a single press there checks both: whichever
        // wrongly took the touch would show up by name.
        auto untouch = named(std::make_shared<Quad>(100, 100), "untouchable", 0, 300);
        untouch->setTouchable(false);
        s.addChild(untouch);
        auto ghost = named(std::make_shared<Quad>(100, 100), "ghost", 200, 300);
        ghost->setAlpha(0);
        s.addChild(ghost);
        auto tex = halfTexture();
        // The hit map, not the drawn size, decides here: the right half lies within the picture's
        // bounds but must let the touch through.
        auto pixel = named(std::make_shared<TouchImage>(tex, HitMap::fromTexture(*tex, 0.5f)), "pixel", 300, 500);
        s.addChild(pixel);
        // The picture spans 400 to 410 across, and the margin of 5 extends that to 395. The hit
        // cases at 397 and 393 fall on either side.
        auto margin = named(std::make_shared<TouchImage>(Texture::fromPixels(10, 10, {})), "margin", 400, 500);
        margin->setTouchMarginX(5);
        margin->setTouchMarginY(5);
        s.addChild(margin);
        auto off = named(std::make_shared<Sprite>(), "offGroup", 100, 600);
        // Only the container is made untouchable; its child keeps its own setting and must be shut
        // out all the same.
        off->setTouchable(false);
        off->addChild(named(std::make_shared<Quad>(50, 50), "offChild", 0, 0));
        s.addChild(off);
    }

    // Presses and lifts one finger at a stage point and returns the name of the object that took
    // the press, or "(none)" if no touch began.
    std::string targetAt(float x, float y) {
        std::string name = "(none)";
        EventListener l([&](Event& e) {
            // The cast holds because the listener is registered for touch events alone.
            auto& te = static_cast<TouchEvent&>(e);
            // The null target leaves the search open to touches on any object. The lift also
            // reaches this listener, but its phase is not began, so the name stays as it was.
            if (auto* t = te.getTouch(nullptr, TouchPhase::began)) name = t->target()->name();
        });
        engine->stage().addEventListener(TouchEvent::kTouch, l);
        engine->pointer({0, Phase::Down, x, y});
        engine->advanceTime(0);
        // Lifting the finger leaves no touch open when the function returns.
        engine->pointer({0, Phase::Up, x, y});
        engine->advanceTime(0);
        // The listener refers to the local name, so it must come off the stage before that goes
        // out of scope.
        engine->stage().removeEventListener(TouchEvent::kTouch, l);
        return name;
    }

    std::unique_ptr<Engine> engine;
    std::shared_ptr<Sprite> group;
};

// A stage point and the name of the object that must receive a press there.
struct HitCase {
    float x, y;
    const char* expected;
};

// Joins the touch scene with the table, so each row runs against a freshly built scene.
class HitTable : public TouchScene, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTable, TopmostTouchableObjectUnderThePointTakesTheTouch) {
    EXPECT_EQ(targetAt(GetParam().x, GetParam().y), GetParam().expected)
        << "at " << GetParam().x << "," << GetParam().y;
}

INSTANTIATE_TEST_SUITE_P(
    Scene, HitTable,
    ::testing::Values(HitCase{10, 10, "back"},            // nothing else there
                      HitCase{150, 150, "inner"},         // nested, scaled: 50 x 50 at scale 2
                      HitCase{195, 195, "inner"},         //   near its scaled edge
                      HitCase{205, 150, "back"},          //   just past it
                      HitCase{400, 60, "rotated"},        // a 100 x 20 bar turned upright
                      HitCase{420, 100, "back"},          //   beside the turned bar
                      HitCase{50, 350, "back"},           // invisible and untouchable pass it on
                      HitCase{250, 350, "ghost"},         // alpha 0 still takes touches
                      HitCase{305, 505, "pixel"},         // opaque half of the alpha map
                      HitCase{315, 505, "back"},          // transparent half passes through
                      HitCase{397, 505, "margin"},        // inside the margin
                      HitCase{393, 505, "back"},          // beyond the margin
                      HitCase{120, 620, "back"}),
    [](const ::testing::TestParamInfo<HitCase>& info) {
        // The coordinates are part of the test name because "back" is expected by several rows and
        // test names must be unique.
        const auto& c = info.param;
        return caseName(c.expected, "at", c.x, c.y);
    });        // child of an untouchable container

TEST_F(TouchScene, TouchBubblesFromTheTargetThroughItsAncestors) {
    std::vector<std::string> seen;
    auto logger = [&](std::string who) {
        // The name is captured by copy because the listener lives on after this call has returned;
        // the shared list is captured by reference.
        return EventListener([&seen, who](Event& e) {
            auto& te = static_cast<TouchEvent&>(e);
            // Target and current target are the same only on the object that was touched; further
            // up the chain they differ, so just the first entry gets the mark.
            seen.push_back(who + (te.target() == te.currentTarget() ? "(target)" : ""));
        });
    };
    auto inner = group->getChildByName("inner");
    inner->addEventListener(TouchEvent::kTouch, logger("inner"));
    group->addEventListener(TouchEvent::kTouch, logger("group"));
    engine->stage().addEventListener(TouchEvent::kTouch, logger("stage"));
    engine->pointer({0, Phase::Down, 150, 150});
    engine->advanceTime(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner(target)", "group", "stage"}));

    seen.clear();
    // The group's own logger still gets the event; what stops is the way up, so the stage is
    // missing from the list.
    group->addEventListener(TouchEvent::kTouch, EventListener([](Event& e) { e.stopPropagation(); }));
    engine->pointer({0, Phase::Up, 150, 150});
    engine->advanceTime(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner(target)", "group"}));
}

TEST_F(TouchScene, TheTargetStaysWhereTheTouchBeganAndLocationsFollowAnySpace) {
    std::vector<TouchPhase> phases;
    Point movementInGroup, locationInGroup;
    group->addEventListener(TouchEvent::kTouch, EventListener([&](Event& e) {
                                auto& te = static_cast<TouchEvent&>(e);
                                const Touch* t = te.getTouch(group.get());
                                // Inside the lambda, a failed ASSERT leaves only the listener, not
                                // the test.
                                ASSERT_NE(t, nullptr);
                                phases.push_back(t->phase());
                                movementInGroup = t->getMovement(group.get());
                                locationInGroup = t->getLocation(group.get());
                            }));
    engine->pointer({0, Phase::Down, 150, 150});
    engine->advanceTime(0);
    engine->pointer({0, Phase::Move, 500, 700});  // far outside the group
    engine->advanceTime(0);
    EXPECT_NEAR(movementInGroup.x, 175, 1e-3);  // (500 - 150) / 2
    EXPECT_NEAR(movementInGroup.y, 275, 1e-3);
    // The group starts at 100 and has scale 2, so stage x 500 is (500 - 100) / 2 = 200 in its own
    // units.
    EXPECT_NEAR(locationInGroup.x, 200, 1e-3);
    engine->pointer({0, Phase::Up, 500, 700});
    engine->advanceTime(0);
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::began, TouchPhase::moved, TouchPhase::ended}));
    // A touch that has ended is dropped once its last event has been sent.
    EXPECT_TRUE(engine->currentTouches().empty());
}

TEST_F(TouchScene, TwoFingersMovedInOneFrameArriveInOneEvent) {
    std::vector<std::pair<size_t, size_t>> counts;  // (moved, all) per event
    engine->stage().addEventListener(TouchEvent::kTouch, EventListener([&](Event& e) {
                                         auto& te = static_cast<TouchEvent&>(e);
                                         counts.emplace_back(te.getTouches(nullptr, TouchPhase::moved).size(),
                                                             te.touches().size());
                                     }));
    engine->pointer({1, Phase::Down, 10, 10});
    engine->pointer({2, Phase::Down, 50, 50});
    engine->advanceTime(0);
    // Discards whatever the two presses sent, so that only the moves are counted.
    counts.clear();
    engine->pointer({1, Phase::Move, 5, 5});
    engine->pointer({2, Phase::Move, 55, 55});
    engine->advanceTime(0);
    // Both targets are the same quad: one event with both fingers moved.
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0], (std::pair<size_t, size_t>{2, 2}));
    counts.clear();
    engine->pointer({1, Phase::Move, 6, 6});
    engine->advanceTime(0);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0], (std::pair<size_t, size_t>{1, 2}));  // the other finger is stationary
}

TEST_F(TouchScene, SingleTouchModeIgnoresASecondFinger) {
    engine->setMultitouchEnabled(false);
    engine->pointer({1, Phase::Down, 10, 10});
    engine->pointer({2, Phase::Down, 50, 50});
    engine->advanceTime(0);
    // Must be fatal, as the next line indexes the list.
    ASSERT_EQ(engine->currentTouches().size(), 1u);
    EXPECT_EQ(engine->currentTouches()[0]->id(), 1);
}

// The second finger is the first one mirrored through the stage's centre: 600 - 100 = 500 and 1024
// - 200 = 824.
TEST_F(TouchScene, CtrlWithSimulatedMultitouchAddsAMirroredFinger) {
    engine->setSimulateMultitouch(true);
    PointerInput down{0, Phase::Down, 100, 200};
    down.ctrl = true;
    engine->pointer(down);
    engine->advanceTime(0);
    ASSERT_EQ(engine->currentTouches().size(), 2u);
    auto mirror = engine->currentTouches()[1];
    EXPECT_EQ(mirror->id(), Engine::kMirrorTouchId);
    EXPECT_FLOAT_EQ(mirror->globalX(), 500);
    EXPECT_FLOAT_EQ(mirror->globalY(), 824);
    // Releasing Ctrl lifts the second finger.
    engine->pointer({0, Phase::Move, 110, 200});
    engine->advanceTime(0);
    ASSERT_EQ(engine->currentTouches().size(), 1u);
    EXPECT_EQ(engine->currentTouches()[0]->id(), 0);
}

// The press made while stopped must not be kept for later either: the time step after start()
// would deliver it and raise the count.
TEST_F(TouchScene, StoppedEngineTakesNoTouches) {
    int events = 0;
    engine->stage().addEventListener(TouchEvent::kTouch, EventListener([&](Event&) { ++events; }));
    engine->stop();
    engine->pointer({0, Phase::Down, 10, 10});
    engine->advanceTime(0);
    engine->start();
    engine->advanceTime(0);
    EXPECT_EQ(events, 0);
}

TEST_F(TouchScene, AListenerRemovingTheTargetDoesNotBreakTheDispatch) {
    auto inner = group->getChildByName("inner");
    int groupSaw = 0;
    // Removes the target from the scene while its own event is still on the way up. The group must
    // still see this press, which makes the single count expected below.
    inner->addEventListener(TouchEvent::kTouch, EventListener([&](Event&) { group->removeChildren(true); }));
    group->addEventListener(TouchEvent::kTouch, EventListener([&](Event&) { ++groupSaw; }));
    // Gives up the test's own reference, so the test itself does not keep the removed target
    // alive.
    inner.reset();
    engine->pointer({0, Phase::Down, 150, 150});
    engine->advanceTime(0);
    engine->pointer({0, Phase::Up, 150, 150});
    engine->advanceTime(0);  // the target is gone: nothing to send the end to
    EXPECT_EQ(groupSaw, 1);
}

}  // namespace
