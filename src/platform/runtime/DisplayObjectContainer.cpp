/*
 * Keeps an ordered list of children in which the index is the drawing order: index 0 is drawn
 * first and lies beneath the rest. Children enter through addChildAt() and leave through
 * removeChildAt(), which keep children_ and parent_ in step and send the events. Listeners may
 * change the tree while they run, so both methods consult the list again afterwards. Bounds, hit
 * tests and drawing recurse over the same list and skip invisible children, while the dump
 * includes them.
 */
#include "platform/runtime/DisplayObjectContainer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/render/Renderer.h"
#include "platform/runtime/Stage.h"

namespace platform::runtime {

// Children can outlive the container when others hold them, and their parent pointer does not own,
// so it must not be left pointing here. No removal events are sent.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& c : children_)
        if (c && c->parent_ == this) c->parent_ = nullptr;
}


namespace {

// The object hears first, then its descendants, each with an event of its own. The copied list
// holds shared pointers, so the children stay alive while listeners run.
void broadcastDown(DisplayObject& o, const char* type) {
    Event e(type);
    o.dispatchEvent(e);
    if (auto* c = o.asContainer()) {
        auto kids = c->children();  // listeners may change the list
        for (auto& k : kids) broadcastDown(*k, type);
    }
}

std::string label(const DisplayObject& o) {
    return o.name().empty() ? std::string(o.typeName()) : std::string(o.typeName()) + " \"" + o.name() + "\"";
}

}  // namespace

// size is the number of valid indices, not always the number of children: addChildAt() passes one
// more, since inserting at the end is allowed.
void DisplayObjectContainer::checkIndex(int index, int size, const char* what) const {
    if (index < 0 || index >= size) {
        throw std::out_of_range(std::string(what) + ": index " + std::to_string(index) + " is out of range 0.." +
                                std::to_string(size - 1) + " of " + label(*this));
    }
}

// Called once the child is linked, so the bubbling event reaches the new ancestors. The stage
// event follows only if this container is itself on a stage.
void DisplayObjectContainer::dispatchAdded(DisplayObject& child) {
    Event added(events::kAdded, true);
    child.dispatchEvent(added);
    if (stage()) broadcastDown(child, events::kAddedToStage);
}

// Called while the child is still linked; otherwise the event could not bubble to the ancestors
// and the child's stage() would already be null.
void DisplayObjectContainer::dispatchRemoved(DisplayObject& child) {
    Event removed(events::kRemoved, true);
    child.dispatchEvent(removed);
    if (stage()) broadcastDown(child, events::kRemovedFromStage);
}

DisplayObjectContainer::Ptr DisplayObjectContainer::addChild(Ptr child) {
    int index = numChildren();
    // A child already here leaves its place first, so the last index is one lower: of three
    // children, the moved one ends at 2 and not at 3.
    if (child && child->parent_ == this) --index;  // moving to the top
    return addChildAt(std::move(child), index);
}

DisplayObjectContainer::Ptr DisplayObjectContainer::addChildAt(Ptr child, int index) {
    if (!child) throw std::invalid_argument("addChildAt: the child is null (" + label(*this) + ")");
    // contains() is true when the child is an ancestor of this container. Linking it would close a
    // loop, and the walks along parent_ would never end.
    if (child.get() == this || (child->asContainer() && child->asContainer()->contains(this))) {
        throw std::invalid_argument("addChildAt: " + label(*child) + " cannot be added to itself or to one of its descendants");
    }
    if (dynamic_cast<Stage*>(child.get())) throw std::invalid_argument("addChildAt: the stage cannot be a child");
    // A child of this container is only reordered: it gets no added or removed events, and the
    // index must be an existing one.
    if (child->parent_ == this) {
        checkIndex(index, numChildren(), "addChildAt");
        setChildIndex(child, index);
        return child;
    }
    if (index < 0 || index > numChildren()) checkIndex(index, numChildren() + 1, "addChildAt");
    if (child->parent_) child->parent_->removeChild(child);
    index = std::min(index, numChildren());  // a listener of the removal may have changed this list
    // List and parent pointer are both set before any listener hears of it, so listeners see a
    // complete tree.
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    dispatchAdded(*child);
    return child;
}

DisplayObjectContainer::Ptr DisplayObjectContainer::removeChild(const Ptr& child) {
    // A null child takes the same path as a stranger, and the message then names it "null".
    const int index = child ? getChildIndex(child) : -1;
    if (index < 0) {
        throw std::invalid_argument("removeChild: " + (child ? label(*child) : std::string("null")) +
                                    " is not a child of " + label(*this));
    }
    return removeChildAt(index);
}

DisplayObjectContainer::Ptr DisplayObjectContainer::removeChildAt(int index) {
    checkIndex(index, numChildren(), "removeChildAt");
    // A copy of the pointer, not a reference: it keeps the child alive through the listeners and
    // after the erase, and it is the return value.
    Ptr child = children_[index];
    dispatchRemoved(*child);
    // Listeners may have moved it already.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a listener has moved the child to another container, parent_ already points there and
    // must not be cleared.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
    }
    return child;
}

// Takes the last child each time and reads the size afresh, so it copes with listeners that remove
// children themselves.
void DisplayObjectContainer::removeChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

DisplayObjectContainer::Ptr DisplayObjectContainer::getChildAt(int index) const {
    checkIndex(index, numChildren(), "getChildAt");
    return children_[index];
}

// Looks at direct children only; of several with the same name, the lowest index wins.
DisplayObjectContainer::Ptr DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (auto& c : children_) {
        if (c->name() == name) return c;
    }
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const Ptr& child) const {
    auto it = std::find(children_.begin(), children_.end(), child);
    return it == children_.end() ? -1 : int(it - children_.begin());
}

void DisplayObjectContainer::setChildIndex(const Ptr& child, int index) {
    const int from = getChildIndex(child);
    if (from < 0) {
        throw std::invalid_argument("setChildIndex: " + (child ? label(*child) : std::string("null")) +
                                    " is not a child of " + label(*this));
    }
    checkIndex(index, numChildren(), "setChildIndex");
    // The index counts after the child has been taken out: moving A to 2 in A, B, C gives B, C, A.
    // The size check above still fits, because the list returns to its old length.
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, child);
}

// An object counts as containing itself, and null is contained in nothing.
bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

// Asks only whether something is there, so the order of the children does not matter and the mouse
// settings are ignored. The inverse of each child's matrix carries the point into that child's
// coordinates.
bool DisplayObjectContainer::hitsAnything(float lx, float ly) const {
    if (hitsContent(lx, ly)) return true;
    for (auto& c : children_) {
        if (!c->visible()) continue;
        const Matrix inv = c->matrix().inverted();
        if (c->hitsAnything(inv.mapX(lx, ly), inv.mapY(lx, ly))) return true;
    }
    return false;
}

DisplayObject* DisplayObjectContainer::hitTarget(float lx, float ly) {
    // Goes from the last child back, as the last one is drawn on top and should get the hit first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        DisplayObject& c = **it;
        if (!c.visible()) continue;
        const Matrix inv = c.matrix().inverted();
        const float cx = inv.mapX(lx, ly), cy = inv.mapY(lx, ly);
        if (DisplayObjectContainer* box = c.asContainer()) {
            // With its mouse children off, a container takes hits on any of its content as a
            // whole. If it is disabled or missed, the search goes on with the siblings beneath it.
            if (!box->mouseChildren()) {
                if (box->mouseEnabled() && box->hitsAnything(cx, cy)) return box;
                continue;
            }
            // A null result lets the siblings beneath have their turn. The box's own
            // mouseEnabled() does not matter here, so its children can be hit even when it is
            // disabled.
            if (DisplayObject* t = box->hitTarget(cx, cy)) return t;
        } else if (c.isInteractive()) {
            if (c.mouseEnabled() && c.hitsContent(cx, cy)) return &c;
        } else if (c.hitsContent(cx, cy) && mouseEnabled()) {
            return this;  // a shape's hit belongs to its container
        }
    }
    // Own content is drawn beneath the children, so it is tried last.
    if (mouseEnabled() && hitsContent(lx, ly)) return this;
    return nullptr;
}

bool DisplayObjectContainer::boundsThrough(const Matrix& m, SDL_FRect& out) const {
    bool any = DisplayObject::boundsThrough(m, out);
    for (auto& c : children_) {
        if (!c->visible()) continue;
        SDL_FRect r;
        if (!c->boundsThrough(m * c->matrix(), r)) continue;
        // The first box found is taken whole; merging it with an unset rectangle would give wrong
        // bounds.
        if (!any) {
            out = r;
            any = true;
            continue;
        }
        // The right and bottom edges are worked out before x and y move, since they depend on the
        // old values. A box at x 10 with width 10 joined with one at x 0 with width 5 has its
        // right edge at 20, so it becomes x 0, width 20.
        const float x1 = std::max(out.x + out.w, r.x + r.w), y1 = std::max(out.y + out.h, r.y + r.h);
        out.x = std::min(out.x, r.x);
        out.y = std::min(out.y, r.y);
        out.w = x1 - out.x;
        out.h = y1 - out.y;
    }
    return any;
}

// Draws its own content first and the children over it. It does not check its own visibility or
// alpha: the caller does that and passes the alpha already multiplied, so 0.5 inside 0.5 draws at
// 0.25.
void DisplayObjectContainer::renderTree(render::Renderer& renderer, const Matrix& toWindow, float alpha) {
    render(renderer, toWindow, alpha);
    for (auto& c : children_) {
        if (!c->visible() || c->alpha() <= 0) continue;
        const Matrix m = toWindow * c->matrix();
        const float a = alpha * c->alpha();
        // Must come before the child is drawn, or the shadow would cover it.
        if (!c->filters().empty()) renderShadows(renderer, *c, m, a);
        if (auto* box = c->asContainer()) {
            box->renderTree(renderer, m, a);
        } else {
            c->render(renderer, m, a);
        }
    }
}

void DisplayObjectContainer::renderShadows(render::Renderer& renderer, DisplayObject& child, const Matrix& m,
                                           float alpha) {
    SDL_FRect bounds;
    if (!child.boundsThrough(m, bounds) || bounds.w <= 0 || bounds.h <= 0) return;
    // The root of the determinant's size is an average scale for both axes: scales of 1 and 4 give
    // 2. The limits keep the shadow sizes within bounds for tiny or huge matrices.
    const float scale = std::clamp(std::sqrt(std::fabs(m.a * m.d - m.b * m.c)), 0.05f, 8.f);
    int pad = 0;
    // All filters share one picture of the child, so the margin has to fit the widest of them.
    for (const auto& f : child.filters()) pad = std::max(pad, f.spread(scale));
    // Rounds outwards to whole pixels: x 10.4 with width 20 and a pad of 3 gives x0 = 7 and w = 31
    // + 3 - 7 = 27.
    const int x0 = int(std::floor(bounds.x)) - pad, y0 = int(std::floor(bounds.y)) - pad;
    const int w = int(std::ceil(bounds.x + bounds.w)) + pad - x0, h = int(std::ceil(bounds.y + bounds.h)) + pad - y0;
    // Shadows of objects far larger than any window are not worth their memory.
    if (w > 8192 || h > 8192) return;
    auto target = renderer.createTarget(w, h);
    if (!target || !target->sdl()) return;
    // Remembered because calls nest: a descendant with filters comes back here while this target
    // is in use, and must return to it.
    render::GpuTexture* previous = renderer.target();
    renderer.setTarget(target.get());
    renderer.clear(render::Color{0, 0, 0, 0});
    // Moves the corner (x0, y0) to (0, 0) of the target.
    const Matrix shifted = Matrix::translation(float(-x0), float(-y0)) * m;
    // Drawn at full alpha; the real alpha is applied once, when the shadow is copied.
    if (auto* box = child.asContainer()) {
        box->renderTree(renderer, shifted, 1.f);
    } else {
        child.render(renderer, shifted, 1.f);
    }
    // Has to happen before the target is switched back, as it reads the current one.
    const std::vector<uint32_t> coverage = renderer.readPixels();
    renderer.setTarget(previous);
    for (const auto& f : child.filters()) {
        const std::vector<uint32_t> shadow = f.shadowOf(coverage, w, h, scale);
        auto texture = renderer.createTexture(w, h, shadow.data());
        // A shadow without a texture is skipped, and the other filters are still drawn.
        if (!texture) continue;
        renderer.copy(*texture, SDL_Rect{0, 0, w, h},
                      SDL_FRect{float(x0 + f.offsetX(scale)), float(y0 + f.offsetY(scale)), float(w), float(h)}, alpha);
    }
}

Value DisplayObjectContainer::dumpNode() const {
    Value node = DisplayObject::dumpNode();
    Value kids = Value::array();
    for (auto& c : children_) kids.push(c->dumpNode());
    node["children"] = std::move(kids);
    return node;
}

}  // namespace platform::runtime
