#pragma once

#include <cstdint>
#include <vector>

namespace platform::audio {

// Decoded sound: 16-bit stereo frames at the output's frequency.
struct SoundBuffer {
    int frequency = 44100;
    std::vector<int16_t> samples;  // left, right, left, right, ...

    size_t frames() const { return samples.size() / 2; }
    double lengthMs() const { return frequency > 0 ? double(frames()) * 1000.0 / frequency : 0.0; }
};

}  // namespace platform::audio
