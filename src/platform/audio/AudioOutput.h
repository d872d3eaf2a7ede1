#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/SoundBuffer.h"

namespace platform::audio {

class SoundChannel;

// Where sounds play. Headless (SDL's dummy audio driver) a virtual output
// advances with the main loop's clock, so positions and completions are
// exact in tests; with a window the SDL audio device plays them. A device
// that cannot be opened gives silent virtual output and one message.
class AudioOutput {
public:
    enum class Mode { Virtual, Device };
    static constexpr int kFrequency = 44100;

    // The process's output, opened on first use.
    static AudioOutput& instance();
    // An output that plays nothing by itself: tests mix it by hand.
    explicit AudioOutput(Mode mode) : mode_(mode) {}
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    Mode mode() const { return mode_; }

    // Decodes MP3, OGG or WAV data into 16-bit stereo at kFrequency.
    // False with a message when the data is not a sound it can decode.
    static bool decode(const std::vector<uint8_t>& bytes, SoundBuffer& out, std::string* error = nullptr);

    std::shared_ptr<SoundChannel> play(std::shared_ptr<const SoundBuffer> buffer, double startMs, double volume,
                                       double pan);

    // Adds the playing channels into `stereo` (frames x 2 samples) and
    // moves them on; device output calls it from its own thread.
    void mix(int16_t* stereo, int frames);
    size_t playingCount() const;

private:
    friend class SoundChannel;
    static AudioOutput* open();
    // Drops a stopped channel from the playing set.
    void finish(SoundChannel* channel);
    // On the main loop: drops an ended channel and raises its completion.
    void complete(const std::shared_ptr<SoundChannel>& channel);

    Mode mode_;
    mutable std::mutex mutex_;  // guards channel state shared with the device thread
    std::vector<std::shared_ptr<SoundChannel>> playing_;
    uint32_t device_ = 0;  // the SDL audio device, when sound plays on one
};

}  // namespace platform::audio
