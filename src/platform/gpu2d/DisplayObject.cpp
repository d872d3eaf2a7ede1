/*
 * Turns an object's position, pivot, scale, skew and rotation into matrices, which drawing, bounds
 * and coordinate conversion share. Nothing is cached: each call works from the current fields and
 * walks the parent pointers, so a setter needs no invalidation. Events that bubble follow the same
 * parent chain. The count of frame listeners is the one value kept up to date along that chain,
 * and the engine relies on it to skip branches.
 */
#include "platform/gpu2d/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "platform/gpu2d/ColorMatrixFilter.h"
#include "platform/gpu2d/Painter.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/Stage.h"

namespace platform::gpu2d {

DisplayObject::DisplayObject() {
    // The engine sends its own frame events (with the passed time).
    takesBroadcasts_ = false;
}

DisplayObject::~DisplayObject() = default;

void DisplayObject::setRotation(float radians) {
    if (!std::isfinite(radians)) return;
    constexpr float kPi = std::numbers::pi_v<float>;
    radians = std::fmod(radians, 2 * kPi);
    if (radians < -kPi) radians += 2 * kPi;
    if (radians > kPi) radians -= 2 * kPi;
    rotation_ = radians;
}

// NaN is handled first because clamp would let it through.
void DisplayObject::setAlpha(float v) { alpha_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

void DisplayObject::countFrameListeners(int delta) {
    for (DisplayObject* o = this; o; o = o->parent_) o->frameListenersBelow_ += delta;
}

// Reads the state after the change, so it must run once per change; an extra call would leave the
// ancestors' counts wrong.
void DisplayObject::enterFrameListeningChanged() { countFrameListeners(listensForEnterFrame() ? 1 : -1); }

float DisplayObject::width() const { return getBounds(parent_).width; }
float DisplayObject::height() const { return getBounds(parent_).height; }

void DisplayObject::setWidth(float w) {
    // Measures at scale 1 first, so the new scale does not build on the old one. Unrotated content
    // 50 wide in the parent, set to 100, gets scale 2; content of zero width stays at scale 1.
    scaleX_ = 1.f;
    float actual = width();
    if (actual != 0.f) scaleX_ = w / actual;
}

void DisplayObject::setHeight(float h) {
    scaleY_ = 1.f;
    float actual = height();
    if (actual != 0.f) scaleY_ = h / actual;
}

DisplayObject* DisplayObject::base() {
    DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Stage* DisplayObject::stage() { return dynamic_cast<Stage*>(base()); }

Matrix DisplayObject::transformationMatrix() const {
    Matrix m;
    if (skewX_ == 0 && skewY_ == 0 && rotation_ == 0) {
        m = {scaleX_, 0, 0, scaleY_, 0, 0};
    } else {
        m.a = scaleX_ * std::cos(rotation_ + skewY_);
        m.b = scaleX_ * std::sin(rotation_ + skewY_);
        m.c = -scaleY_ * std::sin(rotation_ + skewX_);
        m.d = scaleY_ * std::cos(rotation_ + skewX_);
    }
    // Chosen so that the pivot lands on (x, y): with scaleX 2, pivotX 10 and x 100, tx is 80, and
    // 2 * 10 + 80 = 100.
    m.tx = x_ - (m.a * pivotX_ + m.c * pivotY_);
    m.ty = y_ - (m.b * pivotX_ + m.d * pivotY_);
    return m;
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    // This space up to the topmost ancestor, then down into the target space.
    Matrix up;
    bool targetIsAncestor = false;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (o == targetSpace) {
            targetIsAncestor = true;
            break;
        }
        // The parent's matrix goes on the left, so the innermost transform is applied first. With
        // a null target the loop also takes in the topmost object's own transform.
        up = o->transformationMatrix() * up;
    }
    if (!targetSpace || targetIsAncestor) return up;
    Matrix targetUp;
    for (const DisplayObject* o = targetSpace; o; o = o->parent_) targetUp = o->transformationMatrix() * targetUp;
    // Both matrices lead to the top of their trees, so going up one and back down the other
    // converts between any two branches.
    return targetUp.inverted() * up;
}

Rectangle DisplayObject::boundsUnder(const Matrix& m) const {
    Rectangle r = localBounds();
    // Rotation can turn any corner into an extreme one, so all four are mapped and the upright box
    // around them is returned.
    Point p[4] = {m.map(r.x, r.y), m.map(r.right(), r.y), m.map(r.x, r.bottom()), m.map(r.right(), r.bottom())};
    float l = p[0].x, t = p[0].y, rt = p[0].x, b = p[0].y;
    for (auto& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rt = std::max(rt, q.x);
        b = std::max(b, q.y);
    }
    return {l, t, rt - l, b - t};
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    return boundsUnder(getTransformationMatrix(targetSpace));
}

Point DisplayObject::localToGlobal(const Point& local) const { return getTransformationMatrix(nullptr).map(local); }

Point DisplayObject::globalToLocal(const Point& global) const {
    return getTransformationMatrix(nullptr).inverted().map(global);
}

DisplayObject* DisplayObject::hitTest(const Point& local) {
    if (!visible_ || !touchable_) return nullptr;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

bool DisplayObject::isSelfOrAncestorOf(const DisplayObject* other) const {
    for (const DisplayObject* o = other; o; o = o->parent_) {
        if (o == this) return true;
    }
    return false;
}

void DisplayObject::removeFromParent(bool dispose) {
    // The parameter hides the method of the same name, hence the explicit this-> below.
    if (parent_) parent_->removeChild(this, dispose);
    else if (dispose) this->dispose();
}

// Does not detach the object from its parent; removeFromParent(true) does both.
void DisplayObject::dispose() {
    disposed_ = true;
    removeEventListeners();
    filter_.reset();
}

bool DisplayObject::dispatchEvent(runtime::Event& event) {
    if (!event.bubbles()) return EventDispatcher::dispatchEvent(event);
    // The path is fixed, nearest parent first, before a listener runs, so changes to the tree do
    // not alter who gets this event.
    std::vector<EventDispatcher*> chain;
    for (DisplayObject* o = parent_; o; o = o->parent_) chain.push_back(o);
    // Keep the tree alive while listeners run: they may remove and drop objects.
    std::vector<std::shared_ptr<DisplayObject>> keep;
    for (DisplayObject* o = this; o; o = o->parent_) {
        // lock() gives null for an object no shared_ptr owns, where shared_from_this() would
        // throw.
        auto sp = o->weak_from_this().lock();
        if (sp) keep.push_back(std::move(sp));
    }
    return dispatchAlong(*this, chain, event);
}

void DisplayObject::dispatchEventWith(const std::string& type, bool bubbles) {
    runtime::Event e(type, bubbles);
    dispatchEvent(e);
}

// An unknown name returns false and leaves v untouched. Rotation reads back wrapped: after setting
// 4 it is about -2.28.
bool DisplayObject::getTweenProperty(const std::string& n, double& v) const {
    if (n == "x") v = x_;
    else if (n == "y") v = y_;
    else if (n == "pivotX") v = pivotX_;
    else if (n == "pivotY") v = pivotY_;
    else if (n == "scaleX") v = scaleX_;
    else if (n == "scaleY") v = scaleY_;
    else if (n == "rotation") v = rotation_;
    else if (n == "skewX") v = skewX_;
    else if (n == "skewY") v = skewY_;
    else if (n == "alpha") v = alpha_;
    else if (n == "width") v = width();
    else if (n == "height") v = height();
    else return false;
    return true;
}

// Rotation, alpha, width and height go through their setters, so tweened values are wrapped,
// clamped or turned into a scale as usual.
bool DisplayObject::setTweenProperty(const std::string& n, double value) {
    float v = float(value);
    if (n == "x") x_ = v;
    else if (n == "y") y_ = v;
    else if (n == "pivotX") pivotX_ = v;
    else if (n == "pivotY") pivotY_ = v;
    else if (n == "scaleX") scaleX_ = v;
    else if (n == "scaleY") scaleY_ = v;
    else if (n == "rotation") setRotation(v);
    else if (n == "skewX") skewX_ = v;
    else if (n == "skewY") skewY_ = v;
    else if (n == "alpha") setAlpha(v);
    else if (n == "width") setWidth(v);
    else if (n == "height") setHeight(v);
    else return false;
    return true;
}

void DisplayObject::render(Painter& painter, const Matrix& parentMatrix, float parentAlpha) {
    // Skips the object's whole branch, since a container draws its children from draw().
    if (!visible_ || !(alpha_ > 0.f) || scaleX_ == 0.f || scaleY_ == 0.f) return;
    Matrix m = parentMatrix * transformationMatrix();
    // Alpha multiplies down the tree: 0.5 inside 0.5 draws at 0.25.
    float a = parentAlpha * alpha_;
    if (filter_) painter.drawFiltered(*this, m, a);
    else draw(painter, m, a);
}

}  // namespace platform::gpu2d
