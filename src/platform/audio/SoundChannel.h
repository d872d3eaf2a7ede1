#pragma once

#include <memory>

#include "platform/audio/SoundBuffer.h"
#include "platform/runtime/EventDispatcher.h"

namespace platform::runtime {
class Clock;
class MainLoop;
}

namespace platform::audio {

class AudioOutput;

// The handle of one pass of a sound. Reports its position in milliseconds,
// can be stopped, takes a new volume and pan while it plays, and raises
// "soundComplete" on the main loop when it reaches the end of the sound
// (never after stop()).
class SoundChannel : public runtime::EventDispatcher, public std::enable_shared_from_this<SoundChannel> {
public:
    static constexpr const char* kSoundComplete = "soundComplete";

    double position() const;  // ms from the start of the sound
    void stop();
    // volume 0 (silent) to 1 (full); pan -1 (left) to 1 (right).
    void setTransform(double volume, double pan);
    double volume() const;
    double pan() const;
    bool playing() const;  // neither stopped nor at the end
    double lengthMs() const { return buffer_ ? buffer_->lengthMs() : 0.0; }

private:
    friend class AudioOutput;
    struct Token {};

public:
    SoundChannel(Token, AudioOutput& output, std::shared_ptr<const SoundBuffer> buffer);

private:
    AudioOutput& output_;
    std::shared_ptr<const SoundBuffer> buffer_;
    runtime::MainLoop* loop_ = nullptr;  // where the completion is raised
    // Virtual output: the clock and the clock time of position 0.
    runtime::Clock* clock_ = nullptr;
    double originSeconds_ = 0;
    // Device output: the next frame to play (written by the device thread).
    size_t frame_ = 0;
    double startMs_ = 0;
    double frozenMs_ = 0;  // position once stopped or ended
    double volume_ = 1, pan_ = 0;
    bool stopped_ = false, ended_ = false;
};

}  // namespace platform::audio
