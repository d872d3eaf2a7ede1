/*
 * Supplies the ease curves for tweens and finds them by name. Quad through Back are written as
 * in-eases, Elastic and Bounce as out-eases, and the other directions are derived from those by
 * mirroring and joining halves. Lookups go through one table that is built on first use and not
 * changed afterwards, so get(), has() and names() agree. A caller receives a plain function
 * pointer without state, which stays valid for the whole run.
 */
#include "platform/tween/Transitions.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace platform::tween {

namespace {

constexpr double kPi = 3.14159265358979323846;

double linear(double t) { return t; }

double inQuad(double t) { return t * t; }
double inCubic(double t) { return t * t * t; }
double inQuart(double t) { return t * t * t * t; }
double inQuint(double t) { return t * t * t * t * t; }
// The power alone gives about 0.001 at t = 0, so the start is pinned to 0.
double inExpo(double t) { return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0)); }
// cos(pi / 2) is not exactly 0 in floating point; the test makes the end exactly 1.
double inSine(double t) { return t >= 1.0 ? 1.0 : 1.0 - std::cos(t * kPi / 2.0); }
// Dips below 0 before rising: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088. Results are
// therefore not confined to 0..1.
double inBack(double t) {
    constexpr double s = 1.70158;
    return t * t * ((s + 1.0) * t - s);
}
// Four parabola pieces that meet at 1. At t = 1 / 2.75 the first gives 1, and the second gives
// 0.25 + 0.75, also 1.
double outBounce(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
double outElastic(double t) {
    if (t <= 0.0) return 0.0;
    // The formula would end near 1.0005, so the end is pinned.
    if (t >= 1.0) return 1.0;
    // Period 0.3 of the unit time, starting a quarter period late.
    return std::pow(2.0, -10.0 * t) * std::sin((t - 0.075) * (2.0 * kPi) / 0.3) + 1.0;
}

// Every out-ease mirrors its in-ease; every in-out runs the in-ease over the
// first half and the out-ease over the second.
template <Transition In>
double outOf(double t) { return 1.0 - In(1.0 - t); }
// With the quad pair, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 0.5 + 0.75 / 2 = 0.875;
// both halves meet at 0.5.
template <Transition In, Transition Out>
double inOutOf(double t) { return t < 0.5 ? In(2.0 * t) / 2.0 : 0.5 + Out(2.0 * t - 1.0) / 2.0; }

double inElastic(double t) { return 1.0 - outElastic(1.0 - t); }
double inBounce(double t) { return 1.0 - outBounce(1.0 - t); }

const std::map<std::string, Transition>& table() {
    static const std::map<std::string, Transition> t = {
        {"linear", &linear},
        {"easeInQuad", &inQuad},
        {"easeOutQuad", &outOf<inQuad>},
        {"easeInOutQuad", &inOutOf<inQuad, outOf<inQuad>>},
        {"easeInCubic", &inCubic},
        {"easeOutCubic", &outOf<inCubic>},
        {"easeInOutCubic", &inOutOf<inCubic, outOf<inCubic>>},
        {"easeInQuart", &inQuart},
        {"easeOutQuart", &outOf<inQuart>},
        {"easeInOutQuart", &inOutOf<inQuart, outOf<inQuart>>},
        {"easeInQuint", &inQuint},
        {"easeOutQuint", &outOf<inQuint>},
        {"easeInOutQuint", &inOutOf<inQuint, outOf<inQuint>>},
        {"easeInExpo", &inExpo},
        {"easeOutExpo", &outOf<inExpo>},
        {"easeInOutExpo", &inOutOf<inExpo, outOf<inExpo>>},
        {"easeInSine", &inSine},
        {"easeOutSine", &outOf<inSine>},
        {"easeInOutSine", &inOutOf<inSine, outOf<inSine>>},
        {"easeInBack", &inBack},
        {"easeOutBack", &outOf<inBack>},
        {"easeInOutBack", &inOutOf<inBack, outOf<inBack>>},
        {"easeInElastic", &inElastic},
        {"easeOutElastic", &outElastic},
        {"easeInOutElastic", &inOutOf<inElastic, outElastic>},
        {"easeInBounce", &inBounce},
        {"easeOutBounce", &outBounce},
        {"easeInOutBounce", &inOutOf<inBounce, outBounce>},
    };
    return t;
}

}  // namespace

Transition Transitions::get(const std::string& name) {
    auto it = table().find(name);
    if (it == table().end()) throw std::invalid_argument("unknown transition \"" + name + "\"");
    return it->second;
}

bool Transitions::has(const std::string& name) { return table().count(name) != 0; }

// The map is sorted, so the names come out in byte order, with "linear" last.
std::vector<std::string> Transitions::names() {
    std::vector<std::string> out;
    for (auto& [name, fn] : table()) out.push_back(name);
    return out;
}

}  // namespace platform::tween
