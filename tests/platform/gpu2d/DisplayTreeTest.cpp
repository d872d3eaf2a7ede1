/*
 * Checks the display tree: child order and ownership, the events sent when branches join or leave
 * the stage, coordinate conversion between nested objects, and how width and height relate to
 * scale. Most tests build a small tree, change it through the container or the object, and read
 * the outcome back from the same tree. Parent and stage links must follow each move, since
 * conversions and stage events depend on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TextField.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/Stage.h"
#include "support/CaseName.h"

using namespace platform::gpu2d;
using platform::runtime::Event;
using platform::runtime::EventListener;

namespace {

// Joins the child names from index 0 upwards, so a child list compares as a short string such as
// "abcd".
std::string order(const Sprite& s) {
    std::string out;
    for (auto& c : s.children()) out += c->name();
    return out;
}

std::shared_ptr<Sprite> abcd() {
    auto s = std::make_shared<Sprite>();
    for (const char* n : {"a", "b", "c", "d"}) {
        auto q = std::make_shared<Quad>(1, 1);
        q->setName(n);
        s->addChild(q);
    }
    return s;
}

struct IndexCase {
    const char* child;
    int index;
    const char* expected;
};

class SetChildIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(SetChildIndex, RemovesThenInsertsAtTheIndex) {
    auto s = abcd();
    auto c = s->getChildByName(GetParam().child);
    s->setChildIndex(c.get(), GetParam().index);
    EXPECT_EQ(order(*s), GetParam().expected);
    EXPECT_EQ(s->getChildIndex(c.get()), GetParam().index);
}

// The index counts in the list after removal: taking "a" out of "abcd" leaves "bcd", and inserting
// at 2 gives "bcad". Moving "b" to 1, where it already is, must change nothing.
INSTANTIATE_TEST_SUITE_P(Table, SetChildIndex,
                         ::testing::Values(IndexCase{"a", 2, "bcad"}, IndexCase{"a", 3, "bcda"},
                                           IndexCase{"d", 0, "dabc"}, IndexCase{"c", 1, "acbd"},
                                           IndexCase{"b", 1, "abcd"}),
    [](const ::testing::TestParamInfo<IndexCase>& info) {
        const auto& c = info.param;
        return caseName(c.child, "to", c.index);
    });

TEST(SpriteChildren, AddAtRemoveSwapAndContains) {
    auto s = abcd();
    auto e = std::make_shared<Quad>(1, 1);
    e->setName("e");
    s->addChildAt(e, 1);
    EXPECT_EQ(order(*s), "aebcd");
    // Swapping by object exchanges the ends, "aebcd" to "debca"; the swap by index then exchanges
    // "e" and "b".
    s->swapChildren(s->getChildAt(0).get(), s->getChildAt(4).get());
    EXPECT_EQ(order(*s), "debca");
    s->swapChildrenAt(1, 2);
    EXPECT_EQ(order(*s), "dbeca");
    auto removed = s->removeChildAt(2);
    EXPECT_EQ(removed, e);
    EXPECT_EQ(e->parent(), nullptr);
    EXPECT_EQ(order(*s), "dbca");
    // Lookups report a miss through null or -1, while insertions and removals at a bad index
    // throw.
    EXPECT_EQ(s->getChildAt(9), nullptr);
    EXPECT_EQ(s->getChildIndex(e.get()), -1);
    EXPECT_THROW(s->addChildAt(e, 9), std::out_of_range);
    EXPECT_THROW(s->removeChildAt(-1), std::out_of_range);

    auto inner = std::make_shared<Sprite>();
    s->addChild(inner);
    inner->addChild(e);
    EXPECT_TRUE(s->contains(e.get()));
    // A container counts as containing itself. The last check relies on the same relation: adding
    // an ancestor to its own descendant would close a cycle, so it is refused.
    EXPECT_TRUE(s->contains(s.get()));
    EXPECT_FALSE(inner->contains(s.get()));
    EXPECT_THROW(inner->addChild(s), std::invalid_argument);
}

TEST(SpriteChildren, AddingAChildOfAnotherContainerMovesIt) {
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    auto q = std::make_shared<Quad>(1, 1);
    a->addChild(q);
    // No removal is needed first: adding to b detaches the quad from a, so an object has one
    // parent at a time.
    b->addChild(q);
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_EQ(b->numChildren(), 1);
    EXPECT_EQ(q->parent(), b.get());
    // Added again to the same parent: moved on top, not doubled.
    b->addChild(std::make_shared<Quad>(1, 1));
    b->addChild(q);
    EXPECT_EQ(b->numChildren(), 2);
    EXPECT_EQ(b->getChildIndex(q.get()), 1);
}

TEST(SpriteChildren, AddedAndStageEventsReachTheWholeSubtree) {
    auto stage = std::make_shared<Stage>(600, 1024);
    auto branch = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Quad>(1, 1);
    branch->addChild(leaf);
    std::vector<std::string> log;
    // Makes a listener that records who heard which event; the name is copied because the listener
    // outlives this call.
    auto logAs = [&](std::string who) { return EventListener([&log, who](Event& e) { log.push_back(who + ":" + e.type()); }); };
    leaf->addEventListener("addedToStage", logAs("leaf"));
    branch->addEventListener("addedToStage", logAs("branch"));
    branch->addEventListener("added", logAs("branch"));
    leaf->addEventListener("removedFromStage", logAs("leaf"));
    stage->addChild(branch);
    // The branch hears that it was added before the stage event runs down the tree, parent before
    // child. The leaf stays attached to the branch throughout, yet still learns about the stage.
    EXPECT_EQ(log, (std::vector<std::string>{"branch:added", "branch:addedToStage", "leaf:addedToStage"}));
    log.clear();
    // Passing true also disposes the removed subtree, which is why the leaf ends up disposed
    // although only its parent was removed.
    branch->removeFromParent(true);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:removedFromStage"}));
    EXPECT_TRUE(leaf->isDisposed());
    EXPECT_EQ(leaf->stage(), nullptr);
}

TEST(Transform, PivotScaleRotationAndSpaces) {
    auto stage = std::make_shared<Stage>(600, 1024);
    auto outer = std::make_shared<Sprite>();
    outer->setX(100);
    outer->setY(50);
    outer->setScaleX(2);
    outer->setScaleY(2);
    stage->addChild(outer);
    auto q = std::make_shared<Quad>(10, 20);
    q->setPivotX(5);
    q->setPivotY(10);
    q->setX(20);
    q->setRotation(std::numbers::pi_v<float> / 2);
    outer->addChild(q);

    Point g = q->localToGlobal({5, 10});  // the pivot lands on (20, 0) in outer
    // The outer sprite doubles and then shifts: 20 * 2 + 100 = 140 and 0 * 2 + 50 = 50.
    EXPECT_NEAR(g.x, 140, 1e-3);
    EXPECT_NEAR(g.y, 50, 1e-3);
    Point back = q->globalToLocal(g);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
    // Turned a quarter: 20 wide, 10 high in outer; twice that on the stage.
    Rectangle inOuter = q->getBounds(outer.get());
    EXPECT_NEAR(inOuter.width, 20, 1e-3);
    EXPECT_NEAR(inOuter.height, 10, 1e-3);
    Rectangle onStage = q->getBounds(stage.get());
    // Turned about its pivot, the quad spans x 10 to 30 in outer, so its left edge on the stage is
    // 10 * 2 + 100 = 120.
    EXPECT_NEAR(onStage.x, 120, 1e-3);
    EXPECT_NEAR(onStage.width, 40, 1e-3);
    // Bounds of the stage in the quad's own space map back to its rectangle.
    Rectangle self = q->getBounds(q.get());
    // Compared exactly, without a tolerance: bounds in an object's own space must pick up no
    // rounding from the rotation.
    EXPECT_EQ(self, (Rectangle{0, 0, 10, 20}));
    // A sibling space: from q into another child of outer.
    auto other = std::make_shared<Sprite>();
    other->setX(20);
    outer->addChild(other);
    // Going through global coordinates links the siblings: (140 - 100) / 2 - 20 = 0, so the quad's
    // pivot meets the other sprite's origin.
    Point viaOther = other->globalToLocal(g);
    EXPECT_NEAR(viaOther.x, 0, 1e-3);
    EXPECT_NEAR(viaOther.y, 0, 1e-3);
}

TEST(Transform, WidthAndHeightSetTheScale) {
    auto q = std::make_shared<Quad>(50, 20);
    q->setWidth(100);
    EXPECT_FLOAT_EQ(q->scaleX(), 2);
    q->setHeight(10);
    EXPECT_FLOAT_EQ(q->scaleY(), 0.5f);
    EXPECT_FLOAT_EQ(q->width(), 100);
    EXPECT_FLOAT_EQ(q->height(), 10);
    double v = 0;
    // Tweens address properties by name; an unknown name makes the setter return false instead of
    // throwing.
    ASSERT_TRUE(q->getTweenProperty("scaleX", v));
    EXPECT_DOUBLE_EQ(v, 2);
    EXPECT_TRUE(q->setTweenProperty("alpha", 0.25));
    EXPECT_FLOAT_EQ(q->alpha(), 0.25f);
    EXPECT_FALSE(q->setTweenProperty("nope", 1));
}

// With no content there is nothing to measure, but the empty rectangle must still carry the
// sprite's position and not fall back to the origin.
TEST(Transform, EmptySpriteBoundsSitAtItsPosition) {
    auto stage = std::make_shared<Stage>(600, 1024);
    auto s = std::make_shared<Sprite>();
    s->setX(30);
    s->setY(40);
    stage->addChild(s);
    EXPECT_EQ(s->getBounds(stage.get()), (Rectangle{30, 40, 0, 0}));
}

}  // namespace

namespace {

TEST(ImageSize, ANewTextureKeepsTheSizeUntilReadjusted) {
    auto small = Texture::fromPixels(20, 10, {});
    auto large = Texture::fromPixels(80, 40, {}, 2.f);  // 40 x 20 logical
    auto img = std::make_shared<Image>(small);
    EXPECT_FLOAT_EQ(img->width(), 20);
    // The image keeps its 20 x 10 geometry and shows the new texture within it; only readjustSize
    // takes over the texture's logical size.
    img->setTexture(large);
    EXPECT_FLOAT_EQ(img->width(), 20);
    EXPECT_FLOAT_EQ(img->height(), 10);
    img->readjustSize();
    EXPECT_FLOAT_EQ(img->width(), 40);
    EXPECT_FLOAT_EQ(img->height(), 20);
}

TEST(TextFieldBox, WidthAndHeightSetTheBoxNotTheScale) {
    TextField t(100, 30, "x");
    t.setWidth(250);
    t.setHeight(40);
    EXPECT_FLOAT_EQ(t.scaleX(), 1);
    EXPECT_FLOAT_EQ(t.width(), 250);
    EXPECT_FLOAT_EQ(t.height(), 40);
    // Scale still applies on top of the box: 250 * 0.8 = 200.
    t.setScaleX(0.8f);
    EXPECT_FLOAT_EQ(t.width(), 200);
}

}  // namespace
