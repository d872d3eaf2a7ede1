/*
 * Drives the sound facade and the loader with generated WAV files and the titles' own data sets,
 * and steps playback with a manual clock. Sounds enter the facade either through addSound() or
 * through a SoundLoader that works off the lists in assetPath; the tests then read the outcome
 * from the facade's bank and from the channels of the SoundLib singleton. assetPath, FileStorage,
 * Global and SoundLib are shared by the whole process, so the fixture resets them around each
 * test. A load that has files to read ends only as the loop runs its pending work, so tests turn
 * the loop before they look.
 */
#include <fstream>
#include <vector>

#include "SoundFixture.h"
#include "fenlow/Global.h"
#include "fenlow/SoundAsset.h"
#include "fenlow/assetPath.h"
#include "fenlow/sound/SoundBank.h"
#include "fenlow/sound/SoundLoader.h"
#include "fenlow/sound/audio_Sound.h"
#include "fenlow/sound/SoundTable.h"
#include "fenlow/sound/gxtkSample.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"
#include "title/core/TitleProfile.h"

using fenlow::assetPath;
using fenlow::SoundAsset;
using fenlow::sound::gxtkChannel;
using fenlow::sound::SoundLib;
using fenlow::sound::SoundLoader;
using fenlow::sound::SoundTable;
using title::TitleId;

namespace {

// Every id other than Orrick and Caldrin falls through to the Selvane folder, so a new title needs
// its own branch here or its tests would read Selvane's sounds.
const char* folderOf(TitleId id) {
    return id == TitleId::Orrick ? "data_orrick" : id == TitleId::Caldrin ? "data_caldrin" : "data_selvane";
}

class SoundAssetTest : public SoundFixture {
protected:
    // The base goes first: it makes loop_ current and drops the old SoundLib, so firstInit() runs
    // against fresh state.
    void SetUp() override {
        SoundFixture::SetUp();
        assetPath::reset();
        facade_.firstInit();
    }
    // The shared state goes before the base destroys SoundLib and clears the current loop. facade_
    // is a member, so its destructor runs only after all of this.
    void TearDown() override {
        assetPath::reset();
        platform::runtime::FileStorage::reset();
        fenlow::Global::destroyInstance();
        SoundFixture::TearDown();
    }

    // The title's sounds from the generated data set, as its title screen
    // loads them.
    void loadTitleSounds(TitleId id, SoundAsset& facade) {
        platform::runtime::FileStorage::setApplicationDirectory(QX_APP_DIR);
        // The folder and the lists have to be in place before load(), which takes no list itself
        // and works from assetPath.
        assetPath::start("", std::string(folderOf(id)) + "/sounds/");
        SoundTable::fillAssetPath(id);
        SoundLoader loader(facade);
        int done = 0;
        loader.load([&] { ++done; });
        // The limit of 100 turns makes a load that never calls back fail the check below instead
        // of hanging the test.
        for (int i = 0; i < 100 && done == 0; ++i) loop_.runPending();
        // A failed ASSERT returns from this helper only, which is why the helper must be void; the
        // calling test carries on after it.
        ASSERT_EQ(done, 1) << title::TitleProfile::of(id).titleName;
    }
    // The file the music channel plays.
    std::string musicFile() {
        const gxtkChannel& m = lib().channels[SoundLib::kMusicChannel];
        // An idle or paused channel gives an empty name, which equals none of the expected files,
        // so a tune that did not start shows up as a mismatch.
        if (m.state != gxtkChannel::kPlaying || !m.sample) return "";
        return std::filesystem::path(m.sample->sound->url()).filename().string();
    }
    // Null for a channel without a sample. Callers compare the pointer itself, so equality means
    // the very same Sound object and not just an equal file.
    std::shared_ptr<platform::audio::Sound> soundOf(int channel) {
        const gxtkChannel& c = lib().channels[size_t(channel)];
        return c.sample ? c.sample->sound : nullptr;
    }

    SoundAsset facade_;
};

TEST_F(SoundAssetTest, EachTitleRegistersItsTableAndFindsItsTunes) {
    // The name asked need not resemble the file: Selvane answers "hog1" with Title1.mp3 and keeps
    // HOG1.mp3 for "Minigame1", while the other two titles answer "hog1" with HOG1.mp3.
    const struct {
        TitleId id;
        size_t count;
        std::vector<std::pair<const char*, const char*>> tunes;  // name asked, file heard
    } cases[] = {
        {TitleId::Selvane, 13, {{"hog1", "Title1.mp3"}, {"Minigame1", "HOG1.mp3"}}},
        {TitleId::Orrick, 13, {{"hog1", "HOG1.mp3"}, {"hog2", "HOG2.mp3"}}},
        {TitleId::Caldrin,
         16,
         {{"title1", "Title1.mp3"},
          {"title2", "Title2.mp3"},
          {"hog1", "HOG1.mp3"},
          {"hog2", "HOG2.mp3"},
          {"hog3", "HOG3.mp3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(title::TitleProfile::of(c.id).titleName);
        // A new facade for each title, so that a name registered for one title cannot answer for
        // the next.
        SoundAsset facade;
        facade.firstInit();
        assetPath::reset();
        loadTitleSounds(c.id, facade);
        const auto table = SoundTable::of(c.id);
        ASSERT_EQ(table.size(), c.count);
        for (const auto& e : table) {
            auto found = facade._soundBank->Find(e.name);
            ASSERT_TRUE(found) << e.name;
            EXPECT_EQ(std::filesystem::path(found->sample->sound->url()).filename(), e.file);
        }
        for (const auto& [name, file] : c.tunes) {
            facade.playMusic(name);
            EXPECT_EQ(musicFile(), file) << name;
        }
    }
}

TEST_F(SoundAssetTest, TheProfilesTunesAreRegistered) {
    for (TitleId id : {TitleId::Selvane, TitleId::Orrick}) {
        const auto& p = title::TitleProfile::of(id);
        std::vector<std::string> names;
        // Both sides pass through keyOf(), so a profile may spell a tune differently from the
        // table as long as the two give the same key.
        for (const auto& e : SoundTable::of(id)) names.push_back(fenlow::sound::SoundBank::keyOf(e.name));
        for (const std::string& tune : {p.calmTune, p.livelyTune})
            EXPECT_NE(std::find(names.begin(), names.end(), fenlow::sound::SoundBank::keyOf(tune)), names.end())
                << p.titleName << ' ' << tune;
    }
}

TEST_F(SoundAssetTest, NamesAreCaseInsensitiveAndUnknownNamesPlayNothing) {
    auto wrong = loaded(300);
    facade_.addSound("wrong_click", wrong);
    facade_.addSound("HOG2", loaded(1000));
    facade_.playSFX("WRONG_CLICK");
    EXPECT_EQ(soundOf(1), wrong);
    // The channel keeps the spelling of the call, not the one the sound was registered under.
    EXPECT_EQ(lib().channels[1].soundName, "WRONG_CLICK");
    EXPECT_TRUE(lib().channels[1].channel->playing());
    facade_.playMusic("hog2");
    EXPECT_EQ(lib().channels[SoundLib::kMusicChannel].state, gxtkChannel::kPlaying);

    // "right_click" was never added. Channel 2 would be next in turn, so it must stay idle, the
    // counter must stay at 1 and the tune started above must play on.
    facade_.playSFX("right_click");
    facade_.playMusic("right_click");
    EXPECT_EQ(lib().channels[2].state, gxtkChannel::kIdle);
    EXPECT_EQ(lib().channelCnt, 1) << "an unknown name takes no channel";
    EXPECT_TRUE(lib().channels[SoundLib::kMusicChannel].channel->playing()) << "nor stops the music";
}

TEST_F(SoundAssetTest, PlayingTheTuneThatPlaysRestartsIt) {
    facade_.addSound("hog1", loaded(2000));
    facade_.playMusic("hog1");
    advanceMs(750);
    // Keeps the handle of the first pass, because a restart puts a new one in the channel: the old
    // must have stopped and the new must stand at 0, not at 750 ms.
    auto before = lib().channels[SoundLib::kMusicChannel].channel;
    facade_.playMusic("HOG1");
    auto after = lib().channels[SoundLib::kMusicChannel].channel;
    EXPECT_FALSE(before->playing());
    EXPECT_NEAR(after->position(), 0, 0.5);
}

TEST_F(SoundAssetTest, HostPauseThenResumeWhileMutedResumesTheMusicSilently) {
    facade_.addSound("hog1", loaded(2000));
    facade_.addSound("click1", loaded(1000));
    facade_.playMusic("hog1");
    facade_.playSFX("click1");
    advanceMs(250);
    // Host pause: volumes 0, then both paused.
    facade_.SetMusicVolume(0);
    facade_.SetSFXVolume(0);
    facade_.PauseMusic();
    facade_.PauseSFX();
    advanceMs(4000);
    // Host resume while the user has muted: only the music resumes.
    facade_.ResumeMusic();
    const gxtkChannel& m = lib().channels[SoundLib::kMusicChannel];
    ASSERT_EQ(m.state, gxtkChannel::kPlaying);
    // The pause came at 250 ms, so playback goes on from there, and the volume of 0 set before the
    // pause still applies.
    EXPECT_NEAR(m.channel->position(), 250, 0.5);
    EXPECT_DOUBLE_EQ(m.channel->volume(), 0.0);
    // A reference to the live channel, so the last check, a second later, sees its state at that
    // time and not a copy.
    const gxtkChannel& e = lib().channels[1];
    EXPECT_EQ(e.state, gxtkChannel::kPaused);
    EXPECT_FALSE(e.channel->playing()) << "effects stay silent for good";
    advanceMs(1000);
    EXPECT_EQ(e.state, gxtkChannel::kPaused);
}

TEST_F(SoundAssetTest, MutingSilencesEffectsThatStartLater) {
    facade_.addSound("click1", loaded(500));
    facade_.SetSFXVolume(0);
    EXPECT_DOUBLE_EQ(lib().channels[SoundLib::kMusicChannel].transform.volume, 1.0) << "music keeps its own volume";
    // Forty effects are more than the 32 channels that effects rotate through: the counter runs
    // from 1 to 31, then 0, then 1 to 8, so reused channels are checked for silence too.
    for (int i = 0; i < 40; ++i) {
        facade_.playSFX("click1");
        // After a play, channelCnt is the index of the channel just used.
        const auto& handle = lib().channels[size_t(lib().channelCnt)].channel;
        ASSERT_TRUE(handle);
        ASSERT_DOUBLE_EQ(handle->volume(), 0.0) << "effect " << i;
    }
    facade_.SetSFXVolume(1);
    facade_.playSFX("click1");
    EXPECT_DOUBLE_EQ(lib().channels[size_t(lib().channelCnt)].channel->volume(), 1.0);
}

TEST_F(SoundAssetTest, FirstInitRunsOnce) {
    // SetUp() has already called firstInit(), so the call below is the second one. It must keep
    // this bank, or the sounds added so far would be lost.
    auto bank = facade_._soundBank;
    facade_.addSound("hog1", loaded(100));
    facade_.firstInit();
    EXPECT_EQ(facade_._soundBank, bank);
    EXPECT_TRUE(facade_._soundBank->Find("hog1"));
}

TEST_F(SoundAssetTest, TheFacadeLetsGoOfItsPassesWhenItEnds) {
    // Held outside the block so that the pass can still be examined once the facade is gone.
    std::shared_ptr<platform::audio::SoundChannel> music;
    {
        SoundAsset other;
        other.firstInit();
        other.addSound("hog1", loaded(1000));
        other.playMusic("hog1");
        music = lib().channels[SoundLib::kMusicChannel].channel;
        ASSERT_TRUE(music->playing());
    }
    EXPECT_FALSE(music->playing());
    EXPECT_FALSE(music->hasEventListener(platform::audio::SoundChannel::kSoundComplete));
}

// The title screen's loading chain.
class SoundLoaderTest : public SoundAssetTest {
protected:
    // Entry i of files is stored under entry i of names, so both lists need the same length and
    // order.
    void useList(const std::vector<std::string>& files, const std::vector<std::string>& names) {
        assetPath::start("", dir_ + "/");
        assetPath::soundAr = files;
        assetPath::soundNameAr = names;
    }
};

TEST_F(SoundLoaderTest, AFailedSoundIsReportedOnceAndSkipped) {
    writeWav("one.wav", 100);
    writeWav("four.wav", 100);
    // The file exists but holds no audio, which is a different failure from the missing
    // absent.mp3. The temporary stream closes at the end of the statement, so the bytes are on
    // disk before the load begins.
    std::ofstream(dir_ + "/noise.mp3") << std::string(3000, 'Z');
    useList({"one.wav", "absent.mp3", "noise.mp3", "four.wav"}, {"one", "two", "three", "four"});
    // Has to exist before the load starts in order to catch its messages.
    platform::runtime::Trace::Capture capture;
    SoundLoader loader(facade_);
    int done = 0;
    loader.load([&] { ++done; });
    EXPECT_TRUE(loader.loading());
    for (int i = 0; i < 20; ++i) loop_.runPending();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(loader.loading());
    EXPECT_TRUE(facade_._soundBank->Find("one"));
    EXPECT_FALSE(facade_._soundBank->Find("two"));
    EXPECT_FALSE(facade_._soundBank->Find("three"));
    // A failure must use up its name as well as its file; if the names stood still, four.wav would
    // end up under "two".
    auto four = facade_._soundBank->Find("four");
    ASSERT_TRUE(four) << "the names after a failure keep their files";
    EXPECT_EQ(std::filesystem::path(four->sample->sound->url()).filename(), "four.wav");
    EXPECT_EQ(capture.count("absent.mp3"), 1u);
    EXPECT_EQ(capture.count("noise.mp3"), 1u);
    EXPECT_EQ(capture.count("\"two\""), 1u);
}

TEST_F(SoundLoaderTest, AnEmptyListEndsAtOnce) {
    useList({}, {});
    SoundLoader loader(facade_);
    int done = 0;
    loader.load([&] { ++done; });
    // The loop has not turned yet: with nothing to load, the callback runs inside load() itself.
    // The second call shows that a loader can be used again after it has ended.
    EXPECT_EQ(done, 1);
    loader.load([&] { ++done; });
    EXPECT_EQ(done, 2);
}

TEST_F(SoundLoaderTest, ASecondLoadJoinsTheFirstAndRegistersEverySoundOnce) {
    writeWav("a.wav", 100);
    writeWav("b.wav", 100);
    writeWav("c.wav", 100);
    useList({"a.wav", "b.wav", "c.wav"}, {"a", "b", "c"});
    SoundLoader loader(facade_);
    int first = 0, second = 0;
    loader.load([&] { ++first; });
    // One turn lets the first load get under way before the second request arrives; both callbacks
    // must then run exactly once.
    loop_.runPending();
    loader.load([&] { ++second; });
    for (int i = 0; i < 20; ++i) loop_.runPending();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    for (const char* n : {"a", "b", "c"}) {
        auto s = facade_._soundBank->Find(n);
        ASSERT_TRUE(s) << n;
        EXPECT_EQ(std::filesystem::path(s->sample->sound->url()).filename(), std::string(n) + ".wav");
    }
    // Both counters stand at the length of the list, so files and names were stepped through
    // together.
    EXPECT_EQ(assetPath::soundArCnt, 3);
    EXPECT_EQ(assetPath::soundNameArCnt, 3);
}

TEST_F(SoundLoaderTest, ALoaderDroppedMidwayLeavesNothingBehind) {
    writeWav("a.wav", 100);
    useList({"a.wav"}, {"a"});
    int done = 0;
    {
        // The loader dies before the loop has turned, so work still queued must neither run the
        // callback nor reach for the destroyed loader.
        SoundLoader loader(facade_);
        loader.load([&] { ++done; });
    }
    for (int i = 0; i < 5; ++i) loop_.runPending();
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(facade_._soundBank->Find("a"));
}

}  // namespace
