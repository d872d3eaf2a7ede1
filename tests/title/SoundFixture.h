/*
 * Gives each sound test a silent audio driver, a clock it moves by hand, a fresh SoundLib and a
 * temporary folder for generated WAV files. SetUp() installs the loop and drops any earlier
 * SoundLib, and advanceMs() then drives playback. A derived fixture that overrides SetUp() or
 * TearDown() must call these versions too.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fenlow/sound/SoundLib.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/WavWriter.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"

// Sounds on the manual clock: the headless output plays them on the loop's
// clock, so positions and completions follow the steps of the test.
class SoundFixture : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform::runtime::MainLoop::setCurrent(&loop_);
        fenlow::sound::SoundLib::destroyInstance();
        // mkdtemp() replaces the six X's in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "titlesoundXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        fenlow::sound::SoundLib::destroyInstance();
        platform::runtime::MainLoop::setCurrent(nullptr);
        // With an error code, a failed clean-up does not throw.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A WAV file of `ms` milliseconds (whole frames at 44100 Hz) in the test folder.
    std::string writeWav(const std::string& name, int ms) {
        const std::string path = (std::filesystem::path(dir_) / name).string();
        // 441 / 10 is 44.1 frames per millisecond in integers: 100 ms give 4410 frames, and 25 ms
        // give 1102, the half frame dropped.
        audiotest::writeFile(path, audiotest::wav(size_t(ms) * 441 / 10, 1000));
        return path;
    }
    std::shared_ptr<platform::audio::Sound> loaded(int ms, const std::string& name = "") {
        static int serial = 0;
        const std::string path = writeWav(name.empty() ? "s" + std::to_string(++serial) + ".wav" : name, ms);
        auto s = std::make_shared<platform::audio::Sound>();
        std::string error;
        EXPECT_TRUE(s->loadNow(path, &error)) << error;
        return s;
    }
    void advanceMs(double ms) {
        // The clock moves first, so that the loop sees the new time.
        clock_.advanceMs(ms);
        loop_.runPending();
    }
    fenlow::sound::SoundLib& lib() { return fenlow::sound::SoundLib::getInstance(); }

    // Declared before loop_, which is built on it and destroyed before it.
    platform::runtime::ManualClock clock_;
    platform::runtime::MainLoop loop_{clock_};
    std::string dir_;
};
