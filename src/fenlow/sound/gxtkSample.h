#pragma once

#include <memory>

namespace platform::audio {
class Sound;
}

namespace fenlow::sound {

// One loaded sound, made once per registered name and kept as long as the
// bank that holds it.
class gxtkSample {
public:
    explicit gxtkSample(std::shared_ptr<platform::audio::Sound> s) : sound(std::move(s)) {}

    std::shared_ptr<platform::audio::Sound> sound;
};

}  // namespace fenlow::sound
