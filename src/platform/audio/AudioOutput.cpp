/*
 * Decodes sound files into 16-bit stereo buffers and plays them on an SDL audio device. In Device
 * mode SDL's audio thread pulls samples through mix(), which adds up the playing channels and
 * posts their completions to the main loop. In Virtual mode the device gets silence and a task
 * scheduled on the loop ends each sound when its time is up. Both ways meet in complete(), which
 * removes the channel and then tells its listeners. The playing list and the channels' progress
 * are shared between threads and guarded by mutex_, which must not be held when complete() is
 * called.
 */
#include "platform/audio/AudioOutput.h"

#include <SDL.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/audio/SoundChannel.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"

namespace platform::audio {

namespace {
bool virtualDriver() {
    const char* d = SDL_GetCurrentAudioDriver();
    // SDL reports no driver name when audio is not initialised, and that counts as virtual too.
    return !d || std::strcmp(d, "dummy") == 0 || std::strcmp(d, "disk") == 0;
}

// The device takes 16-bit stereo at kFrequency; SDL converts for the hardware.
SDL_AudioDeviceID openDevice(AudioOutput* out, std::string& why) {
    SDL_AudioSpec want{}, have{};
    want.freq = AudioOutput::kFrequency;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    // A virtual output's device plays silence: its sounds run on the loop's clock.
    want.callback = [](void* self, Uint8* stream, int len) {
        // SDL does not clear the buffer, and mix() adds to what is there, so it has to start as
        // silence.
        std::memset(stream, 0, size_t(len));
        auto* output = static_cast<AudioOutput*>(self);
        // A stereo frame of 16-bit samples takes 4 bytes, so a 4096-byte request is 1024 frames.
        if (output->mode() == AudioOutput::Mode::Device) output->mix(reinterpret_cast<int16_t*>(stream), len / 4);
    };
    want.userdata = out;
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!dev) why = SDL_GetError();
    return dev;
}

// Decoded samples of any layout SDL knows, before conversion.
struct Pcm {
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 0, rate = 0;
    std::vector<uint8_t> bytes;
};

bool decodeWav(const std::vector<uint8_t>& in, Pcm& pcm, std::string& why) {
    SDL_AudioSpec wavFormat{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close the memory reader whether or not loading works. The sample buffer
    // belongs to SDL and is freed below, once it has been copied.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(in.data(), int(in.size())), 1, &wavFormat, &buf, &len)) {
        why = SDL_GetError();
        return false;
    }
    pcm.format = wavFormat.format;
    pcm.channels = wavFormat.channels;
    pcm.rate = wavFormat.freq;
    pcm.bytes.assign(buf, buf + len);
    SDL_FreeWAV(buf);
    return true;
}

bool decodeOgg(const std::vector<uint8_t>& in, Pcm& pcm, std::string& why) {
    struct Source {
        const std::vector<uint8_t>& bytes;
        size_t at = 0;
    } src{in};
    ov_callbacks cb{};
    // Follows fread: it returns whole items and 0 at the end of the data. No seek callback is set,
    // so vorbisfile reads the stream strictly forwards.
    cb.read_func = [](void* ptr, size_t size, size_t n, void* s) -> size_t {
        auto& src = *static_cast<Source*>(s);
        const size_t want = size * n, left = src.bytes.size() - src.at, got = std::min(want, left);
        std::memcpy(ptr, src.bytes.data() + src.at, got);
        src.at += got;
        return size ? got / size : 0;
    };
    OggVorbis_File vf;
    if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0) {
        why = "not an Ogg Vorbis stream";
        return false;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    pcm.format = AUDIO_S16SYS;
    pcm.channels = info ? info->channels : 0;
    pcm.rate = info ? int(info->rate) : 0;
    char chunk[16384];
    int section = 0;
    for (;;) {
        // Asks for signed 16-bit samples in the machine's own byte order, matching AUDIO_S16SYS
        // above.
        const long n = ov_read(&vf, chunk, sizeof chunk, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
        if (n == 0) break;
        // A negative result rejects the whole sound, even if earlier chunks were decoded.
        if (n < 0) {
            ov_clear(&vf);
            why = "damaged Ogg Vorbis data";
            return false;
        }
        pcm.bytes.insert(pcm.bytes.end(), chunk, chunk + n);
    }
    ov_clear(&vf);
    return true;
}

bool decodeMp3(const std::vector<uint8_t>& in, Pcm& pcm, std::string& why) {
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) {
        why = mpg123_plain_strerror(err);
        return false;
    }
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Any rate and channel count, always as 16-bit samples.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The entire input is fed at once, so a later request for more data simply means that it is
    // used up.
    bool ok = mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, in.data(), in.size()) == MPG123_OK;
    unsigned char chunk[16384];
    while (ok) {
        size_t done = 0;
        const int rc = mpg123_read(mh, chunk, sizeof chunk, &done);
        // Appended before the result is looked at, because a read can deliver its last bytes
        // together with a code other than MPG123_OK.
        pcm.bytes.insert(pcm.bytes.end(), chunk, chunk + done);
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(mh, &rate, &channels, &encoding);
            pcm.rate = int(rate);
            pcm.channels = channels;
        } else if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) {
            break;
        } else if (rc != MPG123_OK) {
            ok = false;
        }
    }
    // The message has to be fetched before the handle is deleted. If decoding ran without error
    // but no format was ever announced, the line after the deletion replaces it.
    if (!ok || pcm.rate <= 0) why = mpg123_strerror(mh);
    mpg123_delete(mh);
    if (ok && pcm.rate <= 0) why = "no MP3 frames";
    return ok && pcm.rate > 0;
}
}  // namespace

AudioOutput* AudioOutput::open() {
    bool ok = SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    std::string why = ok ? "" : SDL_GetError();
    auto* out = new AudioOutput(Mode::Virtual);
    if (ok) {
        // The mode is settled before the device opens, since the callback reads it. SDL opens
        // devices paused, and playback starts only at the end of this function.
        out->mode_ = virtualDriver() ? Mode::Virtual : Mode::Device;
        out->device_ = openDevice(out, why);
        ok = out->device_ != 0;
    }
    if (!ok) {
        // Run silent rather than not at all.
        runtime::Trace::write("audio: cannot open the audio device (" + why + "); sound is off");
        out->mode_ = Mode::Virtual;
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The audio system was shut down above so that starting it again picks the dummy driver.
        // Should that fail too, device_ stays 0 and sounds are still timed by the main loop.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) out->device_ = openDevice(out, why);
    }
    if (out->device_) SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

AudioOutput& AudioOutput::instance() {
    // Never destroyed: the device thread may still call in during exit.
    static AudioOutput* out = open();
    return *out;
}

AudioOutput::~AudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
}

// Works in three steps: pick a decoder by signature, convert to stereo at kFrequency, copy into
// `out`. On failure `out` is left untouched and the reason goes to `error` if one was given.
bool AudioOutput::decode(const std::vector<uint8_t>& bytes, SoundBuffer& out, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    if (bytes.empty()) return fail("empty data");
    if (bytes.size() > size_t(INT_MAX)) return fail("data too large");
    auto starts = [&](const char* magic, size_t at = 0) {
        const size_t n = std::strlen(magic);
        return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
    };
    Pcm pcm;
    std::string why;
    // A WAV file needs both "RIFF" at byte 0 and "WAVE" at byte 8. MP3 data has no single fixed
    // signature, so everything unrecognised is tried as MP3 and fails there if it is not.
    const bool decoded = starts("RIFF") && starts("WAVE", 8) ? decodeWav(bytes, pcm, why)
                         : starts("OggS")                    ? decodeOgg(bytes, pcm, why)
                                                             : decodeMp3(bytes, pcm, why);
    if (!decoded || pcm.channels <= 0 || pcm.rate <= 0)
        return fail("not a sound that can be decoded (" + (why.empty() ? std::string("no samples") : why) + ")");
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, pcm.format, Uint8(pcm.channels), pcm.rate, AUDIO_S16SYS, 2, kFrequency) < 0)
        return fail(std::string("cannot convert the sound: ") + SDL_GetError());
    const size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(pcm.format) / 8) * size_t(pcm.channels);
    // Cuts off an incomplete last frame: with 4-byte frames, 1003 bytes become 1000.
    pcm.bytes.resize(pcm.bytes.size() / frameBytes * frameBytes);
    // SDL converts in place and may need len_mult times the input size on the way. The division
    // keeps that product within int.
    if (pcm.bytes.size() > size_t(INT_MAX / std::max(1, cvt.len_mult))) return fail("data too large");
    cvt.len = int(pcm.bytes.size());
    pcm.bytes.resize(size_t(cvt.len) * size_t(cvt.len_mult));
    cvt.buf = pcm.bytes.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return fail(std::string("cannot convert the sound: ") + SDL_GetError());
    const size_t converted = cvt.needed ? size_t(cvt.len_cvt) : size_t(cvt.len);
    out.frequency = kFrequency;
    // Four bytes make one stereo frame of two samples, so 4000 converted bytes give 2000 samples.
    out.samples.resize(converted / 4 * 2);
    std::memcpy(out.samples.data(), pcm.bytes.data(), out.samples.size() * sizeof(int16_t));
    return true;
}

std::shared_ptr<SoundChannel> AudioOutput::play(std::shared_ptr<const SoundBuffer> buffer, double startMs,
                                                double volume, double pan) {
    auto ch = std::make_shared<SoundChannel>(SoundChannel::Token{}, *this, buffer);
    ch->volume_ = std::clamp(volume, 0.0, 1.0);
    ch->pan_ = std::clamp(pan, -1.0, 1.0);
    const double len = buffer ? buffer->lengthMs() : 0.0;
    if (!buffer || buffer->frames() == 0) {
        // With nothing to play, the channel comes back already ended; it is not listed and no
        // completion event follows.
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
            // The origin is the moment the sound would have begun at position 0. Starting at 500
            // ms when the clock reads 10 s puts it at 9.5 s, and a 2000 ms sound is then due to
            // end at 11.5 s.
            ch->originSeconds_ = now - start / 1000.0;
            std::weak_ptr<SoundChannel> weak = ch;
            ch->loop_->schedule(now + (len - start) / 1000.0, [this, weak] {
                auto c = weak.lock();
                if (!c) return;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // A channel that was stopped early ends here without a completion event.
                    if (c->stopped_ || c->ended_) return;
                    c->ended_ = true;
                    c->frozenMs_ = c->lengthMs();
                }
                // Called outside the locked block, because finish() takes the same non-recursive
                // mutex.
                complete(c);
            });
        }
        std::lock_guard<std::mutex> lock(mutex_);
        playing_.push_back(ch);
        return ch;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Turns milliseconds into a frame index: 500 ms at 44100 Hz is frame 22050. The cap keeps the
    // subtraction in mix() from going below zero.
    ch->frame_ = std::min(buffer->frames(), size_t(start * buffer->frequency / 1000.0));
    playing_.push_back(ch);
    return ch;
}

// Runs on SDL's audio thread in Device mode, so it dispatches no events itself. Ended channels are
// collected under the lock and handed to the loop after it is released.
void AudioOutput::mix(int16_t* stereo, int frames) {
    std::vector<std::shared_ptr<SoundChannel>> ended;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& ch : playing_) {
            if (ch->stopped_ || ch->ended_) continue;
            const auto& s = ch->buffer_->samples;
            const size_t total = ch->buffer_->frames();
            // Panning lowers only the opposite side: volume 0.8 with pan 0.5 gives 0.4 on the left
            // and 0.8 on the right.
            const double left = ch->volume_ * (ch->pan_ > 0 ? 1.0 - ch->pan_ : 1.0);
            const double right = ch->volume_ * (ch->pan_ < 0 ? 1.0 + ch->pan_ : 1.0);
            const size_t n = std::min(size_t(std::max(frames, 0)), total - ch->frame_);
            for (size_t i = 0; i < n; ++i) {
                const size_t f = ch->frame_ + i;
                const int l = stereo[2 * i] + int(s[2 * f] * left);
                const int r = stereo[2 * i + 1] + int(s[2 * f + 1] * right);
                // The sum is formed in int and then limited, so 30000 plus 10000 becomes 32767
                // instead of wrapping to a negative sample.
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
    // Removal comes first and releases the lock before the event, so a listener may start another
    // sound without a deadlock. The caller's shared pointer keeps the channel alive meanwhile.
    finish(channel.get());
    runtime::Event e(SoundChannel::kSoundComplete);
    channel->dispatchEvent(e);
}

size_t AudioOutput::playingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Channels that have ended but still wait for their completion on the loop are in the list, so
    // they are filtered out.
    return size_t(std::count_if(playing_.begin(), playing_.end(),
                                [](const auto& c) { return !c->stopped_ && !c->ended_; }));
}

}  // namespace platform::audio
