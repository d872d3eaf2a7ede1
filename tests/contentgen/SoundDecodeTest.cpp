// The runtime decodes sounds itself: the generated MP3 sounds and WAV files
// come out as SDL_mixer, which the runtime no longer loads, decodes them.
#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/WavWriter.h"
#include "platform/audio/AudioOutput.h"

namespace {

using platform::audio::AudioOutput;
using platform::audio::SoundBuffer;

std::vector<uint8_t> fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SDL_mixer's reading of the same bytes, in the output's format.
std::vector<int16_t> mixerSamples(const std::vector<uint8_t>& bytes) {
    // The mixer converts what it loads to the format of the open device, so the fixture must have
    // opened one first. An empty result means the mixer could not load the bytes.
    std::vector<int16_t> out;
    // The final 1 makes the mixer close the memory stream itself, whether or not loading succeeds.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!chunk) return out;
    // alen counts bytes and a sample takes two, hence the halving. The samples are copied out
    // because Mix_FreeChunk releases the buffer.
    out.assign(reinterpret_cast<const int16_t*>(chunk->abuf), reinterpret_cast<const int16_t*>(chunk->abuf) + chunk->alen / 2);
    Mix_FreeChunk(chunk);
    return out;
}

// Opens SDL_mixer at the runtime's own frequency, in 16-bit stereo, so that its output can be
// compared sample by sample with AudioOutput::decode.
class Decoder : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before the audio subsystem starts, which is when SDL picks its driver; the
        // dummy one needs no sound hardware.
        ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // The last argument, 0, allows no change to the requested format, so the device cannot
        // settle on another rate or sample type.
        ASSERT_EQ(Mix_OpenAudioDevice(AudioOutput::kFrequency, AUDIO_S16SYS, 2, 1024, nullptr, 0), 0) << Mix_GetError();
        opened_ = true;
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp fails, so the device is closed only if it
        // was opened.
        if (opened_) Mix_CloseAudio();
    }
    bool opened_ = false;
};

TEST_F(Decoder, ShippedMp3SoundsComeOutAsSdlMixerDecodesThem) {
    int checked = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(QX_APP_DIR) / "data_selvane/sounds")) {
        // At most six MP3 files are compared, in whatever order the directory lists them.
        if (e.path().extension() != ".mp3" || checked == 6) continue;
        const auto bytes = fileBytes(e.path());
        SoundBuffer ours;
        std::string why;
        ASSERT_TRUE(AudioOutput::decode(bytes, ours, &why)) << e.path() << ": " << why;
        const auto theirs = mixerSamples(bytes);
        ASSERT_FALSE(theirs.empty()) << e.path();
        EXPECT_EQ(ours.frequency, AudioOutput::kFrequency);
        EXPECT_EQ(ours.samples.size(), theirs.size()) << e.path();
        EXPECT_EQ(ours.samples, theirs) << e.path();
        ++checked;
    }
    // Without this, a directory holding no MP3 file would pass with nothing compared.
    EXPECT_GT(checked, 0);
}

TEST_F(Decoder, AWavAtAnotherRateIsConvertedAsSdlMixerConvertsIt) {
    // 11025 frames at 22050 Hz last 500 ms, the length expected below after conversion to the
    // output's rate.
    const auto bytes = audiotest::wav(11025, 1200, 22050);
    SoundBuffer ours;
    ASSERT_TRUE(AudioOutput::decode(bytes, ours));
    EXPECT_EQ(ours.samples, mixerSamples(bytes));
    EXPECT_NEAR(ours.lengthMs(), 500, 1);
}

TEST_F(Decoder, BytesThatAreNoSoundAreRefusedWithAReason) {
    // A RIFF tag with nothing after it, 64 equal bytes, and the start of an Ogg page cut off after
    // six bytes: two of the three begin like a real sound, so a known signature alone must not be
    // accepted.
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{'R', 'I', 'F', 'F'}, std::vector<uint8_t>(64, 0x55),
                                              std::vector<uint8_t>{'O', 'g', 'g', 'S', 0, 2}}) {
        SoundBuffer out;
        std::string why;
        EXPECT_FALSE(AudioOutput::decode(bytes, out, &why));
        EXPECT_NE(why.find("not a sound that can be decoded"), std::string::npos) << why;
    }
}

}  // namespace
