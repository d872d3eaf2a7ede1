/*
 * Steps a juggler by hand and checks what its tweens and delayed calls do to a plain property
 * object. Box plays the animated object: tweens read and write its map by property name. The
 * fixture moves a manual clock and passes the elapsed time to the juggler, so a test hands out the
 * seconds it wants and then reads the map. Callbacks record that they ran or act back on the
 * juggler or a tween, which covers kills, purges and additions in the middle of an advance.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/tween/Juggler.h"

using namespace platform::tween;
using platform::runtime::ManualClock;

namespace {

class Box : public Tweenable {
public:
    // Expectations build on these starting values, since a tween runs from what it finds here. An
    // unlisted name makes both accessors return false, and setting never adds a key.
    std::map<std::string, double> p{{"x", 0}, {"y", 0}, {"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}, {"rotation", 0}};
    bool getTweenProperty(const std::string& n, double& v) const override {
        auto it = p.find(n);
        if (it == p.end()) return false;
        v = it->second;
        return true;
    }
    bool setTweenProperty(const std::string& n, double v) override {
        auto it = p.find(n);
        if (it == p.end()) return false;
        it->second = v;
        return true;
    }
};

// The juggler follows a manual clock the way the engine drives it: each
// frame it is advanced by the time the clock moved.
class JugglerOnClock : public ::testing::Test {
protected:
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) step(dt);
    }
    void step(double dt) {
        const double before = clock.now();
        clock.advance(dt);
        juggler.advanceTime(clock.now() - before);
    }
    ManualClock clock;
    Juggler juggler;
    std::shared_ptr<Box> box = std::make_shared<Box>();
};

TEST_F(JugglerOnClock, TweenFollowsItsEaseAndEndsExactlyOnTheEndValue) {
    box->p["x"] = 0.1;
    auto t = juggler.tween(box, 1.0, "easeOutQuad");
    t->animate("x", 0.3);  // 0.1 + (0.3 - 0.1) is not 0.3 in doubles
    int completions = 0;
    t->onComplete = [&] { ++completions; };
    step(0.5);
    EXPECT_NEAR(box->p["x"], 0.1 + 0.2 * 0.75, 1e-12);
    step(0.25);
    EXPECT_NEAR(box->p["x"], 0.1 + 0.2 * 0.9375, 1e-12);
    step(0.5);  // overshoots the end
    // Compared without tolerance, so the final step must store the given end value instead of
    // computing it. The finished tween also leaves the juggler, so the extra second below cannot
    // complete it twice.
    EXPECT_EQ(box->p["x"], 0.3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(juggler.count(), 0u);
    step(1.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(JugglerOnClock, DelayWaitsAndStartsFromTheValueAtTheStart) {
    auto t = juggler.tween(box, 0.5);
    t->setDelay(1.0);
    t->animate("y", 100);
    int starts = 0;
    t->onStart = [&] { ++starts; };
    step(0.6);
    EXPECT_EQ(box->p["y"], 0);
    EXPECT_EQ(starts, 0);
    box->p["y"] = 50;  // moved by someone else during the delay
    step(0.65);        // 0.25 s into the 0.5 s run
    EXPECT_EQ(starts, 1);
    // No ease was named and half the time gives half the way, so these tweens are linear by
    // default. The start is the 50 found when the delay ran out, not the 0 present when animate
    // was called: 50 + (100 - 50) * 0.5 = 75.
    EXPECT_NEAR(box->p["y"], 50 + 50 * 0.5, 1e-9);
    step(0.25);
    EXPECT_EQ(box->p["y"], 100);
    EXPECT_EQ(starts, 1);
}

TEST_F(JugglerOnClock, RepeatWithReverseAlternatesAndCarriesTimeOver) {
    auto t = juggler.tween(box, 1.0);
    t->animate("alpha", 0);
    // The count is the total number of runs: three runs mean two onRepeat calls in between and one
    // onComplete at the end. With reverse on, an odd count finishes on the end value, here 0.
    t->setRepeatCount(3);
    t->setReverse(true);
    int repeats = 0, completions = 0;
    t->onRepeat = [&] { ++repeats; };
    t->onComplete = [&] { ++completions; };
    step(1.0);
    EXPECT_EQ(box->p["alpha"], 0);
    step(0.25);  // second run goes back
    EXPECT_NEAR(box->p["alpha"], 0.25, 1e-12);
    step(1.0);  // crosses into the third run, 0.25 into it
    EXPECT_NEAR(box->p["alpha"], 0.75, 1e-12);
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(completions, 0);
    step(5.0);
    EXPECT_EQ(box->p["alpha"], 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(JugglerOnClock, EndlessRepeatOfAZeroLengthTweenDoesNotSpin) {
    auto t = juggler.tween(box, 0.0);
    t->animate("x", 5);
    // Zero means repeating without end. A run of no length uses up no time, so an advance has to
    // stop after one run: three frames, three repeats, and the tween stays in the juggler.
    t->setRepeatCount(0);
    int repeats = 0;
    t->onRepeat = [&] { ++repeats; };
    frames(3);
    EXPECT_EQ(box->p["x"], 5);
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(juggler.count(), 1u);
}

TEST_F(JugglerOnClock, KillFromInsideCallbacks) {
    auto other = std::make_shared<Box>();
    auto a = juggler.tween(box, 1.0);
    a->animate("x", 10);
    auto b = juggler.tween(other, 1.0);  // advanced after `a` in the same frame
    b->animate("x", 10);
    int bCompleted = 0;
    b->onComplete = [&] { ++bCompleted; };
    // The kill comes while the juggler is going through its tweens, before b has had its turn, so
    // b must be skipped in this very frame.
    a->onUpdate = [&] { juggler.killTweensOf(other); };
    step(0.5);
    EXPECT_EQ(other->p["x"], 0);
    EXPECT_TRUE(b->isKilled());
    EXPECT_FALSE(b->onComplete);  // the callbacks (and their captures) are gone

    // A tween that kills itself from its step never completes.
    int aCompleted = 0;
    a->onComplete = [&] { ++aCompleted; };
    // The lambda captures a by reference, so the tween does not own itself through its callback.
    // The step takes a to 1.5 s, past its end, yet the kill in onUpdate comes before completion.
    a->onUpdate = [&] { a->kill(); };
    step(1.0);
    EXPECT_EQ(aCompleted, 0);
    EXPECT_EQ(bCompleted, 0);
    EXPECT_EQ(juggler.count(), 0u);
}

TEST_F(JugglerOnClock, TwoTweensOnOneObjectAndKillingOnlySomeProperties) {
    auto move = juggler.tween(box, 1.0);
    move->moveTo(100, 200);
    auto grow = juggler.tween(box, 1.0, "easeOutElastic");
    grow->scaleTo(2);
    bool moved = false;
    move->onComplete = [&] { moved = true; };
    step(0.5);
    EXPECT_NEAR(box->p["x"], 50, 1e-9);
    EXPECT_NEAR(box->p["y"], 100, 1e-9);
    EXPECT_NEAR(box->p["scaleX"], 1 + 1.015625, 1e-9);
    const double scaleAtKill = box->p["scaleX"];

    // These are the only properties grow drives, so losing them kills it, while move drives
    // neither. The scale then stays at the overshoot of 2.015625 instead of jumping to 2.
    juggler.killTweensOf(box, {"scaleX", "scaleY"});
    EXPECT_TRUE(grow->isKilled());
    EXPECT_FALSE(move->isKilled());
    step(0.6);
    EXPECT_EQ(box->p["x"], 100);
    EXPECT_EQ(box->p["y"], 200);
    EXPECT_EQ(box->p["scaleX"], scaleAtKill);
    EXPECT_TRUE(moved);
    EXPECT_FALSE(juggler.containsTweens(box.get()));
}

TEST_F(JugglerOnClock, KillingOnePropertyOfATweenKeepsTheRest) {
    auto t = juggler.tween(box, 1.0);
    t->animate("x", 10);
    t->animate("rotation", 3);
    juggler.killTweensOf(box, {"rotation"});
    EXPECT_FALSE(t->isKilled());
    step(1.0);
    EXPECT_EQ(box->p["x"], 10);
    EXPECT_EQ(box->p["rotation"], 0);
}

TEST_F(JugglerOnClock, CompletionArgumentsAreBoundWhenSet) {
    std::vector<int> got;
    auto t = juggler.tween(box, 0.4, "easeOutElastic");
    t->scaleTo(1.4);
    int step1 = 1;
    t->setOnComplete([&](int idx, int stage) { got = {idx, stage}; }, 7, step1);
    // Changed after binding: the callback must still get 1, so the arguments are stored as values.
    // Thirty frames make 0.5 s, enough for the 0.4 s tween.
    step1 = 99;
    frames(30);
    EXPECT_EQ(got, (std::vector<int>{7, 1}));
    EXPECT_EQ(box->p["scaleY"], 1.4);
}

TEST_F(JugglerOnClock, TweenAddedDuringAnAdvanceMovesFromTheNextOne) {
    std::shared_ptr<Tween> second;
    auto first = juggler.tween(box, 0.5);
    first->animate("x", 1);
    first->onComplete = [&] {
        second = juggler.tween(box, 1.0);
        second->animate("y", 10);
    };
    // The first tween ends 0.25 s before this step does, but that remainder is not passed to the
    // tween its callback adds, so y is still 0.
    step(0.75);
    ASSERT_TRUE(second);
    EXPECT_EQ(box->p["y"], 0);
    step(0.5);
    EXPECT_NEAR(box->p["y"], 5, 1e-9);
}

TEST_F(JugglerOnClock, PausedTweenKeepsItsPlaceInTime) {
    auto t = juggler.tween(box, 1.0);
    t->animate("x", 10);
    step(0.25);
    t->pause();
    step(5.0);
    EXPECT_NEAR(box->p["x"], 2.5, 1e-9);
    t->resume();
    step(0.25);
    EXPECT_NEAR(box->p["x"], 5, 1e-9);
}

TEST_F(JugglerOnClock, DelayedCallWithPauseResumeKillAndRepeat) {
    std::vector<std::string> calls;
    auto d = DelayedCall::create(2.0, [&](const std::string& s) { calls.push_back(s); }, std::string("penalty"));
    juggler.add(d);
    juggler.add(d);  // once only
    step(1.0);
    d->pause();
    step(3.0);
    EXPECT_TRUE(calls.empty());
    d->resume();
    // 1.0 s before the pause and 0.9 s after it make 1.9 s, short of the 2 s delay; the next 0.2 s
    // crosses it.
    step(0.9);
    EXPECT_TRUE(calls.empty());
    step(0.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"penalty"}));
    step(5.0);
    EXPECT_EQ(calls.size(), 1u);

    int ticks = 0;
    auto r = juggler.delayCall([&] { ++ticks; }, 0.5);
    r->setRepeatCount(3);
    step(1.2);  // two calls in one advance
    EXPECT_EQ(ticks, 2);
    r->kill();
    step(1.0);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(juggler.count(), 0u);
}

TEST_F(JugglerOnClock, PurgeFromACallbackStopsEverything) {
    int later = 0;
    // Due at 0.1 s, so the purge runs inside the first step while the tween is unfinished. Whether
    // the tween still moves in that step is left open; it must not reach 10 or complete.
    juggler.delayCall([&] { juggler.purge(); }, 0.1);
    auto t = juggler.tween(box, 1.0);
    t->animate("x", 10);
    t->onComplete = [&] { ++later; };
    step(0.2);
    step(2.0);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(juggler.count(), 0u);
    EXPECT_LT(box->p["x"], 10);
}

TEST(Tween, UnknownPropertyIsAnErrorNamingIt) {
    auto box = std::make_shared<Box>();
    Tween t(box, 1.0);
    try {
        t.animate("colour", 1);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("colour"), std::string::npos);
    }
}

TEST(Tween, ZeroLengthTweenLandsAtTheFirstAdvance) {
    auto box = std::make_shared<Box>();
    Juggler j;
    auto t = j.tween(box, 0.0);
    t->fadeTo(0.01);
    j.advanceTime(1.0 / 60);
    EXPECT_EQ(box->p["alpha"], 0.01);
    EXPECT_TRUE(t->isComplete());
}

}  // namespace
