/*
 * Checks the static calls of QXGameLib from the title's side: which publisher modes let a call
 * through, and which route it then takes. On the launcher route a call becomes a relay recorded by
 * the test launcher; on the stand-alone route it becomes a command or service recorded by the test
 * host. startIn() sets up a mode and a route, the test makes its calls, and reached() returns the
 * record of that route. The library keeps its relay target, advert and more games flags in
 * statics, so a new round has to begin with a reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestLauncher.h"
#include "TitleTestHost.h"
#include "fenlow/Global.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Trace.h"
#include "qxgameapi/QXGameAPI.h"
#include "tamrow/QXGameLib.h"
#include "title/ads/AdsClass.h"
#include "title/core/Settings.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"
#include "TitleName.h"
#include "support/CaseName.h"

using platform::runtime::Value;
using tamrow::QXGameLib;
using title::TitleId;

namespace {

// Given to InitLib on the stand-alone route and expected back as the tag on the commands that
// reach the host.
constexpr const char* kPackage = "com.corvanemedia.orricktovrels";

class QXGameLibTest : public testing::Test {
protected:
    // The application is made before startOver(), and Orrick is the title for tests that select
    // none themselves.
    void SetUp() override {
        platform::runtime::Trace::setEcho(false);
        platform::runtime::AppOptions options;
        options.headless = true;
        options.windowWidth = 60;
        options.windowHeight = 100;
        app_ = std::make_unique<platform::runtime::Application>(options);
        title::TitleProfile::select(TitleId::Orrick);
        title::TGlobalClass::IsDadarGame = true;
        startOver();
    }
    // Clears the library, API, advert and global statics while the application still exists, and
    // only then drops it. Publisher and the selected title are put back separately, so a later
    // test does not inherit a mode or Orrick's profile.
    void TearDown() override {
        QXGameLib::reset();
        QXGameLib::Publisher = QXGameLib::PUBLISHER_NONE;
        qxgameapi::QXGameAPI::resetLoadedState();
        title::TGlobalClass::IsDadarGame = true;
        title::AdsClass::killInterstitialAds();
        fenlow::Global::destroyInstance();
        title::TitleProfile::select(TitleId::Selvane);
        app_.reset();
        platform::runtime::Trace::setEcho(true);
    }

    // A freshly loaded title and a fresh launcher and host.
    void startOver() {
        // Without this reset a loop over modes would carry state from round to round: the relay
        // target is kept once taken, and a pending more games request holds back the next one.
        QXGameLib::reset();
        qxgameapi::QXGameAPI::resetLoadedState();
        launcher_ = TestLauncher::make();
        host_ = std::make_unique<TitleTestHost>();
        for (const char* service : {"showAdvertisement", "showShopScreen", "showMorePocketChangeGames",
                                    "showRewardScreen", "reportGameState", "submitScore", "displayScoreboard",
                                    "grantAchievement"})
            host_->addService(service);
        // Registered apart from the others because this service has to give an answer, which is
        // true here.
        host_->addService("isPackageInstalled", true);
    }

    // Starts the title in `mode` on the launcher route (inside the launcher)
    // or on the stand-alone route (loaded by the host itself, handshake done).
    void startIn(int32_t mode, bool standAlone) {
        // Builds a new launcher and host first, so a test must set answers or failures on them
        // after this call, not before it.
        startOver();
        QXGameLib::Publisher = mode;
        title::TGlobalClass::IsDadarGame = !standAlone;
        if (standAlone) {
            // InitLib runs in whatever mode was asked for, so the gate tests also cover modes 0
            // and 4 on this route. The handshake follows, and its commands are cleared so that the
            // list begins with the test's own calls.
            QXGameLib::InitLib(&stage_, kPackage);
            host_->handOver();
            host_->calls.clear();
        } else if (mode >= 1 && mode <= 3) {
            // Reached only in modes 1 to 3. In modes 0 and 4 the library is never given the root
            // and so has no relay target.
            QXGameLib::GetMain(launcher_->root);
        }
    }
    // What the call reached: the launcher's relays or the host's commands and services.
    const std::vector<std::string>& reached(bool standAlone) const {
        // Returns a reference into the current launcher or host. The next startIn() replaces both
        // objects, so the reference must not be kept beyond its round.
        return standAlone ? host_->calls : launcher_->calls;
    }

    std::unique_ptr<platform::runtime::Application> app_;
    platform::runtime::Stage stage_{600, 1024};
    std::shared_ptr<TestLauncher> launcher_;
    std::unique_ptr<TitleTestHost> host_;
};

// --- gating by publisher mode ---

enum class Gate { HostModes, FullAds };

// One library call with the text it should produce on either route. The expected strings show the
// arguments in brackets after the name, as the recorders write them.
struct CallCase {
    const char* name;
    std::function<void()> call;
    Gate gate;
    const char* relay;       // launcher route: the relay reached first
    const char* standAlone;  // stand-alone route: the command or service reached first
};

class PublisherGateTest : public QXGameLibTest, public testing::WithParamInterface<CallCase> {};

// Makes the call in ten rounds, five modes on two routes. A FullAds call may pass in one of the
// five modes, a HostModes call in modes 1, 2 and 3.
TEST_P(PublisherGateTest, ACallPassesOnlyInTheModesThatAllowIt) {
    const CallCase& c = GetParam();
    for (bool standAlone : {false, true}) {
        for (int32_t mode = 0; mode <= 4; ++mode) {
            SCOPED_TRACE(std::string(standAlone ? "stand-alone" : "launcher") + " route, mode " +
                         std::to_string(mode));
            startIn(mode, standAlone);
            c.call();
            const bool allowed = c.gate == Gate::FullAds ? mode == QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS
                                                         : mode >= 1 && mode <= 3;
            const std::vector<std::string>& got = reached(standAlone);
            if (!allowed) {
                // The message is evaluated only if the check fails, that is, when the list has an
                // entry, so front() is not called on an empty list.
                EXPECT_TRUE(got.empty()) << got.front();
                EXPECT_TRUE(launcher_->calls.empty() && host_->calls.empty());
                continue;
            }
            // A fatal check, because the next line reads the first entry.
            ASSERT_FALSE(got.empty());
            // Only the first entry is compared, since a log line may follow the call: for Orrick,
            // ReportGameState is followed by one.
            EXPECT_EQ(got.front(), standAlone ? c.standAlone : c.relay);
            EXPECT_TRUE((standAlone ? launcher_->calls : host_->calls).empty()) << "one route only";
        }
    }
}

// The two routes can differ in more than the name. Show3rdPartyAd with one argument relays just
// that argument, while the host service also receives an empty second one.
INSTANTIATE_TEST_SUITE_P(
    Calls, PublisherGateTest,
    testing::Values(
        CallCase{"ShowMoreGames", [] { QXGameLib::ShowMoreGames(); }, Gate::HostModes, "ShowMoreGames",
                 "qxRequestShowMoreGames"},
        CallCase{"ShowAd", [] { QXGameLib::ShowAd(150, 345); }, Gate::HostModes, "ShowAd [150] [345]",
                 "qxShowAd [150] [345]"},
        CallCase{"Show3rdPartyAd", [] { QXGameLib::Show3rdPartyAd("Main Menu"); }, Gate::FullAds,
                 "Show3rdPartyAd [Main Menu]", "showAdvertisement [Main Menu] []"},
        CallCase{"ShowPocketChangeShop", [] { QXGameLib::ShowPocketChangeShop(); }, Gate::FullAds,
                 "ShowShopScreen", "showShopScreen"},
        CallCase{"ShowMorePocketChangeGames", [] { QXGameLib::ShowMorePocketChangeGames(); }, Gate::FullAds,
                 "ShowMorePocketChangeGames", "showMorePocketChangeGames"},
        CallCase{"ShowPocketChangeReward", [] { QXGameLib::ShowPocketChangeReward(); }, Gate::FullAds,
                 "ShowRewardScreen", "showRewardScreen"},
        CallCase{"OpenAppPurchasePage", [] { QXGameLib::OpenAppPurchasePage("com.other.game"); }, Gate::HostModes,
                 "OpenAppPurchasePage [com.other.game]", "openAppPurchasePage [com.other.game]"},
        CallCase{"Log", [] { QXGameLib::Log("a line"); }, Gate::HostModes, "log [a line]", "qxLog [a line]"},
        CallCase{"ReportGameState", [] { QXGameLib::ReportGameState(QXGameLib::GAMESTATE_PLAYING); },
                 Gate::HostModes, "ReportGameState [playing]", "reportGameState [playing]"},
        CallCase{"SubmitScore", [] { QXGameLib::SubmitScore("arcade", 1200, "note"); }, Gate::HostModes,
                 "SubmitScore [arcade] [1200] [note]", "submitScore [arcade] [1200] [note]"},
        CallCase{"DisplayScoreboard", [] { QXGameLib::DisplayScoreboard("extras"); }, Gate::HostModes,
                 "DisplayScoreboard [extras]", "displayScoreboard [extras]"},
        CallCase{"IsPackageInstalled", [] { QXGameLib::IsPackageInstalled("com.other.game"); }, Gate::HostModes,
                 "IsPackageInstalled [com.other.game]", "isPackageInstalled [com.other.game]"},
        CallCase{"GrantAchievement", [] { QXGameLib::GrantAchievement("grand_cup"); }, Gate::HostModes,
                 "GrantAchievement [grand_cup]", "grantAchievement [grand_cup]"}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

// Separates being refused from being told no. In modes 0 and 4 the launcher would say true, but it
// is not asked and the result is false; in mode 2 it is asked and says false; in mode 1 it is
// asked and an empty Value counts as false.
TEST_F(QXGameLibTest, IsPackageInstalledAnswersFalseOutsideTheHostModesAndWhenNobodySaysTrue) {
    struct {
        int32_t mode;
        Value answer;
        bool installed;
        bool asked;
    } cases[] = {{0, true, false, false}, {4, true, false, false}, {3, true, true, true},
                 {2, false, false, true}, {1, Value(), false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        startIn(c.mode, false);
        // Set after startIn(), which has just replaced the launcher.
        launcher_->installedAnswer = c.answer;
        EXPECT_EQ(QXGameLib::IsPackageInstalled("com.other.game"), c.installed);
        EXPECT_EQ(!launcher_->calls.empty(), c.asked);
    }
}

TEST_F(QXGameLibTest, GetPlatformAsksTheHostsRoadInEveryMode) {
    startIn(QXGameLib::PUBLISHER_QXFHOUSE_NO_ADS, false);
    launcher_->platformAnswer = "googleplay";
    EXPECT_EQ(QXGameLib::GetPlatform(), "googleplay");
    startIn(QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS, true);
    EXPECT_EQ(QXGameLib::GetPlatform(), "desktop") << "what the host wrote into the title's own API";
    startIn(QXGameLib::PUBLISHER_NONE, false);
    EXPECT_EQ(QXGameLib::GetPlatform(), "") << "no relay target is taken outside the host modes";
    // This launcher was made by the last startIn(), so the empty list speaks for the
    // PUBLISHER_NONE round alone.
    EXPECT_TRUE(launcher_->calls.empty());
}

// GetMain receives the document's root, and the relay target is the parent of its parent.
// RequestQuit is passed on to that target, and the application must not be ending by itself.
TEST_F(QXGameLibTest, RelaysToTheGrandparentAndQuittingIsTheLaunchersDecision) {
    for (int32_t mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        startIn(mode, false);
        ASSERT_TRUE(QXGameLib::hasLauncher());
        QXGameLib::RequestQuit();
        EXPECT_EQ(launcher_->calls, std::vector<std::string>{"RequestQuit"});
        EXPECT_FALSE(app_->quitting());
    }
}

TEST_F(QXGameLibTest, TheRelayTargetIsTakenOnceAndKept) {
    startIn(QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS, false);
    auto other = TestLauncher::make();
    // Moves the root under a second launcher, so looking up the grandparent again would now find
    // the other one. The later GetMain must not do so, and the call has to reach the first
    // launcher.
    other->holder->addChild(launcher_->root);  // re-parented later
    QXGameLib::GetMain(launcher_->root);
    QXGameLib::ShowMoreGames();
    EXPECT_EQ(launcher_->calls, std::vector<std::string>{"ShowMoreGames"});
    EXPECT_TRUE(other->calls.empty());
}

TEST_F(QXGameLibTest, OutsideTheHostModesQuitEndsTheApplication) {
    for (int32_t mode : {QXGameLib::PUBLISHER_NONE, QXGameLib::PUBLISHER_WEB}) {
        SCOPED_TRACE(mode);
        startIn(mode, false);
        QXGameLib::RequestQuit();
        EXPECT_TRUE(launcher_->calls.empty());
        EXPECT_TRUE(app_->quitting());
        // The quitting state belongs to the application, so the second mode needs a new one. The
        // old application is dropped first because a plain assignment would build the new one
        // while the old still existed.
        app_.reset();
        platform::runtime::AppOptions options;
        options.headless = true;
        app_ = std::make_unique<platform::runtime::Application>(options);
    }
}

TEST_F(QXGameLibTest, StandAloneQuitAsksTheHost) {
    // The mode is one in which the launcher route would relay the quit; here the same call must
    // become a host command and leave the application running.
    startIn(QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS, true);
    QXGameLib::RequestQuit();
    EXPECT_EQ(host_->calls, std::vector<std::string>{"qxRequestQuitGame"});
    EXPECT_EQ(host_->tags.back(), kPackage);
    EXPECT_FALSE(app_->quitting());
}

TEST_F(QXGameLibTest, WithoutARelayTargetEveryCallDoesNothingAndQuitEndsTheApplication) {
    QXGameLib::Publisher = QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS;
    // The sprite's parent is the stage and there is nothing above that, so the search for a
    // grandparent finds no relay target although the mode allows the calls.
    auto alone = std::make_shared<platform::runtime::Sprite>();
    app_->stage().addChild(alone);  // as under qxrun: the stage is its only parent
    QXGameLib::GetMain(alone);
    EXPECT_FALSE(QXGameLib::hasLauncher());
    // The calls return nothing, so the check is that they get through without a target and without
    // throwing. The two that return a value are checked below, with false and an empty string as
    // their answers.
    EXPECT_NO_THROW({
        QXGameLib::ReportGameState(QXGameLib::GAMESTATE_PLAYING);
        QXGameLib::ShowMoreGames();
        QXGameLib::ShowAd(150, 345);
        QXGameLib::RemoveAd();
        QXGameLib::Show3rdPartyAd("Main Menu");
        QXGameLib::SubmitScore("arcade", 10);
        QXGameLib::GrantAchievement("a");
    });
    EXPECT_FALSE(QXGameLib::ShowingAd) << "no advert box was asked for";
    EXPECT_FALSE(QXGameLib::IsPackageInstalled("com.other.game"));
    EXPECT_EQ(QXGameLib::GetPlatform(), "");
    QXGameLib::RequestQuit();
    EXPECT_TRUE(app_->quitting());
}

TEST_F(QXGameLibTest, ARelayThatThrowsIsTracedAndGoesNoFurther) {
    std::vector<std::string> lines;
    // The sink writes into the local vector by reference, so it has to be taken out again before
    // this function ends.
    auto previous = platform::runtime::Trace::setSink([&](const std::string& l) { lines.push_back(l); });
    startIn(QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS, false);
    launcher_->failing = "IsPackageInstalled";
    // The failed relay gives no answer, and the caller gets false instead of an exception.
    EXPECT_FALSE(QXGameLib::IsPackageInstalled("com.other.game"));
    launcher_->failing = "ShowMoreGames";
    EXPECT_NO_THROW(QXGameLib::ShowMoreGames());
    // Restored before the fatal check below, which could otherwise leave the test early with the
    // sink still pointing at a dead vector.
    platform::runtime::Trace::setSink(previous);
    // One trace line for each of the two failed calls, which also shows that startIn() traced
    // nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("ShowMoreGames failed: relay broke"), std::string::npos) << lines[1];
}

// --- advert box requests ---

struct AdSequence {
    const char* steps;  // S: ShowAd, R: RemoveAd
    int shows, removals;
};

class AdRequestTest : public QXGameLibTest, public testing::WithParamInterface<AdSequence> {};

// A removal is sent only while a box is requested, and it clears the request. In SRR the second R
// finds nothing to remove, giving 1 show and 1 removal; in SSR both shows go out, but a single R
// removes the request, giving 2 and 1.
TEST_P(AdRequestTest, ARemovalGoesOutOnlyForARequestedBox) {
    const AdSequence& c = GetParam();
    for (bool standAlone : {false, true}) {
        SCOPED_TRACE(standAlone ? "stand-alone" : "launcher");
        startIn(QXGameLib::PUBLISHER_QXFHOUSE_NO_ADS, standAlone);
        for (const char* s = c.steps; *s; ++s) *s == 'S' ? QXGameLib::ShowAd(150, 385) : QXGameLib::RemoveAd();
        int shows = 0, removals = 0;
        for (const std::string& call : reached(standAlone)) {
            // The comparison binds tighter than the addition, so a match adds 1 and anything else
            // adds 0.
            shows += call == (standAlone ? "qxShowAd [150] [385]" : "ShowAd [150] [385]");
            removals += call == (standAlone ? "qxRemoveAd" : "RemoveAd");
        }
        EXPECT_EQ(shows, c.shows);
        EXPECT_EQ(removals, c.removals);
        // The flag follows the last step: true after S, false after R. The test of the first
        // character guards an empty string, for which length minus 1 would wrap around.
        EXPECT_EQ(QXGameLib::ShowingAd, c.steps[0] && c.steps[std::char_traits<char>::length(c.steps) - 1] == 'S');
    }
}

// R alone covers a removal with no request before it, and SRSR shows that a removed box can be
// requested and removed again.
INSTANTIATE_TEST_SUITE_P(Sequences, AdRequestTest,
                         testing::Values(AdSequence{"R", 0, 0}, AdSequence{"SRR", 1, 1}, AdSequence{"SSR", 2, 1},
                                         AdSequence{"SRSR", 2, 2}, AdSequence{"S", 1, 0}),
    [](const ::testing::TestParamInfo<AdSequence>& info) {
        const auto& c = info.param;
        return caseName(c.steps);
    });

// --- per-title differences ---

struct TitleLogCase {
    TitleId title;
    // True where ReportGameState is followed by a log line naming the state, as for Selvane and
    // Orrick.
    bool logsGameState;
    // True where OpenAppPurchasePage is followed by a log line naming the package, as for Caldrin.
    bool logsPurchasePage;
};

class TitleLogTest : public QXGameLibTest, public testing::WithParamInterface<TitleLogCase> {};

// Compares the whole list, so the order counts as well: a log line must come straight after its
// own call. Selvane, for example, gives three entries, with the log between the two calls.
TEST_P(TitleLogTest, LogLinesFollowTheCallInTheTitlesThatSendThem) {
    const TitleLogCase& c = GetParam();
    // Overrides the Orrick profile from SetUp. startIn() leaves the selected title alone, so the
    // choice holds for the calls below.
    title::TitleProfile::select(c.title);
    startIn(QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS, false);
    QXGameLib::ReportGameState(QXGameLib::GAMESTATE_LEVEL_END);
    QXGameLib::OpenAppPurchasePage("com.other.game");
    std::vector<std::string> expected{"ReportGameState [level_end]"};
    if (c.logsGameState) expected.push_back("log [Report game state: level_end]");
    expected.push_back("OpenAppPurchasePage [com.other.game]");
    if (c.logsPurchasePage) expected.push_back("log [Open App Purchase Page ... com.other.game]");
    EXPECT_EQ(launcher_->calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Titles, TitleLogTest,
                         testing::Values(TitleLogCase{TitleId::Selvane, true, false},
                                         TitleLogCase{TitleId::Orrick, true, false},
                                         TitleLogCase{TitleId::Caldrin, false, true}),
    [](const ::testing::TestParamInfo<TitleLogCase>& info) {
        const auto& c = info.param;
        return caseName(titleName(c.title));
    });

// Tries the three titles in the two modes without a host, 0 and 4. Only Selvane in mode 0 makes
// the placeholder and its black quad visible; in the other five rounds both must stay hidden.
TEST_F(QXGameLibTest, WithoutAHostOnlySelvaneShowsItsPlaceholderAndOnlyInModeNone) {
    struct {
        TitleId title;
        int32_t mode;
        bool shown;
    } cases[] = {{TitleId::Selvane, 0, true},  {TitleId::Selvane, 4, false}, {TitleId::Orrick, 0, false},
                 {TitleId::Orrick, 4, false},  {TitleId::Caldrin, 0, false}, {TitleId::Caldrin, 4, false}};
    fenlow::Global::getInstance()._gameS = std::make_shared<platform::gpu2d::Sprite>();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.title)) + " mode " + std::to_string(c.mode));
        title::TitleProfile::select(c.title);
        startIn(c.mode, false);
        // Makes the advert objects anew in each round, and the kill at the end of the round
        // removes them, so a placeholder shown for Selvane cannot count for the next case.
        title::AdsClass::InitInterstitialAds();
        QXGameLib::Show3rdPartyAd();
        EXPECT_EQ(title::AdsClass::InterstitialAds->visible(), c.shown);
        EXPECT_EQ(title::AdsClass::blackQuad->visible(), c.shown);
        title::AdsClass::killInterstitialAds();
    }
    // Goes back to the one pair of title and mode that shows a placeholder. The call therefore
    // gets as far as wanting it, and it must cope with the objects having been killed in the last
    // round.
    title::TitleProfile::select(TitleId::Selvane);
    QXGameLib::Publisher = QXGameLib::PUBLISHER_NONE;
    EXPECT_NO_THROW(QXGameLib::Show3rdPartyAd()) << "no placeholder made: nothing to show";
}

// Needs no application or launcher, because the mode is worked out from the publisher word alone.
// Matching is exact: lower-case web and the unknown QXF_HOUSE both fall back to PUBLISHER_NONE.
TEST(QXGameLibSettings, ThePublisherWordsSelectTheModes) {
    const struct {
        const char* word;
        int32_t mode;
    } cases[] = {{"QXF_ADS", QXGameLib::PUBLISHER_QXFHOUSE_FULL_ADS},
                 {"QXF_NOADS", QXGameLib::PUBLISHER_QXFHOUSE_NO_ADS},
                 {"WEB", QXGameLib::PUBLISHER_WEB},
                 {"NONE", QXGameLib::PUBLISHER_NONE},
                 {"web", QXGameLib::PUBLISHER_NONE},
                 {"QXF_HOUSE", QXGameLib::PUBLISHER_NONE}};
    // The word is a static shared with other tests. The checks in the loop are non-fatal, so a
    // wrong mode still lets the last line put the word back.
    const std::string kept = title::Settings::publisher;
    for (const auto& c : cases) {
        title::Settings::publisher = c.word;
        EXPECT_EQ(title::Settings::publisherMode(), c.mode) << c.word;
    }
    title::Settings::publisher = kept;
}

}  // namespace
