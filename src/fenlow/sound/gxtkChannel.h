#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::audio {
class SoundChannel;
}

namespace fenlow::sound {

class gxtkSample;

// The record of one playback channel; all of them live for the whole run.
class gxtkChannel {
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kPlaying = 1;
    static constexpr int32_t kPaused = 2;

    // Volume 0 (silent) to 1 (full) and pan; every pass on the channel uses it.
    struct Transform {
        double volume = 1;
        double pan = 0;
    };

    std::shared_ptr<platform::audio::SoundChannel> channel;  // the pass now assigned
    std::shared_ptr<gxtkSample> sample;                      // the sound last started
    int32_t loops = 0;                                       // non-zero: loops
    double pausepos = 0;                                     // ms, taken at the pause
    int32_t state = kIdle;
    std::string soundName;
    Transform transform;
};

}  // namespace fenlow::sound
