#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/tween/Animatable.h"
#include "platform/tween/DelayedCall.h"
#include "platform/tween/Transitions.h"
#include "platform/tween/Tween.h"

namespace platform::tween {

// Holds tweens and delayed calls and moves them on when its owner advances
// it: the owner decides which clock drives it (the engine's juggler follows
// engine frames and stands still while the engine is stopped). Objects may
// be added, removed and killed at any time, also from their own callbacks;
// one added during an advance first moves at the next advance.
class Juggler {
public:
    Juggler() = default;
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;

    // A second add of the same object changes nothing.
    void add(std::shared_ptr<Animatable> object);
    void remove(const Animatable* object);
    void remove(const std::shared_ptr<Animatable>& object) { remove(object.get()); }
    bool contains(const Animatable* object) const;

    // Makes, adds and returns a tween; set its properties before the next advance.
    std::shared_ptr<Tween> tween(std::shared_ptr<Tweenable> target, double time,
                                 const std::string& transition = Transitions::kLinear);
    // Makes, adds and returns a delayed call.
    std::shared_ptr<DelayedCall> delayCall(std::function<void()> call, double delay);

    // Kills every tween of the target (callbacks dropped). With properties,
    // only those properties stop; a tween left with none is killed.
    void killTweensOf(const Tweenable* target, const std::vector<std::string>& properties = {});
    template <class T>
    void killTweensOf(const std::shared_ptr<T>& target, const std::vector<std::string>& properties = {}) {
        killTweensOf(static_cast<const Tweenable*>(target.get()), properties);
    }
    bool containsTweens(const Tweenable* target) const;

    // Kills and drops everything.
    void purge();

    void advanceTime(double seconds);
    // Seconds this juggler has been advanced in all.
    double elapsedTime() const { return elapsed_; }
    // Objects still running (not complete, not killed).
    size_t count() const;

private:
    std::vector<std::shared_ptr<Animatable>> objects_;
    std::vector<std::shared_ptr<Animatable>> added_;  // during an advance
    double elapsed_ = 0;
    bool advancing_ = false;
};

}  // namespace platform::tween
