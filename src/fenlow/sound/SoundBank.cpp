/*
 * Wraps loaded sounds as playable entries and stores and finds them by one key rule, so that the
 * case of a name does not matter.
 */
#include "fenlow/sound/SoundBank.h"

#include "fenlow/sound/audio_Sound.h"
#include "fenlow/sound/gxtkSample.h"

namespace fenlow::sound {

std::string SoundBank::keyOf(const std::string& name) {
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
}

void SoundBank::Load(const std::string& name, std::shared_ptr<platform::audio::Sound> sound) {
    const std::string key = keyOf(name);
    // Checked before anything is built: "Click" after "CLICK" has the same key, and the new sound
    // is dropped.
    if (Contains(key)) return;
    Set(key, std::make_shared<audio_Sound>(key, std::make_shared<gxtkSample>(std::move(sound)), *lib_));
}

std::shared_ptr<audio_Sound> SoundBank::Find(const std::string& name) const { return Get(keyOf(name)); }

}  // namespace fenlow::sound
