/*
 * Checks how SoundLib hands out and reuses its channels, how music pauses, resumes and loops, and
 * how sound names are stored and ordered. named() wraps a generated WAV in an audio_Sound tied to
 * the singleton; playing it fills a channel, whose state, handle and saved position the tests read
 * directly. Effects rotate through channels 0 to 31, while music has a channel of its own. The
 * key-order tests at the end need neither fixture nor audio.
 */
#include <algorithm>
#include <vector>

#include "SoundFixture.h"
#include "fenlow/sound/SoundBank.h"
#include "fenlow/sound/StringMap.h"
#include "fenlow/sound/audio_Sound.h"
#include "fenlow/sound/gxtkSample.h"

using fenlow::sound::audio_Sound;
using fenlow::sound::gxtkChannel;
using fenlow::sound::gxtkSample;
using fenlow::sound::SoundBank;
using fenlow::sound::SoundLib;
using fenlow::sound::StringMap;

namespace {

class SoundLibTest : public SoundFixture {
protected:
    // Each call builds a new sample and sound, so a test that replays the same sound has to keep
    // the pointer.
    std::shared_ptr<audio_Sound> named(const std::string& name, int ms) {
        return std::make_shared<audio_Sound>(name, std::make_shared<gxtkSample>(loaded(ms)), lib());
    }
    gxtkChannel& music() { return lib().channels[SoundLib::kMusicChannel]; }
};

TEST_F(SoundLibTest, EffectsRotateThroughTheChannelsAndCutTheOneThirtyTwoBefore) {
    auto effect = named("CLICK1", 10000);
    std::vector<int> used;
    std::shared_ptr<platform::audio::SoundChannel> first;
    for (int i = 1; i <= 33; ++i) {
        // Shared pointers keep the old passes alive during play(), so a new pass cannot get the
        // address of a freed one and look unchanged.
        std::vector<std::shared_ptr<platform::audio::SoundChannel>> before;
        for (const gxtkChannel& c : lib().channels) before.push_back(c.channel);
        effect->play("click1");
        int changed = -1;
        for (int c = 0; c < SoundLib::kChannelCount; ++c)
            if (lib().channels[size_t(c)].channel != before[size_t(c)]) changed = c;
        used.push_back(changed);
        if (i == 1) first = lib().channels[1].channel;
    }
    // used counts from zero: effects 1 to 31 take channels 1 to 31, the 32nd takes channel 0 and
    // the 33rd returns to channel 1.
    EXPECT_EQ(used[0], 1);
    EXPECT_EQ(used[30], 31);
    EXPECT_EQ(used[31], 0);
    EXPECT_EQ(used[32], 1);
    EXPECT_EQ(lib().channels[31].soundName, "click1");
    EXPECT_EQ(lib().channels[SoundLib::kMusicChannel].state, gxtkChannel::kIdle) << "effects never take the music";
    // The clock never moves in this test, so a pass that has stopped was cut off and did not run
    // out.
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->playing()) << "the 33rd effect cuts the first";
    EXPECT_TRUE(lib().channels[1].channel->playing());
    EXPECT_TRUE(lib().channels[0].channel->playing());
}

TEST_F(SoundLibTest, GetChannelHandsOutOneToThirtyOneThenZero) {
    std::vector<int> got;
    // The counter advances before its value is handed out, which is why a fresh library begins
    // with 1 and reaches 0 only after 31.
    for (int i = 0; i < 34; ++i) got.push_back(lib().getChannel());
    for (int i = 0; i < 31; ++i) EXPECT_EQ(got[size_t(i)], i + 1);
    EXPECT_EQ(got[31], 0);
    EXPECT_EQ(got[32], 1);
    EXPECT_EQ(got[33], 2);
}

TEST_F(SoundLibTest, MusicPausedAndSilencedResumesSilentlyFromItsPosition) {
    ASSERT_EQ(lib().PlayMusic(named("HOG1", 2000)), 0);
    advanceMs(300);
    lib().PauseMusic();
    EXPECT_EQ(music().state, gxtkChannel::kPaused);
    EXPECT_NEAR(music().pausepos, 300, 0.5);
    EXPECT_FALSE(music().channel->playing());
    // Set while nothing plays, so the channel has to remember the volume until the resume.
    lib().SetMusicVolume(0);
    // A position that ran on during these five seconds would have looped to 1300 of the 2000 ms
    // (5300 less two rounds) instead of staying at 300.
    advanceMs(5000);
    lib().ResumeMusic();
    ASSERT_EQ(music().state, gxtkChannel::kPlaying);
    ASSERT_TRUE(music().channel->playing());
    EXPECT_NEAR(music().channel->position(), 300, 0.5);
    EXPECT_DOUBLE_EQ(music().channel->volume(), 0.0);
    advanceMs(100);
    EXPECT_NEAR(music().channel->position(), 400, 0.5);
    lib().SetMusicVolume(1);
    EXPECT_DOUBLE_EQ(music().channel->volume(), 1.0);
}

TEST_F(SoundLibTest, LoopingMusicResumedHalfWayPlaysToTheEndThenRestartsFromZero) {
    lib().PlayMusic(named("HOG1", 1000));
    advanceMs(500);
    lib().PauseMusic();
    // Time spent paused must not count: the resumed pass starts at 500, not at 750.
    advanceMs(250);
    lib().ResumeMusic();
    auto resumed = music().channel;
    EXPECT_NEAR(resumed->position(), 500, 0.5);
    // Steps that add up exactly in binary, so the end falls on a step.
    advanceMs(492.1875);
    // Still the pass that the resume started; no new one may appear before the sound ends.
    EXPECT_EQ(music().channel, resumed);
    EXPECT_NEAR(resumed->position(), 992.1875, 0.5);
    advanceMs(7.8125);  // the end of the sound
    // Each round of a loop is a new pass. The resumed one began at 500, and the next must begin at
    // 0 and not at the saved position again.
    ASSERT_NE(music().channel, resumed);
    EXPECT_TRUE(music().channel->playing());
    EXPECT_NEAR(music().channel->position(), 0, 0.5);
    advanceMs(1000);  // and it keeps looping
    EXPECT_TRUE(music().channel->playing());
    EXPECT_NEAR(music().channel->position(), 0, 0.5);
    EXPECT_EQ(music().state, gxtkChannel::kPlaying);
}

TEST_F(SoundLibTest, ResumeChangesNothingUnlessPaused) {
    lib().PlayMusic(named("HOG1", 1000));
    advanceMs(200);
    auto playing = music().channel;
    lib().ResumeMusic();
    EXPECT_EQ(music().channel, playing);
    EXPECT_NEAR(playing->position(), 200, 0.5);
    lib().StopMusic();
    EXPECT_EQ(music().state, gxtkChannel::kIdle);
    EXPECT_FALSE(playing->playing());
    // A stop clears the handle and the current music, so there is nothing to go back to; resuming
    // acts only on a paused channel.
    lib().ResumeMusic();
    EXPECT_EQ(music().state, gxtkChannel::kIdle);
    EXPECT_EQ(music().channel, nullptr);
    EXPECT_EQ(lib().music, nullptr);
}

TEST_F(SoundLibTest, AFinishedEffectStaysPlayingPausesAndIsReplacedNormally) {
    auto effect = named("CLICK1", 100);
    effect->play("click1");
    gxtkChannel& ch = lib().channels[1];
    auto pass = ch.channel;
    advanceMs(150);
    EXPECT_FALSE(pass->playing());
    EXPECT_EQ(ch.channel, pass) << "a one-shot is not started again";
    // The end of a one-shot does not update the channel: the state stays kPlaying and only the
    // handle tells that nothing sounds any more. The pause below therefore still marks this
    // channel paused.
    EXPECT_EQ(ch.state, gxtkChannel::kPlaying);
    for (int c = 0; c < SoundLib::kEffectChannels; ++c) lib().PauseChannel(c);
    EXPECT_EQ(ch.state, gxtkChannel::kPaused);
    EXPECT_EQ(lib().channels[2].state, gxtkChannel::kIdle) << "an idle channel stays idle";
    lib().channelCnt = 0;  // the next effect goes to channel 1 again
    named("CLICK2", 300)->play("Click2");
    EXPECT_EQ(ch.state, gxtkChannel::kPlaying);
    EXPECT_EQ(ch.soundName, "Click2");
    ASSERT_TRUE(ch.channel->playing());
    advanceMs(100);
    // The new sound starts from 0 even though it replaces a paused channel: 100 ms after its start
    // it stands at 100.
    EXPECT_NEAR(ch.channel->position(), 100, 0.5);
}

TEST_F(SoundLibTest, PlayingTheSameMusicRestartsItAndASoundWithoutSampleLeavesMusicIdle) {
    auto tune = named("HOG1", 1000);
    lib().PlayMusic(tune);
    advanceMs(400);
    auto first = music().channel;
    lib().PlayMusic(tune);
    EXPECT_FALSE(first->playing());
    EXPECT_NEAR(music().channel->position(), 0, 0.5);
    // The music channel carries this fixed name whatever the tune is called.
    EXPECT_EQ(music().soundName, "BGM");
    EXPECT_NE(music().loops, 0);

    auto empty = std::make_shared<audio_Sound>("NONE", nullptr, lib());
    // A failed call is not without effect: the tune that was playing is stopped and the channel is
    // left idle.
    EXPECT_EQ(lib().PlayMusic(empty), -1);
    EXPECT_EQ(music().state, gxtkChannel::kIdle);
    EXPECT_EQ(lib().PlayMusic(nullptr), -1);
    EXPECT_EQ(music().state, gxtkChannel::kIdle);
}

TEST_F(SoundLibTest, AVolumeSetOnAnIdleChannelSilencesLaterSounds) {
    // These channels have no pass yet, so the volume can only be kept in the channel itself and
    // has to be applied to each pass started later.
    for (int c = 0; c < SoundLib::kEffectChannels; ++c) lib().SetVolume(c, 0);
    auto effect = named("CLICK1", 500);
    effect->play("click1");
    effect->play("click1");
    EXPECT_DOUBLE_EQ(lib().channels[1].channel->volume(), 0.0);
    EXPECT_DOUBLE_EQ(lib().channels[2].channel->volume(), 0.0);
    lib().SetVolume(1, 1);
    EXPECT_DOUBLE_EQ(lib().channels[1].channel->volume(), 1.0);
}

TEST_F(SoundLibTest, OutOfRangeChannelsAreIgnored) {
    auto effect = named("CLICK1", 500);
    // Effects use 0 to 31 and music uses 32, so 33 is the first index beyond the end.
    for (int c : {-1, 33, 1000}) {
        // The result is 0 even for an ignored index, so it does not tell whether a sound started;
        // the states checked at the end do.
        EXPECT_EQ(lib().PlaySample(effect->sample, c, 0, "x"), 0);
        lib().PauseChannel(c);
        lib().ResumeChannel(c);
        lib().SetVolume(c, 0.5);
        lib().StopChannel(c);
    }
    for (const gxtkChannel& ch : lib().channels) EXPECT_EQ(ch.state, gxtkChannel::kIdle);
}

TEST_F(SoundLibTest, ReleaseStopsEveryPass) {
    lib().PlayMusic(named("HOG1", 1000));
    named("CLICK1", 1000)->play("click1");
    // Both handles are copied first, so that the passes themselves can be checked after the
    // release.
    auto m = music().channel;
    auto e = lib().channels[1].channel;
    lib().release();
    EXPECT_FALSE(m->playing());
    EXPECT_FALSE(e->playing());
    EXPECT_FALSE(m->hasEventListener(platform::audio::SoundChannel::kSoundComplete));
    EXPECT_EQ(music().state, gxtkChannel::kIdle);
}

TEST_F(SoundLibTest, TheFirstRegistrationOfANameWinsInAnyCase) {
    SoundBank bank(lib());
    auto first = loaded(100);
    auto second = loaded(200);
    bank.Load("HOG2", first);
    bank.Load("hog2", second);
    for (const char* spelling : {"HOG2", "hog2", "Hog2", "hOG2"}) {
        auto found = bank.Find(spelling);
        ASSERT_TRUE(found) << spelling;
        EXPECT_EQ(found->sample->sound, first) << spelling;
        // The sound keeps the name as first registered; neither the second registration nor the
        // spelling asked for changes it.
        EXPECT_EQ(found->name, "HOG2");
    }
    EXPECT_EQ(bank.Find("hog"), nullptr);
    EXPECT_EQ(bank.Find("hog22"), nullptr);
    EXPECT_EQ(bank.Find(""), nullptr);
}

TEST_F(SoundLibTest, SetReportsWhetherTheKeyWasNew) {
    StringMap map;
    auto a = named("A", 10);
    auto b = named("B", 10);
    EXPECT_TRUE(map.Set("KEY", a));
    // Unlike SoundBank::Load(), the map lets the later value win, and it tells "KEY" from "key",
    // so ignoring case is up to the caller.
    EXPECT_FALSE(map.Set("KEY", b));
    EXPECT_EQ(map.Get("KEY"), b);
    EXPECT_TRUE(map.Contains("KEY"));
    EXPECT_FALSE(map.Contains("key"));
}

TEST(SoundKeyOrder, CompareByUnitsWithPrefixesFirst) {
    // Units are those of UTF-16, which matters beyond the basic plane: 0xFF21 is greater than
    // 0xD83D, although the UTF-8 bytes (EF before F0) and the code points would order that pair
    // the other way round.
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"HOG1", "HOG2", -1},
        {"LEVEL_COMPLETE", "LEVEL_FAIL", -1},
        {"CLICK", "CLICK1", -1},
        {"CLICK1", "CLICK", 1},
        {"", "A", -1},
        {"HOG2", "HOG2", 0},
        {"A_", "A9", 1},  // underscore after the digits
        {"A_", "AZ", 1},  // and after the capitals
        {"WRONG_CLICK", "WRONGCLICK", 1},
        {"A", "a", -1},
        // U+FF21 is one unit 0xFF21; U+1F600 starts with the unit 0xD83D.
        {"\xEF\xBC\xA1", "\xF0\x9F\x98\x80", 1},
        {"\xC3\xA9", "\xEF\xBC\xA1", -1},
    };
    for (const auto& c : cases) {
        const int r = StringMap::string_compare(c.a, c.b);
        // Reduces the result to -1, 0 or 1, as the table lists only signs.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // The exact value is the difference of the first unequal units, here -1, or for a prefix the
    // difference in length: 5 - 7 = -2.
    EXPECT_EQ(StringMap::string_compare("HOG1", "HOG2"), '1' - '2');
    EXPECT_EQ(StringMap::string_compare("CLICK", "CLICK12"), -2);
}

TEST(SoundKeyOrder, TheMapOrderSortsKeys) {
    std::vector<std::string> keys = {"WRONG_CLICK", "HOG2", "CLICK1", "HOG1", "CLICK", "LEVEL_FAIL", "LEVEL_COMPLETE"};
    // std::sort needs a strict weak ordering, so Order must give false for equal keys.
    std::sort(keys.begin(), keys.end(), StringMap::Order{});
    const std::vector<std::string> want = {"CLICK",      "CLICK1",     "HOG1",       "HOG2",
                                           "LEVEL_COMPLETE", "LEVEL_FAIL", "WRONG_CLICK"};
    EXPECT_EQ(keys, want);
}

}  // namespace
