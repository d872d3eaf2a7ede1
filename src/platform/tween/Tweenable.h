#pragma once

#include <string>

namespace platform::tween {

// An object whose numeric properties a Tween can animate by name
// ("x", "y", "scaleX", "scaleY", "rotation", "alpha", "pivotX", "pivotY",
// or anything of its own such as a curve position).
class Tweenable {
public:
    virtual ~Tweenable() = default;
    // False when the object has no numeric property of that name.
    virtual bool getTweenProperty(const std::string& name, double& value) const = 0;
    virtual bool setTweenProperty(const std::string& name, double value) = 0;
};

}  // namespace platform::tween
