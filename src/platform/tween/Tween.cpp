/*
 * Moves numeric properties of a target along an ease as time is fed in. Properties are registered
 * with animate(); advanceTime() then hands the elapsed seconds to step(), which plays at most one
 * run and returns what is left for the next. One clock, currentTime_, covers both waiting and
 * running: it is negative during a delay and climbs to totalTime_. Start values are read once,
 * when the first delay is over, and stay the same for all repeats.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <stdexcept>

namespace platform::tween {

Tween::Tween(std::shared_ptr<Tweenable> target, double time, const std::string& transition)
    : Tween(std::move(target), time, Transitions::get(transition)) {}

Tween::Tween(std::shared_ptr<Tweenable> target, double time, Transition transition)
    : target_(std::move(target)),
      totalTime_(std::max(0.0, time)),
      transition_(transition ? transition : Transitions::get(Transitions::kLinear)) {
    // The parameter has been moved from by now, so the check must look at the member.
    if (!target_) throw std::invalid_argument("Tween: no target");
}

// The value read here proves that the property exists and serves as a provisional start. step()
// reads it again when the tween starts; a property added later keeps the value read here.
void Tween::animate(const std::string& property, double endValue) {
    double now = 0;
    if (!target_->getTweenProperty(property, now))
        throw std::invalid_argument("Tween: the target has no numeric property \"" + property + "\"");
    for (auto& p : props_) {
        if (p.name == property) {
            p.end = endValue;
            return;
        }
    }
    props_.push_back({property, now, endValue});
}

void Tween::moveTo(double x, double y) {
    animate("x", x);
    animate("y", y);
}

void Tween::scaleTo(double scale) {
    animate("scaleX", scale);
    animate("scaleY", scale);
}

void Tween::fadeTo(double alpha) { animate("alpha", alpha); }

bool Tween::removeProperty(const std::string& property) {
    auto it = std::find_if(props_.begin(), props_.end(), [&](const Prop& p) { return p.name == property; });
    if (it == props_.end()) return false;
    props_.erase(it);
    return true;
}

bool Tween::animates(const std::string& property) const {
    return std::any_of(props_.begin(), props_.end(), [&](const Prop& p) { return p.name == property; });
}

void Tween::setDelay(double seconds) {
    seconds = std::max(0.0, seconds);
    // Replaces the old delay instead of adding to it, and keeps time already waited: from 0, a
    // delay of 2 gives -2, and changing it to 0.5 gives -2 + 2 - 0.5 = -0.5.
    if (!started_) currentTime_ = currentTime_ + delay_ - seconds;
    delay_ = seconds;
}

double Tween::progress() const {
    // A tween of no length has no share to divide out, so it jumps from 0 to 1.
    if (totalTime_ <= 0) return complete_ || started_ ? 1.0 : 0.0;
    return std::clamp(currentTime_ / totalTime_, 0.0, 1.0);
}

void Tween::dropCallbacks() {
    onStart = nullptr;
    onUpdate = nullptr;
    onRepeat = nullptr;
    onComplete = nullptr;
}

void Tween::advanceTime(double seconds) {
    // Time left over at the end of a run goes into the next one; a run of no
    // length takes one step per advance so that an endless one cannot spin.
    for (int runs = 0; seconds > 0 && runs < kMaxRunsPerAdvance; ++runs) {
        // With a length of 1, endless repeats and no repeat delay, an advance of 2.5 leaves 1.5,
        // then 0.5, then 0.
        seconds = step(seconds);
        if (totalTime_ + repeatDelay_ <= 0) break;
    }
}

double Tween::step(double seconds) {
    if (isComplete() || paused_ || seconds <= 0) return 0;

    const double previous = currentTime_;
    // Includes any delay still to run, because currentTime_ is negative then.
    const double rest = totalTime_ - currentTime_;
    const double carry = seconds > rest ? seconds - rest : 0.0;
    currentTime_ = std::min(totalTime_, currentTime_ + seconds);
    // A tween of no length passes at exactly 0, while others need some time beyond the delay.
    if (currentTime_ < 0 || (currentTime_ == 0 && totalTime_ > 0)) return 0;  // still waiting

    if (!started_) {
        started_ = true;
        // The target may have changed during the delay, so the animation sets off from its present
        // values.
        for (auto& p : props_) target_->getTweenProperty(p.name, p.start);
        if (onStart) {
            // Runs a copy, so a callback that reassigns onStart does not destroy the function
            // being executed.
            auto cb = onStart;
            cb();
            if (killed_) return 0;
        }
    }

    const bool atEnd = currentTime_ >= totalTime_;
    // Taking 1 at the end also avoids 0 / 0 for a tween of no length.
    const double ratio = atEnd ? 1.0 : currentTime_ / totalTime_;
    const bool backwards = reverse_ && (cycle_ % 2 == 1);
    const double eased = transition_(backwards ? 1.0 - ratio : ratio);
    for (auto& p : props_) {
        double v;
        if (atEnd)
            v = backwards ? p.start : p.end;  // exact, no rounding of start + change
        else
            v = p.start + (p.end - p.start) * eased;
        target_->setTweenProperty(p.name, v);
    }
    if (onUpdate) {
        auto cb = onUpdate;
        cb();
        if (killed_) return 0;
    }

    if (atEnd && (previous < totalTime_ || totalTime_ <= 0)) {
        // A count of 3 falls to 2 and then 1 after the first two runs; the third run completes.
        if (repeatCount_ == 0 || repeatCount_ > 1) {
            if (repeatCount_ > 1) --repeatCount_;
            currentTime_ = -repeatDelay_;
            ++cycle_;
            if (onRepeat) {
                auto cb = onRepeat;
                cb();
                if (killed_) return 0;
            }
        } else {
            // The state is final and the other callbacks are released before onComplete runs, so
            // it sees a completed tween. Moving it out first keeps dropCallbacks() from clearing
            // it.
            complete_ = true;
            auto cb = std::move(onComplete);
            dropCallbacks();
            if (cb) cb();
            return 0;
        }
    }
    return carry;
}

}  // namespace platform::tween
