#pragma once

namespace platform::tween {

class Tweenable;

// Something a Juggler advances: a Tween or a DelayedCall.
class Animatable {
public:
    virtual ~Animatable() = default;

    // Moves the object on by `seconds` of its juggler's time.
    virtual void advanceTime(double seconds) = 0;
    // Done (ran out or was killed); the juggler drops it after the advance.
    virtual bool isComplete() const { return killed_; }
    // The object whose properties it animates; null for delayed calls.
    virtual const Tweenable* tweenTarget() const { return nullptr; }

    // A paused object stays in its juggler and keeps its place in time.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // Stops for good and drops the callbacks (and what they captured);
    // nothing of it runs any more.
    void kill() {
        killed_ = true;
        dropCallbacks();
    }
    bool isKilled() const { return killed_; }

protected:
    virtual void dropCallbacks() {}

    bool paused_ = false;
    bool killed_ = false;
};

}  // namespace platform::tween
