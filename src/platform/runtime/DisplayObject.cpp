/*
 * Holds a node's position, scale, rotation and alpha, and derives matrices, bounds and event paths
 * from them by following the parent pointers. matrix() is the base: concatenatedMatrix()
 * multiplies it up to the root and windowMatrix() adds the stage's scaling. Nothing derived is
 * cached, so a change shows at the next call. Width and height have no fields: they are measured
 * from the content and set through the scale.
 */
#include "platform/runtime/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/runtime/DisplayObjectContainer.h"
#include "platform/runtime/Stage.h"

namespace platform::runtime {

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::setRotation(float degrees) {
    // fmod of an infinity would give NaN and spoil every matrix built from it, so the old rotation
    // is kept.
    if (!std::isfinite(degrees)) return;
    // Kept in -180..180 as the runtime reports it.
    float r = std::fmod(degrees, 360.f);
    // fmod leaves a value strictly between -360 and 360, so one correction is enough: 270 becomes
    // -90 and -270 becomes 90. Both 180 and -180 stay as they are.
    if (r > 180.f) r -= 360.f;
    if (r < -180.f) r += 360.f;
    rotation_ = r;
}

void DisplayObject::setAlpha(float v) {
    // clamp would let NaN through, because its comparisons with NaN are false. Infinities end at 0
    // or 1.
    if (std::isnan(v)) return;
    alpha_ = std::clamp(v, 0.f, 1.f);
}

Stage* DisplayObject::stage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    // The root is a Stage only when it is one.
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(o));
}

Matrix DisplayObject::matrix() const { return Matrix::compose(x_, y_, scaleX_, scaleY_, rotation_); }

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    // Each parent goes on the left, so a point passes through the innermost matrix first. A child
    // at x 5 in a parent at x 10 with scale 2 has its origin at 10 + 2 * 5 = 20.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->matrix() * m;
    return m;
}

Matrix DisplayObject::windowMatrix() const {
    Matrix m = concatenatedMatrix();
    // Off the stage there is no scaling to add, and the result equals concatenatedMatrix().
    if (Stage* s = stage()) m = s->stageToWindow() * m;
    return m;
}

SDL_FPoint DisplayObject::localToGlobal(SDL_FPoint p) const {
    const Matrix m = concatenatedMatrix();
    return SDL_FPoint{m.mapX(p.x, p.y), m.mapY(p.x, p.y)};
}

SDL_FPoint DisplayObject::globalToLocal(SDL_FPoint p) const {
    const Matrix m = concatenatedMatrix().inverted();
    return SDL_FPoint{m.mapX(p.x, p.y), m.mapY(p.x, p.y)};
}

bool DisplayObject::boundsThrough(const Matrix& m, SDL_FRect& out) const {
    SDL_FRect local;
    if (!contentBounds(local)) return false;
    // All four corners are mapped because rotation can make any of them the outermost. A 10 by 10
    // square turned by 45 degrees gets an upright box about 14.1 wide.
    const float xs[4] = {local.x, local.x + local.w, local.x + local.w, local.x};
    const float ys[4] = {local.y, local.y, local.y + local.h, local.y + local.h};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        const float px = m.mapX(xs[i], ys[i]), py = m.mapY(xs[i], ys[i]);
        x0 = std::min(x0, px);
        y0 = std::min(y0, py);
        x1 = std::max(x1, px);
        y1 = std::max(y1, py);
    }
    out = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

SDL_FRect DisplayObject::getBounds(const DisplayObject* space) const {
    Matrix m = windowMatrix();
    // Both sides go by way of window pixels, so the stage scaling they share cancels out.
    if (space) m = space->windowMatrix().inverted() * m;
    SDL_FRect r;
    if (boundsThrough(m, r)) return r;
    // With nothing to measure, the local origin (0, 0) maps to the translation part.
    return SDL_FRect{m.tx, m.ty, 0, 0};
}

float DisplayObject::width() const {
    SDL_FRect r;
    return boundsThrough(matrix(), r) ? r.w : 0.f;
}

float DisplayObject::height() const {
    SDL_FRect r;
    return boundsThrough(matrix(), r) ? r.h : 0.f;
}

// Measures through the identity matrix, so the present scale and rotation do not count: content 50
// wide set to 100 gets scaleX 2 whatever it was before. Empty content has nothing to stretch and
// keeps its scale.
void DisplayObject::setWidth(float w) {
    SDL_FRect r;
    if (!std::isfinite(w) || !boundsThrough(Matrix{}, r) || r.w <= 0) return;
    scaleX_ = w / r.w;
}

void DisplayObject::setHeight(float h) {
    SDL_FRect r;
    if (!std::isfinite(h) || !boundsThrough(Matrix{}, r) || r.h <= 0) return;
    scaleY_ = h / r.h;
}

bool DisplayObject::dispatchEvent(Event& event) {
    // The path is fixed before any listener runs, and kept alive while they do.
    std::vector<std::shared_ptr<DisplayObject>> keep;
    std::vector<EventDispatcher*> chain;
    // lock() gives null for an object that no shared_ptr owns, where shared_from_this() would
    // throw. Such an object still gets its event but is not kept alive.
    if (auto self = weak_from_this().lock()) keep.push_back(std::move(self));
    for (DisplayObject* p = parent_; p; p = p->parent_) {
        if (auto sp = p->weak_from_this().lock()) keep.push_back(std::move(sp));
        // Runs from the nearest parent to the root; the target itself is passed separately.
        chain.push_back(p);
    }
    return dispatchAlong(*this, chain, event);
}

Value DisplayObject::dumpNode() const {
    Value node = Value::object();
    node["type"] = typeName();
    node["name"] = name_;
    node["visible"] = visible_;
    node["touchable"] = isInteractive() && mouseEnabled_;
    node["alpha"] = double(alpha_);
    const SDL_FRect b = getBounds(nullptr);
    node["bounds"] = Value(ValueArray{Value(double(b.x)), Value(double(b.y)), Value(double(b.w)), Value(double(b.h))});
    std::string text;
    // The key is present only for objects that show text.
    if (shownText(text)) node["text"] = text;
    return node;
}

// An unknown name returns false and leaves v untouched.
bool DisplayObject::getTweenProperty(const std::string& n, double& v) const {
    if (n == "x") v = x_;
    else if (n == "y") v = y_;
    else if (n == "scaleX") v = scaleX_;
    else if (n == "scaleY") v = scaleY_;
    else if (n == "rotation") v = rotation_;
    else if (n == "alpha") v = alpha_;
    else return false;
    return true;
}

bool DisplayObject::setTweenProperty(const std::string& n, double value) {
    const float v = float(value);
    // Rotation and alpha go through their setters, so a tween that overshoots is wrapped or
    // clamped. The others are stored directly, as their setters do.
    if (n == "x") x_ = v;
    else if (n == "y") y_ = v;
    else if (n == "scaleX") scaleX_ = v;
    else if (n == "scaleY") scaleY_ = v;
    else if (n == "rotation") setRotation(v);
    else if (n == "alpha") setAlpha(v);
    else return false;
    return true;
}

}  // namespace platform::runtime
