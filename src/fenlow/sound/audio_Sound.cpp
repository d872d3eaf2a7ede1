/*
 * Starts the sound's sample on a channel asked of its SoundLib, held by plain pointer, which must
 * outlive the sound.
 */
#include "fenlow/sound/audio_Sound.h"

#include "fenlow/sound/SoundLib.h"

namespace fenlow::sound {

audio_Sound::audio_Sound(std::string n, std::shared_ptr<gxtkSample> s, SoundLib& lib)
    : name(std::move(n)), sample(std::move(s)), soundLib(&lib) {}

int32_t audio_Sound::play(const std::string& callerName) {
    return soundLib->PlaySample(sample, soundLib->getChannel(), 0, callerName);
}

}  // namespace fenlow::sound
