/*
 * Moves a follower along a cubic Bezier curve. The curve is first turned into a list of sample
 * points; a tween then runs an index over that list, and each update puts the follower on the
 * sample it reaches. When the run ends, a delayed call asks the level to remove the item. The
 * points have to be in place before start, which reads their number once as the tween's target.
 */
#include "title/modes/BezierPath.h"

#include <cmath>

#include "fenlow/Global.h"
#include "platform/tween/DelayedCall.h"
#include "platform/tween/Juggler.h"
#include "platform/tween/Transitions.h"
#include "platform/tween/Tween.h"
#include "title/level/GameScreen.h"
#include "title/modes/HOClass.h"

namespace title {

namespace {
constexpr const char* kPositionCount = "positionCount";
constexpr const char* kDefaultEase = "easeOutQuint";
}  // namespace

BezierPath::BezierPath() { setTouchable(false); }

BezierPath::~BezierPath() = default;

// Uses the first four points only; with fewer it returns the last one, or the origin for an empty
// list. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
platform::gpu2d::Point BezierPath::bezier(const std::vector<platform::gpu2d::Point>& p, double t) {
    if (p.size() < 4) return p.empty() ? platform::gpu2d::Point{} : p.back();
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {float(a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x),
            float(a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y)};
}

void BezierPath::sample(const std::vector<platform::gpu2d::Point>& points) {
    // t is accumulated by repeated addition, as the curve's sample count
    // depends on it: the sum ends just below 1 and takes one more sample.
    for (double t = 0; t < 1; t += kStep) _plotPoints.push_back(bezier(points, t));
}

void BezierPath::init(const std::vector<platform::gpu2d::Point>& points) {
    _points = points;
    _plotPoints.clear();
    sample(_points);
}

// Appends to the samples already there, so curves can be chained, while _points keeps just the
// latest set.
void BezierPath::addPoints(const std::vector<platform::gpu2d::Point>& points) {
    _points = points;
    sample(_points);
}

// Without a juggler it returns before kill, leaving everything as it was. The object must be owned
// by a shared_ptr, as shared_from_this needs one.
void BezierPath::start(double time, int32_t targetID, int32_t UIIdx, const std::string& easeName) {
    platform::tween::Juggler* juggler = HOClass::juggler();
    if (!juggler) return;
    kill();
    ease = easeName.empty() ? kDefaultEase : easeName;
    // An unknown name plays the default transition, though ease keeps the name that was asked for.
    const std::string transition = platform::tween::Transitions::has(ease) ? ease : kDefaultEase;
    positionCount = 0;
    tween_ = juggler->tween(shared_from_this(), time, transition);
    // The target is one past the last index: with 50 samples the index runs from 0 to 50, and draw
    // ignores 50.
    tween_->animate(kPositionCount, double(_plotPoints.size()));
    if (delay) tween_->setDelay(*delay);
    tween_->onUpdate = [this] { draw(); };
    tween_->onComplete = [this, targetID, UIIdx] { onRunComplete(targetID, UIIdx); };
}

void BezierPath::draw() {
    // Rounds down to a whole sample, so 7.8 shows sample 7.
    positionCount = std::floor(positionCount);
    if (positionCount < double(_plotPoints.size())) dragFollower(size_t(positionCount));
}

void BezierPath::dragFollower(size_t sample) {
    if (!follower_ || sample >= _plotPoints.size()) return;
    follower_->setX(_plotPoints[sample].x);
    follower_->setY(_plotPoints[sample].y);
}

void BezierPath::onRunComplete(int32_t targetID, int32_t UIIdx) {
    tween_.reset();
    platform::tween::Juggler* juggler = HOClass::juggler();
    if (!juggler) return;
    // Captures the two ids and not this, and looks the level up when it fires.
    removal_ = juggler->delayCall(
        [targetID, UIIdx] {
            // The player may have left the level while the item flew.
            fenlow::Global& global = fenlow::Global::getInstance();
            GameScreen* screen = global.gameScreen.get();
            if (!screen || !screen->ready || !screen->_HOClass) return;
            screen->_HOClass->removeItem(targetID, UIIdx);
        },
        kRemovalDelay);
}

// Also cancels a pending removal, so a new start within the delay drops the removal of the
// previous run.
void BezierPath::kill() {
    if (platform::tween::Juggler* juggler = HOClass::juggler()) juggler->killTweensOf(this);
    if (tween_) tween_->kill();
    tween_.reset();
    if (removal_) removal_->kill();
    removal_.reset();
}

bool BezierPath::getTweenProperty(const std::string& name, double& value) const {
    if (name == kPositionCount) {
        value = positionCount;
        return true;
    }
    return Sprite::getTweenProperty(name, value);
}

// Lets the tween write the index by name; other names go on to Sprite.
bool BezierPath::setTweenProperty(const std::string& name, double value) {
    if (name == kPositionCount) {
        positionCount = value;
        return true;
    }
    return Sprite::setTweenProperty(name, value);
}

void BezierPath::dispose() {
    // Comes first so that no update runs once the follower is released.
    kill();
    follower_.reset();
    Sprite::dispose();
}

}  // namespace title
