#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/tween/Animatable.h"
#include "platform/tween/Transitions.h"
#include "platform/tween/Tweenable.h"

namespace platform::tween {

// Animates numeric properties of one target from the values they have when
// the tween starts (after its delay) to the given end values. The tween
// keeps its target alive until it completes or is killed. The last update
// sets exactly the end values.
class Tween : public Animatable {
public:
    using Callback = std::function<void()>;

    // `time` in seconds; the ease by name (see Transitions) or as a function.
    Tween(std::shared_ptr<Tweenable> target, double time,
          const std::string& transition = Transitions::kLinear);
    Tween(std::shared_ptr<Tweenable> target, double time, Transition transition);

    // Throws std::invalid_argument naming the property when the target has
    // no numeric property of that name. A second call for a property
    // replaces its end value.
    void animate(const std::string& property, double endValue);
    void moveTo(double x, double y);
    void scaleTo(double scale);  // scaleX and scaleY
    void fadeTo(double alpha);

    // Stops animating a property; false when it was not animated.
    bool removeProperty(const std::string& property);
    bool animates(const std::string& property) const;
    bool hasProperties() const { return !props_.empty(); }

    // Seconds to wait before the first step.
    void setDelay(double seconds);
    double delay() const { return delay_; }
    // How many times the tween runs; 0 runs forever.
    void setRepeatCount(int count) { repeatCount_ = count < 0 ? 0 : count; }
    int repeatCount() const { return repeatCount_; }
    void setRepeatDelay(double seconds) { repeatDelay_ = seconds; }
    // Every second run goes backwards, from the end values to the start values.
    void setReverse(bool reverse) { reverse_ = reverse; }
    bool reverse() const { return reverse_; }

    // Called when the tween starts (after the delay), after every step, at the
    // end of each run that is repeated, and once at the very end.
    Callback onStart, onUpdate, onRepeat, onComplete;
    // The callbacks with arguments bound now, as they are when the call is set.
    template <class F, class... A>
    void setOnComplete(F&& f, A&&... args) { onComplete = std::bind(std::forward<F>(f), std::forward<A>(args)...); }
    template <class F, class... A>
    void setOnUpdate(F&& f, A&&... args) { onUpdate = std::bind(std::forward<F>(f), std::forward<A>(args)...); }
    template <class F, class... A>
    void setOnStart(F&& f, A&&... args) { onStart = std::bind(std::forward<F>(f), std::forward<A>(args)...); }
    template <class F, class... A>
    void setOnRepeat(F&& f, A&&... args) { onRepeat = std::bind(std::forward<F>(f), std::forward<A>(args)...); }

    void advanceTime(double seconds) override;
    bool isComplete() const override { return killed_ || complete_; }
    const Tweenable* tweenTarget() const override { return target_.get(); }
    const std::shared_ptr<Tweenable>& target() const { return target_; }

    double totalTime() const { return totalTime_; }
    // Seconds into the current run; negative while a delay runs.
    double currentTime() const { return currentTime_; }
    // Share of the current run gone, 0..1.
    double progress() const;

protected:
    void dropCallbacks() override;

private:
    struct Prop {
        std::string name;
        double start = 0, end = 0;
    };
    static constexpr int kMaxRunsPerAdvance = 10000;
    // One run's worth of the advance; returns the time left over.
    double step(double seconds);

    std::shared_ptr<Tweenable> target_;
    double totalTime_;
    Transition transition_;
    std::vector<Prop> props_;
    double delay_ = 0;
    double currentTime_ = 0;
    double repeatDelay_ = 0;
    int repeatCount_ = 1;
    int cycle_ = 0;
    bool reverse_ = false;
    bool started_ = false;
    bool complete_ = false;
};

}  // namespace platform::tween
