/*
 * Checks how a Stage of fixed content size fits itself to windows of other sizes, and what follows
 * from that fit: hit testing, the reported stage size and the resize event. The first three tests
 * feed window sizes in through resized() and read the outcome back; the last covers the frame rate
 * limits and the names of modes and alignments. A new Stage is built for each test or table row,
 * so nothing carries over.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"

using namespace platform::runtime;

namespace {

// The offsets follow from scaled content and window. NoScale at the bottom centres across, (800 -
// 600) / 2 = 100, and drops by 1200 - 1024 = 176. NoBorder takes the larger factor, 1200 / 600 =
// 2, so the content is 2048 high and the bottom edge needs 1024 - 2048 = -1024.
TEST(Stage, ScaleModesMapTheContentToTheWindow) {
    struct Case {
        Stage::ScaleMode mode;
        Stage::Align align;
        int winW, winH;
        int stageW, stageH;     // what the stage reports
        float sx, sy, tx, ty;   // stage to window
    };
    using M = Stage::ScaleMode;
    using A = Stage::Align;
    // Content laid out for 600 x 1024.
    const Case cases[] = {
        {M::NoScale, A::TopLeft, 800, 1200, 800, 1200, 1, 1, 0, 0},
        {M::NoScale, A::Bottom, 800, 1200, 800, 1200, 1, 1, 100, 176},
        {M::ExactFit, A::TopLeft, 300, 1024, 600, 1024, 0.5f, 1, 0, 0},
        {M::ExactFit, A::Bottom, 300, 1024, 600, 1024, 0.5f, 1, 0, 0},
        {M::NoBorder, A::TopLeft, 1200, 1024, 600, 1024, 2, 2, 0, 0},
        {M::NoBorder, A::Bottom, 1200, 1024, 600, 1024, 2, 2, 0, -1024},
    };
    for (const Case& c : cases) {
        Stage s(600, 1024);
        s.setScaleMode(c.mode);
        s.setAlign(c.align);
        s.resized(c.winW, c.winH);
        SCOPED_TRACE(std::string(Stage::scaleModeName(c.mode)) + " " + Stage::alignName(c.align));
        EXPECT_EQ(s.stageWidth(), c.stageW);
        EXPECT_EQ(s.stageHeight(), c.stageH);
        const Matrix m = s.stageToWindow();
        EXPECT_FLOAT_EQ(m.a, c.sx);
        EXPECT_FLOAT_EQ(m.d, c.sy);
        EXPECT_FLOAT_EQ(m.tx, c.tx);
        EXPECT_FLOAT_EQ(m.ty, c.ty);
    }
}

TEST(Stage, PointerInputUsesTheScaling) {
    auto s = std::make_shared<Stage>(600, 1024);
    auto b = std::make_shared<Sprite>();
    b->setName("b");
    b->graphics().beginFill(0);
    b->graphics().drawRect(500, 900, 100, 124);
    s->addChild(b);
    s->setScaleMode(Stage::ScaleMode::ExactFit);
    // Both factors are 0.5. Window (550,1000) becomes stage (1100,2000), which no child covers, so
    // the stage itself is the target.
    s->resized(300, 512);
    EXPECT_EQ(s->targetAt(275, 500), b.get()) << "window (275,500) is stage (550,1000)";
    EXPECT_EQ(s->targetAt(550, 1000), s.get()) << "outside the window's picture of it";
}

TEST(Stage, ResizeIsDispatchedWhenTheStageSizeChanges) {
    Stage s(600, 1024);
    int resizes = 0;
    s.addEventListener(events::kResize, EventListener([&](Event&) { ++resizes; }));
    s.resized(700, 1000);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(s.stageWidth(), 700);
    s.resized(700, 1000);
    EXPECT_EQ(resizes, 1) << "same size, no event";
    // No window change is needed for this event: leaving NoScale turns the stage from 700 x 1000
    // back to 600 x 1024.
    s.setScaleMode(Stage::ScaleMode::ExactFit);
    EXPECT_EQ(resizes, 2) << "the stage size went back to the content size";
    EXPECT_EQ(s.stageWidth(), 600);
    s.resized(800, 800);
    EXPECT_EQ(resizes, 2) << "scaled stages keep their size";
}

TEST(Stage, FrameRateQualityAndModeNames) {
    Stage s(10, 10);
    s.setFrameRate(30);
    EXPECT_DOUBLE_EQ(s.frameRate(), 30);
    s.setFrameRate(0);
    EXPECT_DOUBLE_EQ(s.frameRate(), 0.01);
    s.setFrameRate(1e9);
    EXPECT_DOUBLE_EQ(s.frameRate(), 1000);
    // Relies on the 1000 left by the step above.
    s.setFrameRate(std::nan(""));
    EXPECT_DOUBLE_EQ(s.frameRate(), 1000) << "NaN is ignored";
    s.setQuality("low");
    EXPECT_EQ(s.quality(), "low");
    for (auto m : {Stage::ScaleMode::NoScale, Stage::ScaleMode::ExactFit, Stage::ScaleMode::NoBorder}) {
        EXPECT_EQ(Stage::parseScaleMode(Stage::scaleModeName(m)), m);
    }
    // An unknown name gives an empty result, not a default mode.
    EXPECT_FALSE(Stage::parseScaleMode("showAll"));
    EXPECT_EQ(Stage::parseAlign("B"), Stage::Align::Bottom);
    EXPECT_FALSE(Stage::parseAlign("X"));
}

}  // namespace
