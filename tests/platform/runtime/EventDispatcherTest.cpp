/*
 * Pins down the rules by which EventDispatcher calls listeners: their order, what counts as the
 * same listener, changes made during a dispatch, the phases, stopping and broadcasts. Most tests
 * register small listeners that append to a list, dispatch an event and compare the whole list, so
 * an extra call fails as surely as a missing one. Node adds a parent chain for the phase tests,
 * and Log makes listeners that write a fixed text. Broadcasts go by a list shared by all
 * dispatchers.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/EventDispatcher.h"

using namespace platform::runtime;

namespace {

// A node with ancestors, dispatching through the capture and bubble phases.
class Node : public EventDispatcher {
public:
    // The parent is a plain pointer that is not owned, so it must outlive the child; the tests
    // declare parents first for that reason.
    explicit Node(std::string name, Node* parent = nullptr) : name(std::move(name)), parent(parent) {}
    bool dispatchEvent(Event& e) override {
        // The chain runs from the nearest parent up to the root and leaves out the node itself,
        // which is passed separately as the target. Capture goes through it backwards and bubbling
        // forwards.
        std::vector<EventDispatcher*> chain;
        for (Node* p = parent; p; p = p->parent) chain.push_back(p);
        return dispatchAlong(*this, chain, e);
    }
    using EventDispatcher::dispatchEvent;
    std::string name;
    Node* parent;
};

struct Log {
    std::vector<std::string> lines;
    // The listener keeps a pointer to this Log, so the Log must neither move nor go away while the
    // listener can still be called.
    EventListener add(const std::string& text) {
        return EventListener([this, text](Event&) { lines.push_back(text); });
    }
};

}  // namespace

TEST(EventDispatcher, HigherPriorityFirstThenOrderAdded) {
    EventDispatcher d;
    Log log;
    // No priority given means 0, so this one comes after both listeners of priority 5 and before
    // the one of -1, though it was added first.
    d.addEventListener("x", log.add("p0"));
    d.addEventListener("x", log.add("p5a"), false, 5);
    d.addEventListener("x", log.add("m1"), false, -1);
    d.addEventListener("x", log.add("p5b"), false, 5);
    d.addEventListener("x", log.add("p0b"));
    d.dispatchEvent("x");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"p5a", "p5b", "p0", "p0b", "m1"}));
}

TEST(EventDispatcher, OneRegistrationPerTypeListenerAndCapture) {
    Node parent("parent");
    Node child("child", &parent);
    Log log;
    EventListener l = log.add("hit");
    // Copies share one identity, so adding or removing through the copy acts on the registration
    // made with the original.
    EventListener copy = l;
    parent.addEventListener("x", l);
    parent.addEventListener("x", copy, false, 10);  // same listener: no change
    parent.addEventListener("x", l, true);          // capture is its own registration
    Event e("x", true);
    child.dispatchEvent(e);
    // The event starts at child, so parent hears it once while capturing and once while bubbling.
    // A third line would mean that the copy was registered as well.
    EXPECT_EQ(log.lines.size(), 2u);

    // Removing with the wrong capture flag leaves the other registration.
    parent.removeEventListener("x", copy, true);
    log.lines.clear();
    Event e2("x", true);
    child.dispatchEvent(e2);
    EXPECT_EQ(log.lines.size(), 1u);
    // Removal without a flag means the non-capture registration, the last one left here.
    parent.removeEventListener("x", l);
    EXPECT_FALSE(parent.hasEventListener("x"));
}

TEST(EventDispatcher, DistinctListenersWithTheSameCodeAreTwo) {
    EventDispatcher d;
    int n = 0;
    // Identity comes from wrapping, not from the function: each EventListener built from fn counts
    // as a new listener.
    auto fn = [&n](Event&) { ++n; };
    d.addEventListener("x", EventListener(fn));
    d.addEventListener("x", EventListener(fn));
    d.dispatchEvent("x");
    EXPECT_EQ(n, 2);
}

TEST(EventDispatcher, RemovalAndAdditionDuringDispatch) {
    EventDispatcher d;
    Log log;
    EventListener b = log.add("b");
    EventListener late = log.add("late");
    // Declared before it is assigned, because its own function refers to it in order to remove it.
    EventListener a;
    a = EventListener([&](Event&) {
        log.lines.push_back("a");
        d.removeEventListener("x", b);  // b has not run yet: it must not
        d.removeEventListener("x", a);  // removing yourself is safe
        d.addEventListener("x", late);  // waits for the next dispatch
    });
    d.addEventListener("x", a);
    d.addEventListener("x", b);
    d.dispatchEvent("x");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a"}));
    // Now a is gone and late is in place, so this run adds only "late".
    d.dispatchEvent("x");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a", "late"}));
}

TEST(EventDispatcher, RemoveAllDuringDispatchStopsTheRest) {
    EventDispatcher d;
    Log log;
    // The second listener is still due in the running dispatch when the list is emptied, and it
    // must not be called.
    d.addEventListener("x", EventListener([&](Event&) {
        log.lines.push_back("first");
        d.removeEventListeners();
    }));
    d.addEventListener("x", log.add("second"));
    d.dispatchEvent("x");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(d.hasEventListener("x"));
}

TEST(EventDispatcher, CaptureTargetBubbleOrderAndPhases) {
    Node root("root");
    Node mid("mid", &root);
    Node leaf("leaf", &mid);
    std::vector<std::string> seen;
    auto record = [&](const std::string& who) {
        return EventListener([&seen, who, &leaf](Event& e) {
            // The cast holds because every dispatcher in this test is a Node.
            auto* cur = static_cast<Node*>(e.currentTarget());
            EXPECT_EQ(e.target(), &leaf);
            seen.push_back(who + ":" + cur->name + ":" + std::to_string(static_cast<int>(e.eventPhase())));
        });
    };
    for (Node* n : {&root, &mid, &leaf}) {
        // The capture listener on leaf stays silent: the target runs only its plain listeners, so
        // no "cap:leaf" is expected below.
        n->addEventListener("x", record("cap"), true);
        n->addEventListener("x", record("bub"), false);
    }
    Event e("x", true);
    leaf.dispatchEvent(e);
    // The numbers are the phase values: 1 capturing, 2 at target, 3 bubbling.
    EXPECT_EQ(seen, (std::vector<std::string>{"cap:root:1", "cap:mid:1", "bub:leaf:2", "bub:mid:3", "bub:root:3"}));

    seen.clear();
    Event flat("x", false);  // no bubble phase
    leaf.dispatchEvent(flat);
    EXPECT_EQ(seen, (std::vector<std::string>{"cap:root:1", "cap:mid:1", "bub:leaf:2"}));
    // After dispatch the event no longer points at a node, so a kept event cannot lead to one
    // through its current target.
    EXPECT_EQ(flat.currentTarget(), nullptr);
}

TEST(EventDispatcher, StopPropagationVersusStopImmediatePropagation) {
    struct Case {
        bool immediate;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, {"mid1", "mid2"}},  // the rest of this node runs, no parent
        {true, {"mid1"}},           // nothing after this listener
    };
    for (const auto& c : cases) {
        Node root("root");
        Node mid("mid", &root);
        Node leaf("leaf", &mid);
        Log log;
        // The stopping listener sits on mid, between leaf and root, so one run shows both the
        // effect on mid's other listener and on the parent.
        mid.addEventListener("x", EventListener([&](Event& e) {
            log.lines.push_back("mid1");
            if (c.immediate)
                e.stopImmediatePropagation();
            else
                e.stopPropagation();
        }));
        mid.addEventListener("x", log.add("mid2"));
        root.addEventListener("x", log.add("root"));
        Event e("x", true);
        leaf.dispatchEvent(e);
        EXPECT_EQ(log.lines, c.expected) << "immediate=" << c.immediate;
    }
}

TEST(EventDispatcher, StopInCaptureKeepsTargetAndBubbleFromRunning) {
    Node root("root");
    Node leaf("leaf", &root);
    Log log;
    // The root is first in the capture phase, so stopping here comes before the target, and even
    // root's own bubble listener is not reached.
    root.addEventListener("x", EventListener([](Event& e) { e.stopPropagation(); }), true);
    leaf.addEventListener("x", log.add("leaf"));
    root.addEventListener("x", log.add("root-bubble"));
    Event e("x", true);
    leaf.dispatchEvent(e);
    EXPECT_TRUE(log.lines.empty());
}

TEST(EventDispatcher, PreventDefaultOnlyForCancelableEvents) {
    EventDispatcher d;
    d.addEventListener("x", EventListener([](Event& e) { e.preventDefault(); }));
    Event cancelable("x", false, true);
    // The return value is false only when the default was prevented; the second half shows that
    // preventDefault has no effect on an event not made cancelable.
    EXPECT_FALSE(d.dispatchEvent(cancelable));
    EXPECT_TRUE(cancelable.isDefaultPrevented());
    Event plain("x");
    EXPECT_TRUE(d.dispatchEvent(plain));
    EXPECT_FALSE(plain.isDefaultPrevented());
}

TEST(EventDispatcher, ResetListenerKeepsItsIdentity) {
    EventDispatcher d;
    int n = 0;
    EventListener l([&n](Event&) { ++n; });
    d.addEventListener("x", l);
    EventListener copy = l;
    // Resetting one copy empties the function that all copies share, yet the registration stays,
    // so the original can still be used to remove it.
    copy.reset();
    d.dispatchEvent("x");  // the function is gone: nothing runs, nothing breaks
    EXPECT_EQ(n, 0);
    d.removeEventListener("x", l);
    EXPECT_FALSE(d.hasEventListener("x"));
}

TEST(EventDispatcher, BroadcastReachesEveryListenerInTheOrderTheyBegan) {
    std::vector<std::string> order;
    // Held by pointers so that one of them can be destroyed in the middle of the broadcast.
    auto a = std::make_unique<EventDispatcher>();
    auto b = std::make_unique<EventDispatcher>();
    auto c = std::make_unique<EventDispatcher>();
    EventDispatcher quiet;  // listens to something else
    quiet.addEventListener(events::kExitFrame, EventListener([&](Event&) { order.push_back("quiet"); }));
    // Registered before a and b although created last: the order of a broadcast follows the first
    // registration, not construction.
    c->addEventListener(events::kEnterFrame, EventListener([&](Event&) { order.push_back("c"); }));
    a->addEventListener(events::kEnterFrame, EventListener([&](Event& e) {
        order.push_back("a");
        EXPECT_EQ(e.target(), a.get());
        b.reset();  // destroyed during the broadcast: must not be called
    }));
    b->addEventListener(events::kEnterFrame, EventListener([&](Event&) { order.push_back("b"); }));
    Event e(events::kEnterFrame);
    EventDispatcher::broadcast(e);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a"}));
}

TEST(EventDispatcher, BroadcastSkipsThoseThatStoppedAndResetsStopFlags) {
    std::vector<std::string> order;
    EventDispatcher a, b, c;
    // Kept in a variable because removing and adding it again below needs the same identity.
    EventListener bl([&](Event&) { order.push_back("b"); });
    // Makes the removal happen in the first broadcast only, so that b can take part in the second.
    bool removeB = true;
    a.addEventListener(events::kActivate, EventListener([&](Event& e) {
        order.push_back("a");
        e.stopImmediatePropagation();  // stops a's other listeners only
        if (removeB) b.removeEventListener(events::kActivate, bl);
        removeB = false;
    }));
    a.addEventListener(events::kActivate, EventListener([&](Event&) { order.push_back("a2"); }));
    b.addEventListener(events::kActivate, bl);
    c.addEventListener(events::kActivate, EventListener([&](Event&) { order.push_back("c"); }));
    Event e(events::kActivate);
    EventDispatcher::broadcast(e);
    // Each listener's absence or presence has its own cause: "a2" was stopped on its dispatcher, b
    // had left before its turn, and c still hears the event because the stop did not carry over.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));

    // Listening again puts b at the end of the order.
    order.clear();
    b.addEventListener(events::kActivate, bl);
    Event again(events::kActivate);
    EventDispatcher::broadcast(again);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "b"}));
}

TEST(EventDispatcher, OnlyFrameAndLifeCycleEventsBroadcast) {
    EXPECT_TRUE(EventDispatcher::isBroadcastType("enterFrame"));
    EXPECT_TRUE(EventDispatcher::isBroadcastType("exitFrame"));
    EXPECT_TRUE(EventDispatcher::isBroadcastType("activate"));
    EXPECT_TRUE(EventDispatcher::isBroadcastType("deactivate"));
    EXPECT_FALSE(EventDispatcher::isBroadcastType("complete"));
    EventDispatcher d;
    int n = 0;
    d.addEventListener("complete", EventListener([&n](Event&) { ++n; }));
    Event e("complete");
    // A type outside the four above is not broadcast at all, even though a listener for it exists.
    EventDispatcher::broadcast(e);
    EXPECT_EQ(n, 0);
}
