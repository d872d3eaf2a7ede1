/*
 * Drives the display list from outside: it builds small trees of sprites, sends pointer input into
 * a Stage and looks at what was hit, which listeners ran and in what order. Input passes from
 * Stage::pointer through hit testing to a target, then as an event down and up the chain of
 * parents. The Scene fixture supplies the same three boxes to the pointer tests and a log that its
 * listeners share. The later tests cover the container rules and the geometry of bounds and
 * transforms without it.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Shape.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"

using namespace platform::runtime;

namespace {

// The rectangle is drawn from the local origin and moved only by x and y, so the box covers x to x
// + w in its parent's coordinates.
std::shared_ptr<Sprite> box(const std::string& name, float x, float y, float w, float h) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    s->setX(x);
    s->setY(y);
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}

std::string nameOf(DisplayObject* o) { return o ? o->name() : std::string("<none>"); }

// The id defaults to 0, the pointer that makes mouse events; any test of a second finger has to
// pass another one.
PointerInput at(PointerInput::Phase phase, float x, float y, int id = 0) {
    PointerInput p;
    p.id = id;
    p.phase = phase;
    p.x = x;
    p.y = y;
    return p;
}

// A stage with two overlapping boxes: "low" (0,0 100x100) under "high"
// (50,50 100x100), and "inner" (10,10 20x20) inside "high".
struct Scene : ::testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(600, 1024);
    std::shared_ptr<Sprite> low = box("low", 0, 0, 100, 100);
    std::shared_ptr<Sprite> high = box("high", 50, 50, 100, 100);
    std::shared_ptr<Sprite> inner = box("inner", 10, 10, 20, 20);
    std::vector<std::string> log;

    void SetUp() override {
        // Later children lie on top, so the order of these two calls is what puts high over low.
        stage->addChild(low);
        stage->addChild(high);
        high->addChild(inner);
    }
    // The listener keeps a reference to the object and a pointer to the fixture, so both must be
    // alive whenever the event is sent. The type is copied, which makes temporaries fine.
    void record(DisplayObject& o, const std::string& type, bool capture = false) {
        o.addEventListener(type, EventListener([this, &o, type](Event& e) {
            std::string phase = e.eventPhase() == Event::Phase::Capturing  ? "capture"
                                : e.eventPhase() == Event::Phase::AtTarget ? "target"
                                                                           : "bubble";
            log.push_back(type + ":" + (o.name().empty() ? "stage" : o.name()) + ":" + phase);
        }),
                           capture);
    }
};

TEST_F(Scene, HitTestingFindsTheTopmostVisibleInteractiveObject) {
    struct Case {
        float x, y;
        const char* expected;
    };
    // The position of inner is relative to high, so on the stage it covers 60 to 80 both ways: 70
    // falls inside it, 90 only in high and low.
    const Case cases[] = {
        {20, 20, "low"},     // only the low box
        {70, 70, "inner"},   // inner sits on top inside high
        {90, 90, "high"},    // overlap: high is above low
        {140, 140, "high"},  // only high
        {300, 300, ""},      // nothing: the stage itself
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameOf(stage->targetAt(c.x, c.y)), c.expected) << c.x << "," << c.y;
    }
    high->setVisible(false);
    EXPECT_EQ(nameOf(stage->targetAt(90, 90)), "low") << "an invisible object is skipped with its children";
    high->setVisible(true);
    high->setMouseEnabled(false);
    EXPECT_EQ(nameOf(stage->targetAt(90, 90)), "low") << "a disabled object lets hits through";
    EXPECT_EQ(nameOf(stage->targetAt(70, 70)), "inner") << "its children still take hits";
    high->setMouseEnabled(true);
    // From here high answers for its whole subtree, so the point over inner reports high.
    high->setMouseChildren(false);
    EXPECT_EQ(nameOf(stage->targetAt(70, 70)), "high") << "without mouseChildren the container is the target";
}

TEST_F(Scene, HitTestingConvertsCoordinatesThroughScaleAndRotation) {
    // Scaling works from the local origin, so the corner at 50,50 stays where it is and only the
    // far edges move.
    high->setScaleX(2);
    high->setScaleY(2);
    // high now covers 50..250; inner covers 70..110.
    EXPECT_EQ(nameOf(stage->targetAt(105, 105)), "inner");
    // Past the end of inner at 110 but before the end of high at 250.
    EXPECT_EQ(nameOf(stage->targetAt(200, 200)), "high");
    high->setScaleX(1);
    high->setScaleY(1);
    high->setRotation(90);
    // Rotated a quarter turn about (50,50): local (x, y) lands at (50 - y, 50 + x).
    EXPECT_EQ(nameOf(stage->targetAt(30, 70)), "inner");
    EXPECT_EQ(nameOf(stage->targetAt(140, 140)), "") << "the old place is empty now";
    // Going back through the rotation, y = 50 - (-40) = 90 and x = 140 - 50 = 90. Local (90, 90)
    // lies in the 100 by 100 box and beyond inner, which ends at 30.
    EXPECT_EQ(nameOf(stage->targetAt(-40, 140)), "high");
}

TEST_F(Scene, ShapesPassTheirHitsToTheirContainer) {
    auto holder = std::make_shared<Sprite>();
    holder->setName("holder");
    holder->setX(300);
    // A Shape can draw but is not itself a pointer target, so the sprite that holds it is
    // reported, although that sprite draws nothing.
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(0x00FF00);
    shape->graphics().drawCircle(50, 50, 40);
    holder->addChild(shape);
    stage->addChild(holder);
    // This is the centre of the circle: 300 from the holder plus 50 within the shape.
    EXPECT_EQ(nameOf(stage->targetAt(350, 50)), "holder");
    EXPECT_EQ(nameOf(stage->targetAt(305, 5)), "") << "outside the circle, inside its bounds";
}

TEST_F(Scene, MouseEventsRunCaptureTargetAndBubblePhases) {
    // Stage and high listen twice, once for capture and once for the way back up, so each should
    // give two log lines. The target inner gives one.
    record(*stage, MouseEvent::kMouseDown, true);
    record(*high, MouseEvent::kMouseDown, true);
    record(*inner, MouseEvent::kMouseDown);
    record(*high, MouseEvent::kMouseDown);
    record(*stage, MouseEvent::kMouseDown);
    stage->pointer(at(PointerInput::Phase::Down, 70, 70));
    EXPECT_EQ(log, (std::vector<std::string>{"mouseDown:stage:capture", "mouseDown:high:capture",
                                             "mouseDown:inner:target", "mouseDown:high:bubble",
                                             "mouseDown:stage:bubble"}));
}

TEST_F(Scene, MouseEventsCarryStageAndTargetCoordinates) {
    // The event is copied out inside the listener, because it belongs to the dispatch and is not
    // to be used once pointer returns. The name "none" only fills the variable until then.
    MouseEvent seen("none");
    inner->addEventListener(MouseEvent::kMouseDown, EventListener([&](Event& e) {
        seen = static_cast<MouseEvent&>(e);
    }));
    stage->pointer(at(PointerInput::Phase::Down, 72, 75));
    EXPECT_FLOAT_EQ(seen.stageX, 72);
    EXPECT_FLOAT_EQ(seen.stageY, 75);
    // The left and top edges of inner are at 50 + 10 = 60 on the stage, so the local point is 72 -
    // 60 = 12 and 75 - 60 = 15.
    EXPECT_FLOAT_EQ(seen.localX, 12);
    EXPECT_FLOAT_EQ(seen.localY, 15);
    EXPECT_TRUE(seen.buttonDown);
}

TEST_F(Scene, ClickNeedsPressAndReleaseOnTheSameObject) {
    record(*low, MouseEvent::kClick);
    record(*high, MouseEvent::kClick);
    stage->pointer(at(PointerInput::Phase::Down, 20, 20));
    // The pointer leaves low while pressed, so the release finds a different object than the press
    // did.
    stage->pointer(at(PointerInput::Phase::Move, 140, 140));
    stage->pointer(at(PointerInput::Phase::Up, 140, 140));
    EXPECT_TRUE(log.empty()) << "pressed on low, released on high";
    stage->pointer(at(PointerInput::Phase::Down, 140, 140));
    // The release is a pixel away from the press; a click asks for the same object, not the same
    // point.
    stage->pointer(at(PointerInput::Phase::Up, 141, 141));
    EXPECT_EQ(log, std::vector<std::string>{"click:high:target"});
    log.clear();
    stage->pointer(at(PointerInput::Phase::Down, 70, 70));
    stage->pointer(at(PointerInput::Phase::Up, 70, 70));
    // The click's target is inner, which has no recorder, so only high's line appears, and with
    // the bubble phase.
    EXPECT_EQ(log, std::vector<std::string>{"click:high:bubble"}) << "a click on inner bubbles through high";
}

TEST_F(Scene, OnlyThePrimaryPointerMakesMouseEvents) {
    record(*low, MouseEvent::kMouseDown);
    // Pointer 1 lands on the same spot as pointer 0 below, so the id alone makes the difference.
    stage->pointer(at(PointerInput::Phase::Down, 20, 20, 1));
    EXPECT_TRUE(log.empty());
    stage->pointer(at(PointerInput::Phase::Down, 20, 20, 0));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Scene, ARemovedDownTargetGetsNoClickAndNothingCrashes) {
    int clicks = 0;
    low->addEventListener(MouseEvent::kClick, EventListener([&](Event&) { ++clicks; }));
    // The object is taken off the stage while its own mouseDown is still being dispatched, so the
    // dispatch has to cope with a target that loses its parent midway.
    low->addEventListener(MouseEvent::kMouseDown, EventListener([&](Event&) { stage->removeChild(low); }));
    stage->pointer(at(PointerInput::Phase::Down, 20, 20));
    low.reset();  // the last owner lets go
    // The pressed object no longer exists. Whatever the stage remembers of the press must not lead
    // to it, either as a click or as a dangling pointer.
    stage->pointer(at(PointerInput::Phase::Up, 20, 20));
    EXPECT_EQ(clicks, 0);
}

TEST(DisplayObjectContainer, AddingMovesAChildAndKeepsOrder) {
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    auto c = std::make_shared<Sprite>();
    a->setName("a");
    c->setName("c");
    a->addChild(c);
    b->addChild(c);
    // A child has one parent at a time: adding c to b also took it out of a.
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_EQ(c->parent(), b.get());
    auto d = std::make_shared<Shape>();
    // Inserting at 0 pushes c up to index 1.
    b->addChildAt(d, 0);
    EXPECT_EQ(b->getChildIndex(d), 0);
    EXPECT_EQ(b->getChildIndex(c), 1);
    b->addChild(d);  // re-adding moves it on top
    EXPECT_EQ(b->getChildIndex(d), 1);
    // Re-adding first takes d out of its old place, so the count stays at 2 instead of growing to
    // 3.
    EXPECT_EQ(b->numChildren(), 2);
    EXPECT_EQ(b->getChildByName("c"), c);
    EXPECT_TRUE(b->contains(c.get()));
    EXPECT_FALSE(a->contains(c.get()));
}

TEST(DisplayObjectContainer, MisuseThrowsNamingTheProblem) {
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    a->setName("outer");
    a->addChild(b);
    try {
        // b already lies inside a, so this would close a loop of parents. The exception is caught
        // by hand, not with EXPECT_THROW, so that its text can be checked for the name.
        b->addChild(a);
        FAIL() << "adding an ancestor must throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("outer"), std::string::npos) << e.what();
    }
    EXPECT_THROW(a->addChild(a), std::invalid_argument);
    // With one child the only valid index to read is 0.
    EXPECT_THROW(a->getChildAt(1), std::out_of_range);
    // Inserting may go one past the last child, here at index 1, so 2 is the first position
    // refused.
    EXPECT_THROW(a->addChildAt(std::make_shared<Sprite>(), 2), std::out_of_range);
    EXPECT_THROW(a->removeChild(std::make_shared<Sprite>()), std::invalid_argument);
    EXPECT_THROW(a->addChild(nullptr), std::invalid_argument);
    EXPECT_EQ(b->parent(), a.get()) << "a failed call changes nothing";
}

TEST(DisplayObjectContainer, StageEventsReachEveryDescendant) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto parent = std::make_shared<Sprite>(), child = std::make_shared<Sprite>();
    parent->addChild(child);
    std::vector<std::string> log;
    // The casts give both entries one pointer type, which the braced list needs.
    for (auto* o : {static_cast<DisplayObject*>(parent.get()), static_cast<DisplayObject*>(child.get())}) {
        const std::string who = o == parent.get() ? "parent" : "child";
        for (const char* type : {events::kAddedToStage, events::kRemovedFromStage}) {
            o->addEventListener(type, EventListener([&log, who, type](Event&) { log.push_back(who + ":" + type); }));
        }
    }
    // The child was attached before its parent reached the stage, so it can learn of the stage
    // only through the walk over the subtree. Parents hear first, on adding and on removal.
    stage->addChild(parent);
    EXPECT_EQ(parent->stage(), stage.get());
    EXPECT_EQ(child->stage(), stage.get());
    stage->removeChild(parent);
    EXPECT_EQ(child->stage(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"parent:addedToStage", "child:addedToStage", "parent:removedFromStage",
                                             "child:removedFromStage"}));
}

TEST(DisplayObject, BoundsAndSizeFollowTheTransform) {
    auto stage = std::make_shared<Stage>(600, 1024);
    auto outer = box("outer", 10, 20, 100, 50);
    auto inner = box("inner", 100, 50, 10, 10);  // sticks out at the bottom right
    outer->addChild(inner);
    stage->addChild(outer);
    // The child covers 100 to 110 across and 50 to 60 down in outer's coordinates, so it stretches
    // the 100 by 50 box to 110 by 60.
    EXPECT_FLOAT_EQ(outer->width(), 110);
    EXPECT_FLOAT_EQ(outer->height(), 60);
    SDL_FRect b = outer->getBounds(nullptr);
    EXPECT_FLOAT_EQ(b.x, 10);
    EXPECT_FLOAT_EQ(b.y, 20);
    // Setting a width changes the scale, worked out from the unscaled width with children: 220 /
    // 110 = 2. The height is left alone.
    outer->setWidth(220);
    EXPECT_FLOAT_EQ(outer->scaleX(), 2);
    b = inner->getBounds(nullptr);
    // Its left edge is 10 + 2 * 100 = 210, and its width doubles with the parent, from 10 to 20.
    EXPECT_FLOAT_EQ(b.x, 210);
    EXPECT_FLOAT_EQ(b.w, 20);
    b = inner->getBounds(outer.get());
    EXPECT_FLOAT_EQ(b.x, 100) << "bounds in another object's coordinates";
    inner->setVisible(false);
    EXPECT_FLOAT_EQ(outer->height(), 50) << "invisible children do not count";
    // The point is 100 + 5 = 105 across and 50 + 5 = 55 down inside outer. Only x is doubled,
    // giving 220 and 75 on the stage.
    SDL_FPoint p = inner->localToGlobal(SDL_FPoint{5, 5});
    EXPECT_FLOAT_EQ(p.x, 10 + 2 * 105);
    EXPECT_FLOAT_EQ(p.y, 20 + 55);
    SDL_FPoint back = inner->globalToLocal(p);
    // The way back inverts the transform in floating point, hence the tolerance.
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);
}

}  // namespace
