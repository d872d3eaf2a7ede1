/*
 * Plays samples on a fixed set of channels, each with its own sample, state, volume and platform
 * handle. Calls name a channel by number, and a number out of range is ignored. Each pass begins
 * in startPass, which can hook a shared completion listener to the new handle; onComplete uses
 * that event to start looping channels again. A pause saves the position and stops the handle, so
 * resuming means a new pass from that position.
 */
#include "fenlow/sound/SoundLib.h"

#include "fenlow/sound/audio_Sound.h"
#include "fenlow/sound/gxtkSample.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

namespace fenlow::sound {

namespace {

using platform::audio::SoundChannel;

// Held by pointer, so that destroyInstance can end the library and getInstance can build a new
// one.
std::unique_ptr<SoundLib>& instanceSlot() {
    static std::unique_ptr<SoundLib> instance;
    return instance;
}

}  // namespace

// The listener captures this; the destructor calls release, which takes it off the handles the
// channels still hold.
SoundLib::SoundLib(Token) : completeListener_([this](platform::runtime::Event& e) { onComplete(e); }) {}

SoundLib::~SoundLib() { release(); }

SoundLib& SoundLib::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<SoundLib>(Token{});
    return *slot;
}

void SoundLib::destroyInstance() { instanceSlot().reset(); }

void SoundLib::releaseInstance() {
    if (auto& slot = instanceSlot()) slot->release();
}

gxtkChannel* SoundLib::at(int32_t channel) {
    if (channel < 0 || channel >= kChannelCount) return nullptr;
    return &channels[size_t(channel)];
}

int32_t SoundLib::getChannel() {
    // The bound is 31, so the count wraps from 31 to 0 and never reaches the music channel, 32.
    if (channelCnt < kEffectChannels - 1) return ++channelCnt;
    channelCnt = 0;
    return 0;
}

void SoundLib::startPass(gxtkChannel& c, double fromMs, bool watchCompletion) {
    // Dropped first, so that a channel without a sample ends with no handle instead of an outdated
    // one.
    c.channel.reset();
    if (!c.sample || !c.sample->sound) return;
    c.channel = c.sample->sound->play(fromMs, c.transform.volume, c.transform.pan);
    if (c.channel && watchCompletion) c.channel->addEventListener(SoundChannel::kSoundComplete, completeListener_);
}

int32_t SoundLib::PlaySample(const std::shared_ptr<gxtkSample>& sample, int32_t channel, int32_t loop,
                             const std::string& name) {
    gxtkChannel* c = at(channel);
    if (!c) return 0;
    if (c->state != gxtkChannel::kIdle && c->channel) c->channel->stop();
    // The transform is not touched, so the channel's volume carries over to the new sample.
    c->sample = sample;
    // Works as a yes or no: onComplete tests it against 0 and does not count it down.
    c->loops = loop != 0 ? kLoopForever : 0;
    c->state = gxtkChannel::kPlaying;
    c->soundName = name;
    startPass(*c, 0, true);
    return 0;
}

void SoundLib::onComplete(platform::runtime::Event& e) {
    for (gxtkChannel& c : channels) {
        // The handle must be the channel's current one, so an event from a replaced pass restarts
        // nothing. A finished pass with loops 0 is skipped as well, and its channel stays kPlaying
        // until another call changes it.
        if (c.state != gxtkChannel::kPlaying || !c.channel || c.channel.get() != e.target() || c.loops == 0) continue;
        startPass(c, 0, true);
        return;
    }
}

int32_t SoundLib::StopChannel(int32_t channel) {
    gxtkChannel* c = at(channel);
    if (!c || c->state == gxtkChannel::kIdle) return 0;
    if (c->channel) c->channel->stop();
    c->channel.reset();
    c->sample.reset();
    c->state = gxtkChannel::kIdle;
    return 0;
}

int32_t SoundLib::PauseChannel(int32_t channel) {
    gxtkChannel* c = at(channel);
    if (!c || c->state != gxtkChannel::kPlaying) return 0;
    if (c->channel) {
        // Read before the handle is stopped; a pause at 1500 makes ResumeChannel start its pass at
        // 1500 ms.
        c->pausepos = c->channel->position();
        c->channel->stop();
    } else {
        c->pausepos = 0;
    }
    c->state = gxtkChannel::kPaused;
    return 0;
}

int32_t SoundLib::ResumeChannel(int32_t channel) {
    gxtkChannel* c = at(channel);
    if (!c || c->state != gxtkChannel::kPaused) return 0;
    // Only this pass starts late: when a looping sample completes, onComplete begins the next one
    // at 0.
    startPass(*c, c->pausepos, c->loops != 0);
    c->state = gxtkChannel::kPlaying;
    return 0;
}

int32_t SoundLib::SetVolume(int32_t channel, double volume) {
    gxtkChannel* c = at(channel);
    if (!c) return 0;
    // Stored even when nothing plays, because startPass reads it for the next pass.
    c->transform.volume = volume;
    if (c->state != gxtkChannel::kIdle && c->channel) c->channel->setTransform(c->transform.volume, c->transform.pan);
    return 0;
}

int32_t SoundLib::PlayMusic(const std::shared_ptr<audio_Sound>& sound, int32_t loop) {
    // Runs before the sample check, so a request without a sample still ends the old tune.
    StopMusic();
    music = sound ? sound->sample : nullptr;
    if (!music) return -1;
    PlaySample(music, kMusicChannel, loop, "BGM");
    return 0;
}

int32_t SoundLib::StopMusic() {
    StopChannel(kMusicChannel);
    music.reset();
    return 0;
}

int32_t SoundLib::PauseMusic() { return PauseChannel(kMusicChannel); }

int32_t SoundLib::ResumeMusic() { return ResumeChannel(kMusicChannel); }

int32_t SoundLib::SetMusicVolume(double volume) { return SetVolume(kMusicChannel, volume); }

void SoundLib::release() {
    for (gxtkChannel& c : channels) {
        if (c.channel) {
            // The listener comes off before the stop, so that stopping cannot lead back into
            // onComplete while the channels are being emptied.
            c.channel->removeEventListener(SoundChannel::kSoundComplete, completeListener_);
            c.channel->stop();
        }
        c.channel.reset();
        c.sample.reset();
        // Volume and loop value stay as they were, and the library can play again after a release.
        c.state = gxtkChannel::kIdle;
    }
    music.reset();
}

}  // namespace fenlow::sound
