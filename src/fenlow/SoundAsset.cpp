/*
 * Passes a title's sound requests on to a bank of named sounds and a channel library, both set up
 * by firstInit; until that call a request is dropped silently. A name is first looked up in the
 * bank; music then goes to the library's music channel, while an effect is started by the found
 * sound itself.
 */
#include "fenlow/SoundAsset.h"

#include "fenlow/sound/SoundBank.h"
#include "fenlow/sound/SoundLib.h"
#include "fenlow/sound/audio_Sound.h"
#include "platform/audio/Sound.h"

namespace fenlow {

SoundAsset::SoundAsset() = default;

SoundAsset::~SoundAsset() {
    // The channels listen on platform handles: let go of them before the
    // module's code can go away.
    _soundBank.reset();
    // The library is shared and not owned here, so it is emptied rather than destroyed.
    if (_soundLib) sound::SoundLib::releaseInstance();
}

void SoundAsset::firstInit() {
    if (_soundBank) return;
    _soundLib = &sound::SoundLib::getInstance();
    _soundBank = std::make_shared<sound::SoundBank>(*_soundLib);
}

void SoundAsset::addSound(const std::string& name, std::shared_ptr<platform::audio::Sound> sound) {
    if (_soundBank) _soundBank->Load(name, std::move(sound));
}

void SoundAsset::playMusic(const std::string& name) {
    if (!_soundBank || !_soundLib) return;
    // Any non-zero loop value makes the library repeat the tune without end.
    if (auto found = _soundBank->Find(name)) _soundLib->PlayMusic(found, 1);
}

void SoundAsset::playSFX(const std::string& name) {
    if (!_soundBank) return;
    if (auto found = _soundBank->Find(name)) found->play(name);
}

void SoundAsset::PauseMusic() {
    if (_soundLib) _soundLib->PauseMusic();
}

void SoundAsset::ResumeMusic() {
    if (_soundLib) _soundLib->ResumeMusic();
}

void SoundAsset::PauseSFX() {
    if (!_soundLib) return;
    for (int32_t c = 0; c < sound::SoundLib::kEffectChannels; ++c) _soundLib->PauseChannel(c);
}

void SoundAsset::SetMusicVolume(double volume) {
    if (_soundLib) _soundLib->SetMusicVolume(volume);
}

void SoundAsset::SetSFXVolume(double volume) {
    if (!_soundLib) return;
    // Idle channels are set too, so effects started later use the new volume.
    for (int32_t c = 0; c < sound::SoundLib::kEffectChannels; ++c) _soundLib->SetVolume(c, volume);
}

}  // namespace fenlow
