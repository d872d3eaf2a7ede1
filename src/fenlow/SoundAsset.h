#pragma once

#include <memory>
#include <string>

namespace platform::audio {
class Sound;
}

namespace fenlow::sound {
class SoundBank;
class SoundLib;
}  // namespace fenlow::sound

namespace fenlow {

// The one object through which a title plays sound: music on the music
// channel, effects on the 32 effect channels, their pause, the resume of the
// music and both volumes. Names are case-insensitive; a name never
// registered plays nothing. It keeps no mute state and no volume of its own.
class SoundAsset {
public:
    SoundAsset();
    virtual ~SoundAsset();

    // First call only: creates the bank and takes the channel library.
    virtual void firstInit();
    // Registers a completely loaded sound; the first sound of a name wins.
    virtual void addSound(const std::string& name, std::shared_ptr<platform::audio::Sound> sound);
    // Replaces the music (looping) from its beginning, also the same tune.
    virtual void playMusic(const std::string& name);
    // One pass on the next effect channel.
    virtual void playSFX(const std::string& name);
    virtual void PauseMusic();
    virtual void ResumeMusic();
    // Pauses the effect channels 0 to 31.
    virtual void PauseSFX();
    // 0 silent to 1 full.
    virtual void SetMusicVolume(double volume);
    virtual void SetSFXVolume(double volume);

    std::shared_ptr<sound::SoundBank> _soundBank;
    sound::SoundLib* _soundLib = nullptr;
};

}  // namespace fenlow
