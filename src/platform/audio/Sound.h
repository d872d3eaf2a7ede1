#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SoundBuffer.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/MainLoop.h"

namespace platform::audio {

class SoundChannel;

// A compressed sound (MP3, OGG or WAV) loaded by path. load() reads and
// decodes it on the main loop and then dispatches "complete", or "ioError"
// with a message naming the file in the event's data. A relative path is
// taken from the application folder.
class Sound : public runtime::EventDispatcher {
public:
    Sound() = default;

    void load(const std::string& path);
    // The same at once, without events; false with a message naming the file.
    bool loadNow(const std::string& path, std::string* error = nullptr);
    // The same from the bytes of a whole sound file; `name` names it in errors.
    bool loadBytes(const std::vector<uint8_t>& bytes, const std::string& name, std::string* error = nullptr);

    bool loaded() const { return buffer_ != nullptr; }
    const std::string& url() const { return url_; }
    double length() const { return buffer_ ? buffer_->lengthMs() : 0.0; }  // ms

    // One pass from `startMs`, volume 0..1, pan -1..1, on the process's
    // output. A sound that has not loaded gives a channel that has already
    // ended at position 0 and raises nothing.
    std::shared_ptr<SoundChannel> play(double startMs = 0, double volume = 1, double pan = 0);

private:
    std::string url_;
    std::shared_ptr<const SoundBuffer> buffer_;
    std::shared_ptr<bool> alive_ = runtime::MainLoop::aliveToken();
};

}  // namespace platform::audio
