/*
 * Reports and changes the state of one playing pass. That state is guarded by the output's mutex,
 * not one per channel, because the device thread shares it. Once stopped or ended, the position
 * comes from frozenMs_ and no longer moves.
 */
#include "platform/audio/SoundChannel.h"

#include <algorithm>

#include "platform/audio/AudioOutput.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"

namespace platform::audio {

SoundChannel::SoundChannel(Token, AudioOutput& output, std::shared_ptr<const SoundBuffer> buffer)
    : output_(output), buffer_(std::move(buffer)) {}

double SoundChannel::position() const {
    std::lock_guard<std::mutex> lock(output_.mutex_);
    if (stopped_ || ended_) return frozenMs_;
    const double len = lengthMs();
    if (output_.mode() == AudioOutput::Mode::Virtual) {
        // The loop (and its clock) may be gone already, at the process's exit.
        if (!clock_ || runtime::MainLoop::current() != loop_) return startMs_;
        // With an origin of 10 s and a clock at 12.5 s this gives 2500 ms, cut to 2000 for a sound
        // that long.
        return std::clamp((clock_->now() - originSeconds_) * 1000.0, 0.0, len);
    }
    return buffer_ ? std::min(len, double(frame_) * 1000.0 / buffer_->frequency) : 0.0;
}

void SoundChannel::stop() {
    // Read before locking, since position() takes the same non-recursive mutex; the channel may
    // end in between, hence the second check under the lock.
    const double pos = position();
    {
        std::lock_guard<std::mutex> lock(output_.mutex_);
        if (stopped_ || ended_) return;
        stopped_ = true;
        frozenMs_ = pos;
    }
    output_.finish(this);
}

void SoundChannel::setTransform(double volume, double pan) {
    std::lock_guard<std::mutex> lock(output_.mutex_);
    volume_ = std::clamp(volume, 0.0, 1.0);
    pan_ = std::clamp(pan, -1.0, 1.0);
}

double SoundChannel::volume() const {
    std::lock_guard<std::mutex> lock(output_.mutex_);
    return volume_;
}

double SoundChannel::pan() const {
    std::lock_guard<std::mutex> lock(output_.mutex_);
    return pan_;
}

bool SoundChannel::playing() const {
    std::lock_guard<std::mutex> lock(output_.mutex_);
    return !stopped_ && !ended_;
}

}  // namespace platform::audio
