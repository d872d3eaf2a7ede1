// An application's end leaves the sound device paused, not closed (closing
// waits for SDL's device thread to play out its buffers), and the next
// application of the process resumes it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/LocalStore.h"

using platform::audio::AudioOutput;
using platform::runtime::Application;
using platform::runtime::AppOptions;

namespace {

std::vector<SDL_AudioDeviceID> devicesIn(SDL_AudioStatus status) {
    std::vector<SDL_AudioDeviceID> ids;
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id)
        if (SDL_GetAudioDeviceStatus(id) == status) ids.push_back(id);
    return ids;
}

TEST(ApplicationEnd, PausesTheOpenSoundDeviceAndTheNextApplicationResumesIt) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    const auto dir = std::filesystem::temp_directory_path() / ("qx-app-end-" + std::to_string(::getpid()));
    AppOptions o;
    o.headless = true;
    o.storageDir = (dir / "storage").string();
    std::vector<SDL_AudioDeviceID> playing;
    {
        Application app(o);
        AudioOutput::instance();  // the process's output: its device opens once
        playing = devicesIn(SDL_AUDIO_PLAYING);
        ASSERT_FALSE(playing.empty());
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(devicesIn(SDL_AUDIO_PAUSED), playing);
    {
        Application app(o);
        EXPECT_EQ(devicesIn(SDL_AUDIO_PLAYING), playing);
        EXPECT_TRUE(devicesIn(SDL_AUDIO_PAUSED).empty());
    }
    platform::runtime::LocalStore::closeAll();
    platform::runtime::FileStorage::reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
