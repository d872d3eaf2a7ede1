/*
 * Loads a sound by path or from bytes already in memory, and starts passes of it. The three
 * loading routes form one chain: load() defers to loadNow(), which reads the file and hands its
 * bytes to loadBytes() for decoding. Each attempt discards the earlier buffer first, so after a
 * failure loaded() is false while url() already gives the new name.
 */
#include "platform/audio/Sound.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/SoundChannel.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/MainLoop.h"

namespace platform::audio {

namespace {
std::string resolve(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    return (std::filesystem::path(runtime::FileStorage::applicationDirectory()) / p).string();
}
}  // namespace

bool Sound::loadNow(const std::string& path, std::string* error) {
    url_ = path;
    buffer_.reset();
    auto fail = [&](const std::string& m) {
        if (error) *error = "sound \"" + path + "\": " + m;
        return false;
    };
    std::ifstream in(resolve(path), std::ios::binary);
    if (!in) return fail("cannot open the file");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("cannot read the file");
    return loadBytes(bytes, path, error);
}

bool Sound::loadBytes(const std::vector<uint8_t>& bytes, const std::string& name, std::string* error) {
    url_ = name;
    buffer_.reset();
    auto buf = std::make_shared<SoundBuffer>();
    std::string why;
    if (!AudioOutput::decode(bytes, *buf, &why)) {
        if (error) *error = "sound \"" + name + "\": " + why;
        return false;
    }
    // Published only after decoding succeeds. Each load makes a new buffer, so holders of the
    // earlier one keep their samples unchanged.
    buffer_ = std::move(buf);
    return true;
}

void Sound::load(const std::string& path) {
    // The weak token must be tested before anything reaches through `this`: the Sound may be
    // destroyed while the work waits in the loop.
    auto work = [this, path, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        std::string error;
        if (loadNow(path, &error))
            dispatchEvent(runtime::events::kComplete);
        else
            dispatchEvent(runtime::events::kIoError, runtime::Value(error));
    };
    if (auto* loop = runtime::MainLoop::current())
        loop->post(std::move(work));
    else
        work();
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, double volume, double pan) {
    return AudioOutput::instance().play(buffer_, startMs, volume, pan);
}

}  // namespace platform::audio
