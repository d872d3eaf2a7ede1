/*
 * Checks loading, playing and mixing of sounds without a real sound device and without waiting. In
 * most tests the output is virtual and a channel's position follows a manual clock; the last one
 * builds an output in device mode and calls mix() by hand. Either way, completion is delivered
 * through the main loop, so a test has to run the loop before it may expect the event.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WavWriter.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"

using namespace platform::audio;
using platform::runtime::Event;
using platform::runtime::MainLoop;
using platform::runtime::ManualClock;

namespace {

// Headless output, whatever the machine has.
const bool kDummyAudio = [] { return setenv("SDL_AUDIODRIVER", "dummy", 1) == 0; }();

// Gives each test its own clock and loop and a folder with a WAV file of known length.
class SoundOnClock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kDummyAudio);
        // Events of sounds and channels are delivered through the current loop, so it is set
        // before any sound is made and cleared again before the member is destroyed.
        MainLoop::setCurrent(&loop);
        dir = std::filesystem::temp_directory_path() / ("qx-sound-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // 500 ms exactly: 22050 frames at 44100 Hz.
        audiotest::writeFile((dir / "half.wav").string(), audiotest::wav(22050, 1000));
    }
    void TearDown() override {
        MainLoop::setCurrent(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Moving the clock alone delivers nothing; the events that have become due are raised by
    // runPending().
    void advanceMs(double ms) {
        clock.advanceMs(ms);
        loop.runPending();
    }
    std::shared_ptr<Sound> loadedSound(const std::string& name) {
        auto s = std::make_shared<Sound>();
        std::string error;
        EXPECT_TRUE(s->loadNow((dir / name).string(), &error)) << error;
        return s;
    }

    // Must stay above the loop, which is constructed from it.
    ManualClock clock;
    MainLoop loop{clock};
    std::filesystem::path dir;
};

TEST_F(SoundOnClock, HeadlessOutputIsVirtual) {
    EXPECT_EQ(AudioOutput::instance().mode(), AudioOutput::Mode::Virtual);
}

TEST_F(SoundOnClock, LoadRaisesCompleteOnTheLoop) {
    Sound s;
    int completes = 0;
    s.addEventListener("complete", [&](Event&) { ++completes; });
    s.load((dir / "half.wav").string());
    EXPECT_EQ(completes, 0);  // never from inside load()
    loop.runPending();
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(s.loaded());
    EXPECT_NEAR(s.length(), 500.0, 0.01);
}

TEST_F(SoundOnClock, MissingOrDamagedFileRaisesIoErrorNamingIt) {
    // Two thousand equal bytes of 0x5A contain no MP3 frame start, which needs a 0xFF byte, so the
    // file exists but cannot be decoded.
    audiotest::writeFile((dir / "noise.mp3").string(), std::vector<uint8_t>(2000, 0x5A));
    for (const char* name : {"absent.mp3", "noise.mp3"}) {
        Sound s;
        std::string message;
        int completes = 0;
        s.addEventListener("ioError", [&](Event& e) { message = e.data.toText(); });
        s.addEventListener("complete", [&](Event&) { ++completes; });
        s.load((dir / name).string());
        loop.runPending();
        EXPECT_EQ(completes, 0) << name;
        EXPECT_NE(message.find(name), std::string::npos) << message;
        EXPECT_FALSE(s.loaded());
    }
}

TEST_F(SoundOnClock, PositionAndCompletionFollowTheClock) {
    auto s = loadedSound("half.wav");
    auto ch = s->play();
    int completes = 0;
    ch->addEventListener(SoundChannel::kSoundComplete, [&](Event&) { ++completes; });
    EXPECT_NEAR(ch->position(), 0, 1e-6);
    advanceMs(250);
    EXPECT_NEAR(ch->position(), 250, 1e-6);
    // Brings the clock to 499 ms of a 500 ms sound, so that the next single millisecond decides
    // completion.
    advanceMs(249);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(ch->playing());
    advanceMs(1);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(ch->playing());
    // The position stops at the length of 500 ms however far the clock runs on, and completion is
    // not raised a second time.
    advanceMs(1000);
    EXPECT_NEAR(ch->position(), 500, 1e-6);
    EXPECT_EQ(completes, 1);
}

TEST_F(SoundOnClock, StartPositionShortensThePass) {
    auto s = loadedSound("half.wav");
    // Starting at 400 ms of 500 leaves 100 ms, so one step of 100 ms completes the pass. The
    // position counts from the beginning of the sound, not from the start point.
    auto ch = s->play(400, 0.5, -1);
    int completes = 0;
    ch->addEventListener(SoundChannel::kSoundComplete, [&](Event&) { ++completes; });
    EXPECT_NEAR(ch->position(), 400, 1e-6);
    EXPECT_DOUBLE_EQ(ch->volume(), 0.5);
    EXPECT_DOUBLE_EQ(ch->pan(), -1);
    advanceMs(100);
    EXPECT_EQ(completes, 1);

    // A start past the end ends at once, still on the loop.
    auto late = s->play(9999);
    int lateCompletes = 0;
    late->addEventListener(SoundChannel::kSoundComplete, [&](Event&) { ++lateCompletes; });
    EXPECT_EQ(lateCompletes, 0);
    loop.runPending();
    EXPECT_EQ(lateCompletes, 1);
}

TEST_F(SoundOnClock, StoppedChannelKeepsItsPositionAndNeverCompletes) {
    auto s = loadedSound("half.wav");
    auto ch = s->play();
    int completes = 0;
    ch->addEventListener(SoundChannel::kSoundComplete, [&](Event&) { ++completes; });
    advanceMs(120);
    ch->stop();
    advanceMs(1000);
    EXPECT_NEAR(ch->position(), 120, 1e-6);
    EXPECT_EQ(completes, 0);
    ch->stop();  // twice is harmless
    // The output is shared by the whole process, so a stopped channel must also leave its list of
    // playing channels.
    EXPECT_EQ(AudioOutput::instance().playingCount(), 0u);
}

TEST_F(SoundOnClock, UnloadedSoundGivesAnEndedChannelThatRaisesNothing) {
    Sound s;
    auto ch = s.play(100);
    // Callers get a channel even from a sound that is not loaded, so they need no null check
    // before adding a listener.
    ASSERT_TRUE(ch);
    int completes = 0;
    ch->addEventListener(SoundChannel::kSoundComplete, [&](Event&) { ++completes; });
    advanceMs(1000);
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(ch->position(), 0);
    EXPECT_EQ(completes, 0);
}

// The device path: a hand-driven output standing in for the SDL callback.
TEST_F(SoundOnClock, DeviceMixAppliesVolumeAndPanAndRaisesCompletionOnTheLoop) {
    AudioOutput out(AudioOutput::Mode::Device);
    auto buf = std::make_shared<SoundBuffer>();
    // Two samples per frame: 441 frames at 44100 Hz last 10 ms.
    buf->samples.assign(2 * 441, 8000);  // 10 ms
    auto ch = out.play(buf, 0, 1, 0);
    int completes = 0;
    ch->addEventListener(SoundChannel::kSoundComplete, [&](Event&) { ++completes; });

    std::vector<int16_t> mixBuf(2 * 100, 0);
    out.mix(mixBuf.data(), 100);
    EXPECT_EQ(mixBuf[0], 8000);
    EXPECT_EQ(mixBuf[1], 8000);
    EXPECT_NEAR(ch->position(), 100 * 1000.0 / 44100, 1e-9);

    ch->setTransform(0.5, 0.5);  // while playing: quieter, and to the right
    std::fill(mixBuf.begin(), mixBuf.end(), 0);
    out.mix(mixBuf.data(), 100);
    // Volume 0.5 halves 8000 to 4000 on both sides, and pan 0.5 to the right halves the left side
    // again to 2000 while the right one keeps 4000.
    EXPECT_EQ(mixBuf[0], 2000);
    EXPECT_EQ(mixBuf[1], 4000);

    std::fill(mixBuf.begin(), mixBuf.end(), 30000);  // mixing adds, and clips
    ch->setTransform(1, 0);
    out.mix(mixBuf.data(), 100);
    // 30000 already in the buffer plus 8000 makes 38000, which is held at the 16-bit maximum
    // instead of wrapping to a negative value.
    EXPECT_EQ(mixBuf[0], 32767);

    // The fourth block ends at frame 400 of 441; the fifth asks for 100 more and gets the
    // remaining 41.
    out.mix(mixBuf.data(), 100);
    EXPECT_EQ(completes, 0);
    out.mix(mixBuf.data(), 100);  // runs past the end (441 frames)
    EXPECT_EQ(completes, 0);      // only through the loop
    loop.runPending();
    EXPECT_EQ(completes, 1);
    // The end position is the sound's 10 ms, not the 500 frames that were requested.
    EXPECT_NEAR(ch->position(), 10, 1e-9);
    EXPECT_EQ(out.playingCount(), 0u);
}

}  // namespace
