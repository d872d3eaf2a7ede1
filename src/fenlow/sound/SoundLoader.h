#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.h"

namespace platform::audio {
class Sound;
}

namespace fenlow {
class SoundAsset;
}

namespace fenlow::sound {

// Loads the sounds of assetPath's lists one at a time and registers each,
// once it has loaded completely, under the name of the same position. A
// sound that fails is reported once and skipped (its name plays nothing);
// the chain always reaches its end.
class SoundLoader {
public:
    explicit SoundLoader(SoundAsset& facade);
    ~SoundLoader();
    SoundLoader(const SoundLoader&) = delete;
    SoundLoader& operator=(const SoundLoader&) = delete;

    // `done` runs after the last sound of the lists (at once when none is
    // left). A call while a load runs joins it: every file is still loaded
    // once, under its own name, and `done` runs when that load ends.
    void load(std::function<void()> done);
    bool loading() const { return current_ != nullptr; }

private:
    void next();
    void finish(bool loaded, const std::string& error);
    void detach();

    SoundAsset* facade_;
    std::shared_ptr<platform::audio::Sound> current_, retired_;
    std::string path_, name_;
    std::vector<std::function<void()>> done_;
    platform::runtime::EventListener onComplete_, onError_;
};

}  // namespace fenlow::sound
