#pragma once

#include <memory>

#include "platform/gpu2d/Point.h"
#include "platform/gpu2d/TouchPhase.h"

namespace platform::gpu2d {

class DisplayObject;

// One finger (or the mouse) in canvas coordinates. The target is the
// object where the touch began.
class Touch {
public:
    Touch(int id, float globalX, float globalY, TouchPhase phase, std::weak_ptr<DisplayObject> target)
        : id_(id), globalX_(globalX), globalY_(globalY), previousGlobalX_(globalX), previousGlobalY_(globalY),
          phase_(phase), target_(std::move(target)) {}

    int id() const { return id_; }
    TouchPhase phase() const { return phase_; }
    float globalX() const { return globalX_; }
    float globalY() const { return globalY_; }
    float previousGlobalX() const { return previousGlobalX_; }
    float previousGlobalY() const { return previousGlobalY_; }
    std::shared_ptr<DisplayObject> target() const { return target_.lock(); }

    // Positions in the space of `space` (null: the canvas).
    Point getLocation(const DisplayObject* space) const;
    Point getPreviousLocation(const DisplayObject* space) const;
    Point getMovement(const DisplayObject* space) const;
    // True when the touch's target is `object` or lies inside it.
    bool isTouching(const DisplayObject* object) const;

    void setPhase(TouchPhase p) { phase_ = p; }
    void moveTo(float x, float y) {
        previousGlobalX_ = globalX_, previousGlobalY_ = globalY_;
        globalX_ = x, globalY_ = y;
    }

private:
    int id_;
    float globalX_, globalY_, previousGlobalX_, previousGlobalY_;
    TouchPhase phase_;
    std::weak_ptr<DisplayObject> target_;
};

}  // namespace platform::gpu2d
