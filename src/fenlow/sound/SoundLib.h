#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "fenlow/sound/gxtkChannel.h"
#include "platform/runtime/EventDispatcher.h"

namespace fenlow::sound {

class audio_Sound;
class gxtkSample;

// The module's playback channels: 0 to 31 for effects, taken in rotation,
// and 32 for the music. The platform plays single passes only; looping is
// done here by starting a new pass when one completes.
class SoundLib {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr int32_t kChannelCount = 33;
    static constexpr int32_t kEffectChannels = 32;
    static constexpr int32_t kMusicChannel = 32;
    static constexpr int32_t kLoopForever = 2147483647;

    explicit SoundLib(Token);
    ~SoundLib();
    SoundLib(const SoundLib&) = delete;
    SoundLib& operator=(const SoundLib&) = delete;

    // The module's one library, created on first use.
    static SoundLib& getInstance();
    // Ends the library (every pass stopped); the next getInstance starts afresh.
    static void destroyInstance();
    // release() of the library, when there is one.
    static void releaseInstance();

    // The next effect channel: 1, 2, ..., 31, 0, 1, ...
    int32_t getChannel();
    // Starts the sample from its beginning on the channel, cutting what it played.
    int32_t PlaySample(const std::shared_ptr<gxtkSample>& sample, int32_t channel, int32_t loop,
                       const std::string& name);
    int32_t StopChannel(int32_t channel);
    int32_t PauseChannel(int32_t channel);
    int32_t ResumeChannel(int32_t channel);
    int32_t SetVolume(int32_t channel, double volume);

    // Replaces the music at once; -1 when the sound has no sample.
    int32_t PlayMusic(const std::shared_ptr<audio_Sound>& sound, int32_t loop = 1);
    int32_t StopMusic();
    int32_t PauseMusic();
    int32_t ResumeMusic();
    int32_t SetMusicVolume(double volume);

    // Stops every pass and lets go of every handle, so that nothing of the
    // module is left listening on platform objects when it is unloaded.
    void release();

    std::array<gxtkChannel, kChannelCount> channels;
    int32_t channelCnt = 0;
    std::shared_ptr<gxtkSample> music;

private:
    gxtkChannel* at(int32_t channel);
    // One pass of the channel's sample from `fromMs` with its transform.
    void startPass(gxtkChannel& c, double fromMs, bool watchCompletion);
    void onComplete(platform::runtime::Event& e);

    platform::runtime::EventListener completeListener_;
};

}  // namespace fenlow::sound
