/*
 * Works through the sound list as a chain: next starts one file, its complete or error event leads
 * to finish, and finish registers or skips the sound and calls next again. The sound in flight is
 * held in current_, which also tells whether a load is running. When the list runs out, the
 * waiting callbacks are run in the order they were added.
 */
#include "fenlow/sound/SoundLoader.h"

#include "fenlow/SoundAsset.h"
#include "fenlow/assetPath.h"
#include "platform/audio/Sound.h"
#include "platform/runtime/Trace.h"

namespace fenlow::sound {

SoundLoader::SoundLoader(SoundAsset& facade)
    : facade_(&facade),
      onComplete_([this](platform::runtime::Event&) { finish(true, ""); }),
      onError_([this](platform::runtime::Event& e) { finish(false, e.data.toText()); }) {}

// The listeners capture this, so they must come off a sound still in flight.
SoundLoader::~SoundLoader() { detach(); }

void SoundLoader::detach() {
    if (!current_) return;
    current_->removeEventListener(platform::runtime::events::kComplete, onComplete_);
    current_->removeEventListener(platform::runtime::events::kIoError, onError_);
    current_.reset();
}

void SoundLoader::load(std::function<void()> done) {
    if (done) done_.push_back(std::move(done));
    // While a load runs, its own chain reaches the callback just added.
    if (!loading()) next();
}

void SoundLoader::next() {
    // File and name are taken together, so that a failed file cannot shift
    // the names of the files after it.
    path_ = assetPath::getSounds();
    if (path_.empty()) {
        // Moved out before the calls, so that a callback may call load again without changing the
        // vector being walked.
        auto callbacks = std::move(done_);
        done_.clear();
        for (auto& fn : callbacks) fn();
        return;
    }
    name_ = assetPath::getSoundsName();
    current_ = std::make_shared<platform::audio::Sound>();
    // Both listeners are in place before load, so an early event is not missed.
    current_->addEventListener(platform::runtime::events::kComplete, onComplete_);
    current_->addEventListener(platform::runtime::events::kIoError, onError_);
    current_->load(path_);
}

void SoundLoader::finish(bool loaded, const std::string& error) {
    // Copied because detach clears current_, while addSound still needs the sound.
    std::shared_ptr<platform::audio::Sound> sound = current_;
    // Kept until the next one ends: this runs inside its own event.
    retired_ = sound;
    detach();
    if (!loaded)
        platform::runtime::Trace::write(error + "; the sound \"" + name_ + "\" is left out");
    else if (name_.empty())
        platform::runtime::Trace::write("sound \"" + path_ + "\" has no name to be registered under; left out");
    else
        facade_->addSound(name_, sound);
    next();
}

}  // namespace fenlow::sound
