#pragma once

#include <memory>
#include <string>

#include "fenlow/sound/StringMap.h"

namespace platform::audio {
class Sound;
}

namespace fenlow::sound {

class SoundLib;

// The named sounds of a title. Names are case-insensitive (kept upper-cased)
// and the first sound registered under a name keeps it.
class SoundBank : public StringMap {
public:
    explicit SoundBank(SoundLib& lib) : lib_(&lib) {}

    void Load(const std::string& name, std::shared_ptr<platform::audio::Sound> sound);
    // The sound of the name in any mix of case, or none.
    std::shared_ptr<audio_Sound> Find(const std::string& name) const;

    // The bank's key of a name: ASCII letters upper-cased.
    static std::string keyOf(const std::string& name);

private:
    SoundLib* lib_;
};

}  // namespace fenlow::sound
