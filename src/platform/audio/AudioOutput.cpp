#include "platform/audio/AudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/audio/SoundChannel.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"

namespace platform::audio {

namespace {
bool openMixer() { return Mix_OpenAudioDevice(AudioOutput::kFrequency, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0; }

bool virtualDriver() {
    const char* d = SDL_GetCurrentAudioDriver();
    return !d || std::strcmp(d, "dummy") == 0 || std::strcmp(d, "disk") == 0;
}
}  // namespace

AudioOutput* AudioOutput::open() {
    bool ok = SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    std::string why = ok ? "" : SDL_GetError();
    if (ok) {
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        ok = openMixer();
        if (!ok) why = Mix_GetError();
    }
    bool virt = ok && virtualDriver();
    if (!ok) {
        // Run silent rather than not at all; the dummy driver still lets us decode.
        runtime::Trace::write("audio: cannot open the audio device (" + why + "); sound is off");
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
            openMixer();
        }
        virt = true;
    }
    auto* out = new AudioOutput(virt ? Mode::Virtual : Mode::Device);
    if (!virt) {
        Mix_HookMusic(&AudioOutput::deviceCallback, out);
        out->hooked_ = true;
    }
    return out;
}

AudioOutput& AudioOutput::instance() {
    // Never destroyed: the device thread may still call in during exit.
    static AudioOutput* out = open();
    return *out;
}

AudioOutput::~AudioOutput() {
    if (hooked_) Mix_HookMusic(nullptr, nullptr);
}

bool AudioOutput::decode(const std::vector<uint8_t>& bytes, SoundBuffer& out, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    instance();  // the decoder converts to the opened format
    if (bytes.empty()) return fail("empty data");
    if (bytes.size() > size_t(INT_MAX)) return fail("data too large");
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels)) return fail(std::string("no audio decoder: ") + Mix_GetError());
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // Closed here, not by the decoder: on data too short to name a format
    // this SDL_mixer returns without freeing its source.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) return fail(std::string("not a sound that can be decoded (") + Mix_GetError() + ")");
    if (format != AUDIO_S16SYS || channels != 2) {
        Mix_FreeChunk(chunk);
        return fail("the audio output is not 16-bit stereo");
    }
    out.frequency = freq;
    out.samples.resize(chunk->alen / 4 * 2);
    std::memcpy(out.samples.data(), chunk->abuf, out.samples.size() * sizeof(int16_t));
    Mix_FreeChunk(chunk);
    return true;
}

std::shared_ptr<SoundChannel> AudioOutput::play(std::shared_ptr<const SoundBuffer> buffer, double startMs,
                                                double volume, double pan) {
    auto ch = std::make_shared<SoundChannel>(SoundChannel::Token{}, *this, buffer);
    ch->volume_ = std::clamp(volume, 0.0, 1.0);
    ch->pan_ = std::clamp(pan, -1.0, 1.0);
    const double len = buffer ? buffer->lengthMs() : 0.0;
    if (!buffer || buffer->frames() == 0) {
        ch->ended_ = true;
        return ch;
    }
    const double start = std::clamp(startMs, 0.0, len);
    ch->startMs_ = start;
    ch->loop_ = runtime::MainLoop::current();
    if (mode_ == Mode::Virtual) {
        if (ch->loop_) {
            ch->clock_ = &ch->loop_->clock();
            const double now = ch->clock_->now();
            ch->originSeconds_ = now - start / 1000.0;
            std::weak_ptr<SoundChannel> weak = ch;
            ch->loop_->schedule(now + (len - start) / 1000.0, [this, weak] {
                auto c = weak.lock();
                if (!c) return;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    if (c->stopped_ || c->ended_) return;
                    c->ended_ = true;
                    c->frozenMs_ = c->lengthMs();
                }
                complete(c);
            });
        }
        std::lock_guard<std::mutex> lock(mutex_);
        playing_.push_back(ch);
        return ch;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ch->frame_ = std::min(buffer->frames(), size_t(start * buffer->frequency / 1000.0));
    playing_.push_back(ch);
    return ch;
}

void AudioOutput::mix(int16_t* stereo, int frames) {
    std::vector<std::shared_ptr<SoundChannel>> ended;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& ch : playing_) {
            if (ch->stopped_ || ch->ended_) continue;
            const auto& s = ch->buffer_->samples;
            const size_t total = ch->buffer_->frames();
            const double left = ch->volume_ * (ch->pan_ > 0 ? 1.0 - ch->pan_ : 1.0);
            const double right = ch->volume_ * (ch->pan_ < 0 ? 1.0 + ch->pan_ : 1.0);
            const size_t n = std::min(size_t(std::max(frames, 0)), total - ch->frame_);
            for (size_t i = 0; i < n; ++i) {
                const size_t f = ch->frame_ + i;
                const int l = stereo[2 * i] + int(s[2 * f] * left);
                const int r = stereo[2 * i + 1] + int(s[2 * f + 1] * right);
                stereo[2 * i] = int16_t(std::clamp(l, -32768, 32767));
                stereo[2 * i + 1] = int16_t(std::clamp(r, -32768, 32767));
            }
            ch->frame_ += n;
            if (ch->frame_ >= total) {
                ch->ended_ = true;
                ch->frozenMs_ = ch->buffer_->lengthMs();
                ended.push_back(ch);
            }
        }
    }
    // Completions reach the game only through its loop.
    for (auto& ch : ended)
        if (ch->loop_) ch->loop_->post([this, ch] { complete(ch); });
}

void AudioOutput::finish(SoundChannel* channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(), [&](const auto& c) { return c.get() == channel; }),
                   playing_.end());
}

void AudioOutput::complete(const std::shared_ptr<SoundChannel>& channel) {
    finish(channel.get());
    runtime::Event e(SoundChannel::kSoundComplete);
    channel->dispatchEvent(e);
}

size_t AudioOutput::playingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return size_t(std::count_if(playing_.begin(), playing_.end(),
                                [](const auto& c) { return !c->stopped_ && !c->ended_; }));
}

void AudioOutput::deviceCallback(void* self, uint8_t* stream, int len) {
    static_cast<AudioOutput*>(self)->mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

}  // namespace platform::audio
