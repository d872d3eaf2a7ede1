/*
 * Checks the engine from window input to display tree: mapping window points onto a fixed canvas,
 * creating the root, delivering frames and keys, stopping and restarting, and surviving a lost
 * render context. The fixture drives a manual clock and a main loop, so a frame takes exactly the
 * time a test gives it. An engine receives a root factory, a native event source, its canvas
 * rectangle and optionally a renderer, and null stands for a part the test does without. Frames
 * reach tree objects only between start and stop or disposal.
 */
#include <gtest/gtest.h>

#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/EnterFrameEvent.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/StatsDisplay.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/MainLoop.h"
#include "platform/tween/Tween.h"
#include "support/CaseName.h"

using namespace platform::gpu2d;
using platform::runtime::Event;
using platform::runtime::EventDispatcher;
using platform::runtime::EventListener;
using platform::runtime::ManualClock;
using platform::runtime::MainLoop;
using platform::runtime::PointerInput;

namespace {

struct ViewCase {
    float windowW, windowH;
    float px, py;   // window point
    float cx, cy;   // expected canvas point
};

class WindowToCanvas : public ::testing::TestWithParam<ViewCase> {};

TEST_P(WindowToCanvas, EachAxisStretchesOnItsOwn) {
    const auto& c = GetParam();
    Engine engine(nullptr, nullptr, {0, 0, 600, 1024});
    engine.setViewport({0, 0, c.windowW, c.windowH});
    Point p = engine.windowToCanvas(c.px, c.py);
    EXPECT_NEAR(p.x, c.cx, 1e-3);
    EXPECT_NEAR(p.y, c.cy, 1e-3);
    EXPECT_FLOAT_EQ(engine.stage().stageWidth(), 600);
    EXPECT_FLOAT_EQ(engine.stage().stageHeight(), 1024);
}

// Each axis scales by canvas size over window size. For the 1024 x 600 window, x is 512 * 600 /
// 1024 = 300 and y is 300 * 1024 / 600 = 512. The aspect ratio is not kept and no bars are added.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowToCanvas,
                         ::testing::Values(ViewCase{600, 1024, 300, 512, 300, 512},
                                           ViewCase{300, 512, 150, 256, 300, 512},
                                           ViewCase{1200, 1024, 600, 100, 300, 100},   // wider only
                                           ViewCase{768, 1024, 768, 1024, 600, 1024},  // a tablet
                                           ViewCase{1024, 600, 512, 300, 300, 512}),
    [](const ::testing::TestParamInfo<ViewCase>& info) {
        const auto& c = info.param;
        return caseName(c.windowW, "by", c.windowH, "at", c.px, c.py);
    });  // landscape

TEST(EngineTouchMapping, TouchesLandOnCanvasPointsInAStretchedWindow) {
    Engine engine(nullptr, nullptr, {0, 0, 600, 1024});
    engine.setViewport({0, 0, 1200, 512});
    engine.start();
    auto q = std::make_shared<Quad>(100, 100);
    // The quad covers 250 to 350 across and 450 to 550 down on the canvas. The raw window point
    // (600, 256) lies outside it, so a hit proves the mapping took place.
    q->setX(250);
    q->setY(450);
    engine.stage().addChild(q);
    int hits = 0;
    q->addEventListener(TouchEvent::kTouch, EventListener([&](Event&) { ++hits; }));
    engine.pointer({0, PointerInput::Phase::Down, 600, 256});  // canvas (300, 512)
    engine.advanceTime(0);
    EXPECT_EQ(hits, 1);
}

class EngineFrames : public ::testing::Test {
protected:
    // Engines find the loop through this global, so it is set before a test body runs and cleared
    // before the loop member is destroyed.
    EngineFrames() : loop(clock) { MainLoop::setCurrent(&loop); }
    ~EngineFrames() override { MainLoop::setCurrent(nullptr); }
    // Plays one turn of the runtime: time moves first, so pending callbacks and frame listeners
    // see the new time, then due callbacks run, and last the frame event is broadcast.
    void frame(double dt) {
        clock.advance(dt);
        loop.runPending();
        Event e(platform::runtime::events::kEnterFrame);
        EventDispatcher::broadcast(e);
    }
    // Declared before the loop, which is constructed from it; members are built in this order and
    // destroyed in reverse.
    ManualClock clock;
    MainLoop loop;
};

TEST_F(EngineFrames, RootIsMadeAfterCreationAndFramesCarryThePassedTime) {
    std::shared_ptr<Sprite> made;
    std::vector<double> passed;
    int created = 0;
    // The factory also stores its result, so the test can check that the engine's root is that
    // very object.
    Engine engine([&] { return made = std::make_shared<Sprite>(); }, nullptr, {0, 0, 600, 1024});
    engine.addEventListener(Engine::kContext3DCreate, EventListener([&](Event&) { ++created; }));
    EXPECT_EQ(engine.root(), nullptr);  // not inside the constructor
    engine.start();
    // A frame of zero length is enough to create the root, and listeners added afterwards start
    // with a clean count of passed time.
    frame(0.0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(engine.root(), made);
    EXPECT_EQ(made->stage(), &engine.stage());
    EXPECT_EQ(created, 1);
    made->addEventListener("enterFrame", EventListener([&](Event& e) {
                               passed.push_back(static_cast<EnterFrameEvent&>(e).passedTime());
                           }));
    frame(0.02);
    frame(0.03);
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_NEAR(passed[0], 0.02, 1e-9);
    EXPECT_NEAR(passed[1], 0.03, 1e-9);
}

// The frame reaches exactly the objects on the tree that listen, top-down,
// however the listeners and the branches came and went.
TEST_F(EngineFrames, FrameReachesEveryListenerOnTheTreeAsBranchesAndListenersChange) {
    Engine engine([] { return std::make_shared<Sprite>(); }, nullptr, {0, 0, 600, 1024});
    engine.start();
    frame(0.0);
    std::vector<std::string> heard;
    // Adds a listener that logs the object's name, so the log shows who heard the frame and in
    // which order. The name is captured by value because the listener stays on the object after
    // this call.
    auto listen = [&](DisplayObject& o, const std::string& name) {
        EventListener l([&heard, name](Event&) { heard.push_back(name); });
        o.addEventListener("enterFrame", l);
        return l;
    };
    auto heardIn = [&](double dt) {
        heard.clear();
        frame(dt);
        return heard;
    };
    using Names = std::vector<std::string>;
    // A branch that listens deep down before it joins the tree.
    auto branch = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Quad>(1, 1);
    branch->addChild(inner);
    inner->addChild(leaf);
    listen(*leaf, "leaf");
    // The leaf listens, but its branch is not on the stage yet, so nobody hears the frame.
    EXPECT_EQ(heardIn(0.01), Names{});
    auto root = std::static_pointer_cast<Sprite>(engine.root());
    root->addChild(branch);
    listen(*root, "root");
    EXPECT_EQ(heardIn(0.01), (Names{"root", "leaf"}));
    // Moved to another container on the tree, then off it.
    auto other = std::make_shared<Sprite>();
    root->addChildAt(other, 0);
    other->addChild(inner);
    EXPECT_EQ(heardIn(0.01), (Names{"root", "leaf"}));
    // The count must leave with the moved subtree: a stale value here would describe listeners
    // that are no longer below the branch.
    EXPECT_EQ(branch->frameListenersBelow(), 0);
    other->removeChild(inner);
    EXPECT_EQ(heardIn(0.01), Names{"root"});
    // Listeners added while off the tree and inside an "added" listener.
    listen(*inner, "inner");
    // Declared first and captured by reference, so the listener can name itself when it is
    // removed. Without that removal, a later "added" event would register "branch" a second time
    // and its name would appear twice per frame.
    EventListener once;
    once = EventListener([&](Event&) {
        branch->removeEventListener("added", once);
        listen(*branch, "branch");
    });
    branch->addEventListener("added", once);
    branch->removeFromParent();
    branch->addChild(inner);
    root->addChild(branch);
    EXPECT_EQ(heardIn(0.01), (Names{"root", "branch", "inner", "leaf"}));
    // All of one object's listeners dropped, then one removed alone.
    inner->removeEventListeners();
    EXPECT_EQ(heardIn(0.01), (Names{"root", "branch", "leaf"}));
    leaf->removeFromParent(true);
    EXPECT_EQ(heardIn(0.01), (Names{"root", "branch"}));
    // Root and branch remain. The counts are kept up as the tree changes, so they are checked
    // along with what was heard.
    EXPECT_EQ(engine.stage().frameListenersBelow(), 2);
    root->removeChildren();
    EXPECT_EQ(heardIn(0.01), Names{"root"});
    EXPECT_EQ(engine.stage().frameListenersBelow(), 1);
}

TEST_F(EngineFrames, StoppedEngineSendsNoFramesAndRestartsWithoutAJump) {
    Engine engine([] { return std::make_shared<Sprite>(); }, nullptr, {0, 0, 600, 1024});
    engine.start();
    frame(0.0);
    std::vector<double> passed;
    engine.root()->addEventListener("enterFrame", EventListener([&](Event& e) {
                                        passed.push_back(static_cast<EnterFrameEvent&>(e).passedTime());
                                    }));
    auto q = std::make_shared<Quad>(1, 1);
    auto tween = engine.juggler().tween(q, 1.0);
    // The tween covers 100 in one second, so x grows by 10 for each 0.1 s that the juggler is
    // advanced.
    tween->animate("x", 100);
    frame(0.1);
    engine.stop();
    // Ten seconds go by on the clock while the engine is stopped. If they were counted on restart,
    // the tween would jump straight to its end.
    frame(5.0);
    frame(5.0);
    EXPECT_EQ(passed.size(), 1u);
    EXPECT_NEAR(q->x(), 10, 1e-3);  // the juggler stood still
    engine.start();
    frame(0.1);
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_NEAR(passed[1], 0.1, 1e-9);  // counted from the restart, not from the stop
    EXPECT_NEAR(q->x(), 20, 1e-3);
}

// A title's quit button disposes the engine and lets go of its last owner
// from inside the engine's own touch dispatch.
TEST_F(EngineFrames, ATouchThatDropsTheEnginesLastOwnerEndsTheEngineAfterItsFrame) {
    auto owner = std::make_shared<Engine>([] { return std::make_shared<Sprite>(); }, nullptr,
                                          Rectangle{0, 0, 600, 1024});
    // A weak pointer watches the engine's lifetime without prolonging it.
    std::weak_ptr<Engine> watch = owner;
    owner->start();
    frame(0.0);
    auto button = std::make_shared<Quad>(100, 100);
    std::static_pointer_cast<Sprite>(owner->root())->addChild(button);
    bool aliveInListener = false;
    button->addEventListener(TouchEvent::kTouch, EventListener([&](Event&) {
                                 // Guards against a second touch event arriving after the owner
                                 // has been released.
                                 if (!owner) return;
                                 owner->dispose();
                                 owner.reset();
                                 // The test's own pointer is gone at this point, so a live engine
                                 // means something else holds it for the duration of the dispatch.
                                 aliveInListener = !watch.expired();
                             }));
    watch.lock()->pointer({0, PointerInput::Phase::Down, 50, 50});
    // The reference that kept the engine alive must be let go by the end of this frame; otherwise
    // the engine would leak.
    frame(0.02);
    EXPECT_TRUE(aliveInListener) << "the engine outlives the dispatch it is running";
    EXPECT_TRUE(watch.expired()) << "and ends with its frame";
}

TEST_F(EngineFrames, RuntimeBroadcastsDoNotReachEngineObjects) {
    Engine engine([] { return std::make_shared<Sprite>(); }, nullptr, {0, 0, 600, 1024});
    frame(0.0);  // root made; engine not started
    int frames = 0;
    // The engine was never started, so any count here could only come from the runtime's own
    // broadcast leaking into the tree.
    engine.root()->addEventListener("enterFrame", EventListener([&](Event&) { ++frames; }));
    frame(0.1);
    EXPECT_EQ(frames, 0);
}

TEST_F(EngineFrames, KeysFromTheNativeStageReachTheEngineStage) {
    EventDispatcher nativeStage;
    Engine engine(nullptr, &nativeStage, {0, 0, 600, 1024});
    std::vector<uint32_t> codes;
    engine.stage().addEventListener("keyDown", EventListener([&](Event& e) {
                                        codes.push_back(static_cast<platform::runtime::KeyboardEvent&>(e).keyCode);
                                        // Cancelling on the engine stage must carry back to the
                                        // native event, so that whoever dispatched the back key
                                        // can see it was handled.
                                        e.preventDefault();
                                    }));
    platform::runtime::KeyboardEvent before("keyDown", 65);
    nativeStage.dispatchEvent(before);
    EXPECT_TRUE(codes.empty());  // not started
    engine.start();
    platform::runtime::KeyboardEvent back("keyDown", platform::runtime::kKeyBack);
    nativeStage.dispatchEvent(back);
    EXPECT_EQ(codes, (std::vector<uint32_t>{platform::runtime::kKeyBack}));
    EXPECT_TRUE(back.isDefaultPrevented());
    // Disposal must detach the engine from the native stage, which outlives it here; the later key
    // leaves the count at one.
    engine.dispose();
    platform::runtime::KeyboardEvent after("keyDown", 66);
    nativeStage.dispatchEvent(after);
    EXPECT_EQ(codes.size(), 1u);
}

TEST_F(EngineFrames, LostContextReadsDisposedAndComesBackWithAnEvent) {
    // Created before the engine, which is given a raw pointer, so the renderer is destroyed after
    // it.
    auto renderer = platform::render::Renderer::createHeadless(60, 100);
    Engine engine(nullptr, nullptr, {0, 0, 600, 1024}, renderer.get());
    int created = 0;
    engine.addEventListener(Engine::kContext3DCreate, EventListener([&](Event&) { ++created; }));
    engine.start();
    frame(0.0);
    EXPECT_EQ(created, 1);
    EXPECT_NE(engine.contextDriverInfo(), "Disposed");
    engine.simulateContextLoss();
    EXPECT_EQ(engine.contextDriverInfo(), "Disposed");
    EXPECT_TRUE(engine.contextLost());
    // The next frame restores the context, and the creation event fires again, so listeners can
    // rebuild what was lost.
    frame(1 / 60.0);
    EXPECT_FALSE(engine.contextLost());
    EXPECT_EQ(created, 2);
    engine.dispose();
    EXPECT_EQ(engine.contextDriverInfo(), "Disposed");
}

// The renderer lives for the run; engines come and go with their modules.
TEST_F(EngineFrames, AnEngineGoneLeavesNoCallbackOnTheRenderer) {
    auto renderer = platform::render::Renderer::createHeadless(60, 100);
    for (int i = 0; i < 3; ++i) {
        Engine engine(nullptr, nullptr, {0, 0, 600, 1024}, renderer.get());
        engine.start();
        frame(1 / 60.0);
        // The engine goes out of scope while still waiting for the restore, so its destructor has
        // to withdraw the callback. A count of 1 in every round shows that earlier engines left
        // none behind.
        engine.simulateContextLoss();
        EXPECT_EQ(renderer->contextRestoredHooks(), 1u) << "engine " << i << " waits for the restore";
    }
    EXPECT_EQ(renderer->contextRestoredHooks(), 0u);
    renderer->restoreContext();  // calls back into no engine
    EXPECT_FALSE(renderer->contextLost());
}

TEST(StatsDisplay, MeasuresFramesPerSecondAndMemory) {
    StatsDisplay stats;
    // 31 steps of 1/60 s make about 0.517 s, enough for the display to have produced a reading.
    for (int i = 0; i < 31; ++i) stats.update(1 / 60.0);
    EXPECT_NEAR(stats.fps(), 60, 0.5);
    EXPECT_GT(stats.memoryMb(), 0);
    EXPECT_FALSE(stats.touchable());
}

}  // namespace
