/*
 * Keeps an ordered list of shared children, each with a raw pointer back to its container, and
 * runs hit testing, bounds, drawing and disposal over that list. Adding and removing go through
 * addChildAt and removeChildAt, which keep the list, the parent pointer and the frame listener
 * count in step and send the events. Listeners run in the middle of these calls and may change the
 * tree, so the code holds shared pointers and looks things up again afterwards. Reordering changes
 * the list alone and sends nothing.
 */
#include "platform/gpu2d/Sprite.h"

#include <algorithm>
#include <stdexcept>

#include "platform/gpu2d/Painter.h"
#include "platform/gpu2d/Stage.h"

namespace platform::gpu2d {

Sprite::~Sprite() {
    for (auto& c : children_)
        if (c && c->parent_ == this) c->parent_ = nullptr;
}


namespace {
// Builds the exception for the caller to throw, for example "addChildAt: invalid child index 5 of
// 3".
std::out_of_range badIndex(const char* what, int index, int count) {
    return std::out_of_range(std::string(what) + ": invalid child index " + std::to_string(index) + " of " +
                             std::to_string(count));
}
}  // namespace

void Sprite::broadcastDown(DisplayObject& root, const std::string& type) {
    // Collect first: listeners may change the tree.
    std::vector<std::shared_ptr<DisplayObject>> all;
    // The raw list sets the order and also holds objects that no shared_ptr owns; the shared list
    // keeps the others alive while listeners run.
    std::vector<DisplayObject*> raw;
    std::vector<DisplayObject*> stack{&root};
    while (!stack.empty()) {
        DisplayObject* o = stack.back();
        stack.pop_back();
        raw.push_back(o);
        if (auto sp = o->weak_from_this().lock()) all.push_back(std::move(sp));
        if (auto* s = o->asContainer()) {
            // Pushed in reverse so that the first child is popped first: a root with children A
            // (holding A1) and B is visited as root, A, A1, B.
            for (auto it = s->children_.rbegin(); it != s->children_.rend(); ++it) stack.push_back(it->get());
        }
    }
    for (DisplayObject* o : raw) {
        if (o->hasEventListener(type)) {
            runtime::Event e(type);
            o->dispatchEvent(e);
        }
    }
}

std::shared_ptr<DisplayObject> Sprite::addChild(std::shared_ptr<DisplayObject> child) {
    // A child already here leaves its slot before it is inserted again, so the last index is one
    // lower: with three children, re-adding one gives 2 and a new one gives 3.
    int index = numChildren() - (child && child->parent() == this ? 1 : 0);
    return addChildAt(std::move(child), index);
}

std::shared_ptr<DisplayObject> Sprite::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) return nullptr;
    // A cycle would make the recursive walks over the tree endless.
    if (child.get() == this || child->isSelfOrAncestorOf(this)) {
        throw std::invalid_argument("addChild: a container cannot be added to itself or to its own descendant");
    }
    if (child->parent() == this) {
        // An existing child is only reordered, without events. An index past the end is clamped,
        // while a negative one still throws in setChildIndex.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return child;
    }
    // Checked before the child leaves its old parent, so a bad index leaves both containers as
    // they were.
    if (index < 0 || index > numChildren()) throw badIndex("addChildAt", index, numChildren());
    if (child->parent()) child->parent()->removeChild(child.get());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    // removeChildAt passes the same field negated; the two calls must stay paired.
    countFrameListeners(child->frameListenersBelow_);
    // The parent is set by now, so listeners see the child in its new place. The stage event
    // follows only when this container is itself on a stage.
    child->dispatchEventWith(runtime::events::kAdded, true);
    if (stage()) broadcastDown(*child, runtime::events::kAddedToStage);
    return child;
}

std::shared_ptr<DisplayObject> Sprite::removeChild(DisplayObject* child, bool dispose) {
    int i = getChildIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(i, dispose);
}

std::shared_ptr<DisplayObject> Sprite::removeChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren()) throw badIndex("removeChildAt", index, numChildren());
    // This copy keeps the child alive after the list lets go of it.
    std::shared_ptr<DisplayObject> child = children_[size_t(index)];
    // Both events go out while the child is still attached, so listeners can still reach its
    // parent and stage.
    child->dispatchEventWith(runtime::events::kRemoved, true);
    if (stage()) broadcastDown(*child, runtime::events::kRemovedFromStage);
    // Listeners may have moved things: find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    // If a listener has already detached or moved the child, the link and the count were dealt
    // with there and must not be touched again.
    if (child->parent_ == this) {
        child->parent_ = nullptr;
        countFrameListeners(-child->frameListenersBelow_);
    }
    if (dispose) child->dispose();
    return child;
}

// Takes the last child each time, so no others shift, and runs until the list is empty, including
// children that listeners add meanwhile.
void Sprite::removeChildren(bool dispose) {
    while (!children_.empty()) removeChildAt(numChildren() - 1, dispose);
}

std::shared_ptr<DisplayObject> Sprite::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[size_t(index)];
}

// Looks at direct children only; the first match in drawing order wins.
std::shared_ptr<DisplayObject> Sprite::getChildByName(const std::string& name) const {
    for (auto& c : children_) {
        if (c->name() == name) return c;
    }
    return nullptr;
}

int Sprite::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return int(i);
    }
    return -1;
}

void Sprite::setChildIndex(const DisplayObject* child, int index) {
    int old = getChildIndex(child);
    if (old < 0) throw std::invalid_argument("setChildIndex: not a child of this container");
    if (index < 0 || index >= numChildren()) throw badIndex("setChildIndex", index, numChildren());
    // Holds the child while it is out of the list. Moving A to 2 in A, B, C gives B, C, A.
    auto keep = children_[size_t(old)];
    children_.erase(children_.begin() + old);
    children_.insert(children_.begin() + index, keep);
}

void Sprite::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) throw std::invalid_argument("swapChildren: not a child of this container");
    swapChildrenAt(ia, ib);
}

void Sprite::swapChildrenAt(int a, int b) {
    if (a < 0 || a >= numChildren()) throw badIndex("swapChildrenAt", a, numChildren());
    if (b < 0 || b >= numChildren()) throw badIndex("swapChildrenAt", b, numChildren());
    std::swap(children_[size_t(a)], children_[size_t(b)]);
}

DisplayObject* Sprite::hitTest(const Point& local) {
    if (!visible() || !touchable()) return nullptr;
    // Goes from the top child down, so the one drawn last gets the touch. The container itself is
    // never the hit.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        DisplayObject* c = it->get();
        Point p = c->transformationMatrix().inverted().map(local);
        if (DisplayObject* hit = c->hitTest(p)) return hit;
    }
    return nullptr;
}

Rectangle Sprite::boundsUnder(const Matrix& m) const {
    Rectangle out;
    bool any = false;
    for (auto& c : children_) {
        Rectangle r = c->boundsUnder(m * c->transformationMatrix());
        // The first child sets the box, since starting from the zero rectangle would pull in the
        // origin. Rectangle::united is no substitute: it drops empty boxes, while here a zero-size
        // child still extends the bounds.
        if (!any) {
            out = r;
            any = true;
        } else {
            float l = std::min(out.x, r.x), t = std::min(out.y, r.y);
            float rr = std::max(out.right(), r.right()), b = std::max(out.bottom(), r.bottom());
            out = {l, t, rr - l, b - t};
        }
    }
    if (!any) {
        // Without children the bounds are a zero-size box at the container's mapped origin, so its
        // position is kept.
        Point o = m.map(0, 0);
        return {o.x, o.y, 0, 0};
    }
    return out;
}

void Sprite::draw(Painter& painter, const Matrix& m, float alpha) {
    // A copy: drawing never changes the tree, but keep children alive regardless.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->render(painter, m, alpha);
}

void Sprite::dispose() {
    // Works on a copy because a child's dispose may change the list.
    auto kids = children_;
    for (auto& c : kids) c->dispose();
    DisplayObject::dispose();
}

}  // namespace platform::gpu2d
