#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace fenlow::sound {

class SoundLib;
class gxtkSample;

// A playable sound of the bank, named by its upper-cased key.
class audio_Sound {
public:
    audio_Sound(std::string name, std::shared_ptr<gxtkSample> sample, SoundLib& lib);

    // One pass on the next effect channel, recorded under `name`.
    int32_t play(const std::string& name);

    std::string name;
    std::shared_ptr<gxtkSample> sample;
    SoundLib* soundLib;
};

}  // namespace fenlow::sound
