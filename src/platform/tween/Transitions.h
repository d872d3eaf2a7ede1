#pragma once

#include <string>
#include <vector>

namespace platform::tween {

// An ease: maps the share of time gone (0..1) to the share of the change.
using Transition = double (*)(double);

// The eases by name: "linear", and for each family Quad, Cubic, Quart,
// Quint, Expo, Sine, Back, Elastic and Bounce the names
// "easeIn<Family>", "easeOut<Family>" and "easeInOut<Family>".
class Transitions {
public:
    static constexpr const char* kLinear = "linear";
    // The ease used when a caller names none in particular.
    static constexpr const char* kDefault = "easeOutQuad";

    // Throws std::invalid_argument naming `name` when there is no such ease.
    static Transition get(const std::string& name);
    static bool has(const std::string& name);
    static std::vector<std::string> names();
};

}  // namespace platform::tween
