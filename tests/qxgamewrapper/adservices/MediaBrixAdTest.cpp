// The MediaBrix adapter: its two setting forms, the zones it loads, the
// availability by video type, the outcomes it tells the module itself, and
// the bounded retry of the Rewards zone, and the offers withheld after
// declined views.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AdServicesFixture.h"
#include "ScriptedRewardNetworks.h"
#include "platform/runtime/Event.h"
#include "qxgamewrapper/adservices/rewarded/MediaBrixAd.h"
#include "support/services/ServiceLoop.h"

namespace {

using namespace qxgamewrapper;
using qxgamewrapper::adservices::AdNetworkBase;
using qxgamewrapper::adservices::rewarded::MediaBrixAd;
using platform::runtime::Value;
using platform::runtime::ValueObject;
using Lines = std::vector<std::string>;
using MB = qxgamewrapper::adservices::sdk::MediaBrixSdk;

// Plays a scripted MediaBrix SDK against the adapter and checks what comes out. A test writes the
// setting and creates the adapter through start(), sends zone events with notice(), and puts the
// module's question with ask(). Results are read from three records: the SDK's log for loads and
// shows, the shared journal for messages to the module, and the tracked events. The setting has to
// be in place before the adapter is created, and a zone needs a ready notice before a show can
// reach the SDK.
constexpr const char* kRewards = "Android_Rewards";
constexpr const char* kRescue = "Android_Rescue";

class MediaBrixAdTest : public AdServicesFixture {
protected:
    testsupport::ServiceLoop loop;
    std::shared_ptr<fakes::Rewards> rewards = std::make_shared<fakes::Rewards>(journal);
    std::shared_ptr<scripted::MediaBrix> sdk;
    std::shared_ptr<MediaBrixAd> ad;

    // The fake manager and the scripted SDK must be in their slots before start() creates an
    // adapter. The manager slot is static, so it outlives a test unless TearDown() empties it.
    void SetUp() override {
        AdServicesFixture::SetUp();
        QXGameWrapper::rewardAdManager = rewards;
        sdk = scripted::MediaBrix::install<scripted::MediaBrix>();
    }
    // The adapter goes first, while the SDK and the manager it works with are still installed; the
    // base fixture is taken down last.
    void TearDown() override {
        ad.reset();
        scripted::uninstallRewarded();
        QXGameWrapper::rewardAdManager.reset();
        AdServicesFixture::TearDown();
    }
    // The started notice carries status "ok", so when this returns the adapter has already made
    // the loads its mode asks for.
    void start(const std::string& mbr) {
        settings(text("mbr", mbr));
        ad = AdNetworkBase::create<MediaBrixAd>();
        sdk->emit(MB::STARTED, Value(ValueObject{{"status", "ok"}}));
    }
    void notice(const char* type, const char* zone) { sdk->emit(type, Value(ValueObject{{"zone", zone}})); }
    // Comparing rfind at position 0 is a prefix test. The entries keep their order and arguments,
    // so a comparison with a full list also proves that no other zone was loaded.
    Lines loads() const {
        Lines out;
        for (const auto& line : sdk->log())
            if (line.rfind("load(", 0) == 0) out.push_back(line);
        return out;
    }
    // Gathers each way an outcome could be reported, the manager's videoSuccess() and videoFail()
    // included. A list holding only notifyModule entries therefore shows that the adapter told the
    // module itself, without the manager's result overlays.
    Lines messages() const {
        Lines out;
        for (const auto& e : journal)
            if (e.rfind("rewards.notifyModule(", 0) == 0 || e == "rewards.videoSuccess()" || e == "rewards.videoFail()")
                out.push_back(e);
        return out;
    }
    // "replace" stands for all three texts, so only the video type differs between questions.
    bool ask(const std::string& type) { return ad->isRewardedVideoAvailable(type, "replace", "replace", "replace"); }
};

TEST_F(MediaBrixAdTest, ThePlainFormIsTheIdWithDefaultTextsAndLoadsRewardsOnly) {
    start("mb-app-77");
    EXPECT_EQ(sdk->log().front(), "initialize(" + std::string(MediaBrixAd::BASE_URL) + ",mb-app-77)");
    // The plain form brings a default title, which the load carries. The sub-setting form has no
    // such default: there the text after the comma stays empty.
    EXPECT_EQ(loads(), (Lines{"load(Android_Rewards,Level Complete!)"}));
    EXPECT_EQ(ad->rewardsVars().at("rewardText"), "Unlock Next Level For Free!");
    EXPECT_EQ(ad->rescueVars().at("achievementText"), "Unlock to keep playing!");
    EXPECT_TRUE(ad->includesRewardUI());
    EXPECT_EQ(journalCount("rewards.includeAdProvider()"), 1u);
    EXPECT_EQ(journalCount("interstitials.includeAdProvider()"), 0u);
    EXPECT_TRUE(nothingLogged({"mb-app-77"}));
}

TEST_F(MediaBrixAdTest, TheSubSettingFormWithBothLoadsRewardsThenRescueWithItsTexts) {
    // Semicolons part the sub-settings and a comma parts each key from its value. Mode "both" is
    // what adds the second load.
    start("appID,mb-1;mode,both;achievementText,T;rewardText,R");
    EXPECT_EQ(loads(), (Lines{"load(Android_Rewards,T)", "load(Android_Rescue,T)"}));
    // Without help texts the Rescue variables take R for both of their texts, although the load of
    // that zone carries T.
    EXPECT_EQ(ad->rescueVars().at("achievementText"), "R");
    EXPECT_EQ(ad->rescueVars().at("rewardText"), "R");
    EXPECT_EQ(ad->rescueVars().at("useMBbutton"), "true");
}

TEST_F(MediaBrixAdTest, HelpTextsTakeTheRescueZone) {
    // H takes the place of T in the load and X the place of R in the Rescue variables, so the help
    // texts win when both kinds are given.
    start("appID,mb-1;mode,rescue;achievementText,T;rewardText,R;helpTitle,H;helpText,X");
    EXPECT_EQ(loads(), (Lines{"load(Android_Rescue,H)"}));
    EXPECT_EQ(ad->rescueVars().at("rewardText"), "X");
    EXPECT_EQ(ad->rewardsVars().at("rescueTitle"), "H");
}

// The mode decides what is loaded at start, while the two ready flags are sent as notices
// afterwards. A case can so make a zone ready that its mode did not load.
struct TypeCase {
    const char* name;
    const char* mode;
    const char* type;
    bool rewardsReady, rescueReady, answer;
    const char* event;
};

class MediaBrixTypeTest : public MediaBrixAdTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(MediaBrixTypeTest, TheVideoTypeChoosesTheZone) {
    const TypeCase& c = GetParam();
    start(std::string("appID,mb-1;mode,") + c.mode);
    if (c.rewardsReady) notice(MB::AD_READY, kRewards);
    if (c.rescueReady) notice(MB::AD_READY, kRescue);
    EXPECT_EQ(ask(c.type), c.answer);
    const Lines events = trackedEvents();
    // Both sides are booleans, so a case that names an event needs that event to be tracked.
    EXPECT_EQ(std::find(events.begin(), events.end(), c.event) != events.end(), std::string(c.event) != "");
}

// In the first case only Rewards is ready and "help" gets false, because that type looks at Rescue
// alone. "both" under mode rescue gets true from a ready Rewards zone, so the type and not the
// mode picks the zone. "bonus" is refused even with both zones ready.
INSTANTIATE_TEST_SUITE_P(
    Types, MediaBrixTypeTest,
    testing::Values(TypeCase{"HelpAsksRescue", "both", "help", true, false, false, ""},
                    TypeCase{"HelpWhenRescueIsReady", "both", "help", false, true, true, ""},
                    TypeCase{"BothAsksRewards", "rescue", "both", true, false, true, ""},
                    TypeCase{"ReplaceWithModeBothAsksRewards", "both", "replace", true, true, true, ""},
                    TypeCase{"AchievementAsksRewards", "rescue", "achievement", false, true, false, ""},
                    TypeCase{"AnUnknownTypeIsFalseAndTracked", "both", "bonus", true, true, false,
                             "rewardStats-mediabrix-fail-unsupported-type: bonus"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaBrixAdTest, AConfirmedRewardsViewCompletesOnceAndLoadsAgain) {
    start("mb-app");
    notice(MB::AD_READY, kRewards);
    // The title given here is kept for the next load of the zone. The later question passes
    // "replace", which does not overwrite it, so the reload carries "Nice!".
    ASSERT_TRUE(ad->isRewardedVideoAvailable("achievement", "Nice!", "Ten coins", "replace"));
    ad->showRewardedVideo();
    EXPECT_FALSE(ask("achievement")) << "a shown zone is no longer ready";
    notice(MB::AD_REWARD_CONFIRMATION, kRewards);
    // The close after a confirmation adds no second message: the outcome was settled by the
    // confirmation, and the close leads on to the reload.
    notice(MB::AD_CLOSED, kRewards);
    EXPECT_EQ(messages(), (Lines{"rewards.notifyModule(rewardVideoComplete)"}));
    EXPECT_EQ(loads(), (Lines{"load(Android_Rewards,Level Complete!)", "load(Android_Rewards,Nice!)"}));
    EXPECT_EQ(sdk->count("show"), 1u);
    const Lines events = trackedEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "rewardSuccess-mediabrix"), events.end());
}

TEST_F(MediaBrixAdTest, AClosedViewWithoutConfirmationFailsAndAShowOfAnUnreadyZoneDoesNothing) {
    start("appID,mb-1;mode,both");
    ask("help");
    // Rescue has had no ready notice yet, so the show stops in the adapter and never reaches the
    // SDK.
    ad->showRewardedVideo();
    EXPECT_EQ(sdk->count("show"), 0u);
    notice(MB::AD_READY, kRescue);
    ask("help");
    ad->showRewardedVideo();
    notice(MB::AD_CLOSED, kRescue);
    // A close for a zone the adapter does not know must add neither a message nor a load. The
    // single failure and the last log entry below both depend on that.
    notice(MB::AD_CLOSED, "Elsewhere");
    EXPECT_EQ(messages(), (Lines{"rewards.notifyModule(rewardVideoFail)"}));
    EXPECT_EQ(sdk->log().at(sdk->log().size() - 1), "load(Android_Rescue,)");
}

TEST_F(MediaBrixAdTest, AnUnavailableRewardsZoneIsRetriedEveryPeriodWithoutLimit) {
    start("mb-app");
    constexpr int kUnavailable = 12;
    for (int i = 0; i < kUnavailable; ++i) {
        // Each round needs its own unavailable notice, since one notice starts one timer and the
        // timer fires once.
        notice(MB::AD_UNAVAILABLE, kRewards);
        loop.advanceMs(MediaBrixAd::RETRY_MS - 1);
        // The first load comes from the start and each finished round adds one: round 0 still sees
        // 1 here, round 11 sees 12, and the end sees 13.
        EXPECT_EQ(loads().size(), 1u + i) << "not before the full period";
        loop.advanceMs(1);
    }
    EXPECT_EQ(loads().size(), 1u + kUnavailable);
    const Lines events = trackedEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Android_Rewards-Unavailable-mediabrix"), kUnavailable);
    EXPECT_EQ(std::count(events.begin(), events.end(), "mediaBrixRecheckFromTimer"), kUnavailable);
}

TEST_F(MediaBrixAdTest, AReadyNoticeLeavesTheTimerRunningAndItsFiringLoadsNothing) {
    start("mb-app");
    notice(MB::AD_UNAVAILABLE, kRewards);
    loop.advanceMs(MediaBrixAd::RETRY_MS - 1);
    // The notice arrives one millisecond before the timer is due. It marks the zone ready but does
    // not stop the timer, so the firing still tracks its event and then skips the load.
    notice(MB::AD_READY, kRewards);
    EXPECT_TRUE(ad->retrying());
    loop.advanceMs(1);
    EXPECT_FALSE(ad->retrying());
    const Lines events = trackedEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "mediaBrixRecheckFromTimer"), 1);
    EXPECT_EQ(loads().size(), 1u) << "the zone is ready: nothing is loaded";
}

TEST_F(MediaBrixAdTest, EachActivationWhileTheZoneIsNotReadyStartsTheTimer) {
    start("mb-app");
    notice(MB::AD_UNAVAILABLE, kRewards);
    // Deactivation stops a running timer, and activation starts a new one because Rewards is still
    // not ready. Only the first round has an unavailable notice before it, so the later ones show
    // that activation alone is enough. One load at start and eight firings make 9.
    for (int i = 0; i < 8; ++i) {
        platform::runtime::Event deactivate(platform::runtime::events::kDeactivate);
        platform::runtime::EventDispatcher::broadcast(deactivate);
        EXPECT_FALSE(ad->retrying());
        platform::runtime::Event activate(platform::runtime::events::kActivate);
        platform::runtime::EventDispatcher::broadcast(activate);
        EXPECT_TRUE(ad->retrying());
        loop.advanceMs(MediaBrixAd::RETRY_MS);
    }
    EXPECT_EQ(loads().size(), 9u);
}

TEST_F(MediaBrixAdTest, TheLifeCyclePausesResumesAndRetriesOnActivation) {
    start("appID,mb-1");
    EXPECT_TRUE(loads().empty()) << "no mode, no zone at start";
    platform::runtime::Event deactivate(platform::runtime::events::kDeactivate);
    platform::runtime::EventDispatcher::broadcast(deactivate);
    platform::runtime::Event activate(platform::runtime::events::kActivate);
    platform::runtime::EventDispatcher::broadcast(activate);
    // With no mode nothing was loaded, so Rewards counts as not ready and activation starts the
    // retry that finally loads it.
    EXPECT_TRUE(ad->retrying());
    loop.advanceMs(MediaBrixAd::RETRY_MS);
    EXPECT_EQ(loads(), (Lines{"load(Android_Rewards,)"}));
    ad->onExit();
    // Taken after onExit(), so destroy() must be the last call the SDK saw, with one pause and one
    // resume before it.
    const Lines log = sdk->log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "pause()"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "resume()"), 1);
    EXPECT_EQ(log.back(), "destroy()");
}

// These names are compared letter by letter with the tracked events, so they have to be spelled
// just as the adapter tracks them.
constexpr const char* kWithheld = "rewardAvailableButSkippedFromPrevoiusDeclines-mediabrix";
constexpr const char* kChance = "givingUserAnotherChance-mediabrix";

// Views the player has watched before the question: a letter per view,
// "d"/"D" a declined Rewards/Rescue view, "r"/"R" a rewarded one.
struct DeclineCase {
    const char* name;
    const char* views;
    // The count expected after the views, not the number of declined ones: "ddR" has two declines
    // and ends at 1.
    int declines;
    double draw;  // the draw for the question itself
    bool answer;
    const char* event;  // "" for neither event
};
// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const DeclineCase& c, std::ostream* os) { *os << c.name; }

class MediaBrixDeclineTest : public MediaBrixAdTest, public testing::WithParamInterface<DeclineCase> {
protected:
    // Counts only the draws of the final question, because the counting draw is set after the
    // views have been played.
    int draws = 0;

    void play(char view) {
        const bool rescue = view == 'D' || view == 'R';
        const char* zone = rescue ? kRescue : kRewards;
        // Showing a zone uses up its readiness, so every view needs a new ready notice.
        notice(MB::AD_READY, zone);
        ASSERT_TRUE(ask(rescue ? "help" : "achievement")) << "the set-up draw always gives another chance";
        ad->showRewardedVideo();
        // The confirmation has to come before the close. A close without one is what counts as a
        // decline.
        if (view == 'r' || view == 'R') notice(MB::AD_REWARD_CONFIRMATION, zone);
        notice(MB::AD_CLOSED, zone);
    }
};

TEST_P(MediaBrixDeclineTest, DeclinedViewsWithholdOffersByChance) {
    const DeclineCase& c = GetParam();
    start("appID,mb-1;mode,both");
    // The cases fit a limit of n/(n+1) for n declines: 1/2 for one, 2/3 for two. A draw below the
    // limit withholds the offer, so 0.999 lets all these short set-ups play through.
    ad->setDraw([] { return 0.999; });
    for (const char* v = c.views; *v; ++v) play(*v);
    ASSERT_EQ(ad->declines(), c.declines);
    notice(MB::AD_READY, kRewards);
    ad->setDraw([this, &c] {
        ++draws;
        return c.draw;
    });
    // The set-up views track events too. In "dD" the second view is asked with one decline counted
    // and is given another chance, which would otherwise spoil the count below.
    journal.clear();
    EXPECT_EQ(ask("achievement"), c.answer);
    EXPECT_EQ(draws, c.declines > 0 ? 1 : 0) << "a draw only while declines are counted";
    const Lines events = trackedEvents();
    // Both events are counted each time, so a case also proves that the other one was not tracked.
    for (const char* e : {"rewardAvailableButSkippedFromPrevoiusDeclines-mediabrix", kChance})
        EXPECT_EQ(std::count(events.begin(), events.end(), e), std::string(c.event) == e ? 1 : 0) << e;
}

// "ddR" counts 1, 2 and back to 1, so 0.49 lies below 1/2 and withholds. "dr" stays at 1, since
// only a Rescue reward takes a decline back. "RRd" begins with two rewards at zero, stays there,
// and ends at 1, where 0.5 just reaches the limit and gives a chance.
INSTANTIATE_TEST_SUITE_P(
    Declines, MediaBrixDeclineTest,
    testing::Values(
        DeclineCase{"NoDeclineNeverWithholds", "", 0, 0.0, true, ""},
        DeclineCase{"RewardedViewsAreNoDeclines", "rR", 0, 0.0, true, ""},
        DeclineCase{"OneDeclineWithholdsBelowOneHalf", "d", 1, 0.49, false, kWithheld},
        DeclineCase{"OneDeclineGivesAnotherChanceFromOneHalf", "d", 1, 0.5, true, kChance},
        DeclineCase{"ARescueDeclineCountsToo", "D", 1, 0.2, false, kWithheld},
        DeclineCase{"TwoDeclinesWithholdBelowTwoThirds", "dD", 2, 0.66, false, kWithheld},
        DeclineCase{"TwoDeclinesGiveAChanceFromTwoThirds", "dD", 2, 0.67, true, kChance},
        DeclineCase{"ARewardedRescueViewTakesOneBack", "ddR", 1, 0.49, false, kWithheld},
        DeclineCase{"ARewardedRescueViewBringsTheCountToZero", "dR", 0, 0.0, true, ""},
        DeclineCase{"ARewardedRewardsViewTakesNoneBack", "dr", 1, 0.0, false, kWithheld},
        DeclineCase{"TheCountNeverGoesBelowZero", "RRd", 1, 0.5, true, kChance}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaBrixAdTest, AWithheldOfferLeavesTheZoneAndItsModeAsTheyWere) {
    start("appID,mb-1;mode,both");
    notice(MB::AD_READY, kRewards);
    ASSERT_TRUE(ask("achievement"));
    ad->showRewardedVideo();
    notice(MB::AD_CLOSED, kRewards);
    notice(MB::AD_READY, kRescue);
    // One decline is counted by now, so the limit is 1/2: a draw of 0.0 withholds and the 0.9
    // further down does not.
    ad->setDraw([] { return 0.0; });
    EXPECT_FALSE(ask("help"));
    EXPECT_EQ(ad->current(), "rewards") << "the withheld question chose no zone";
    ad->setDraw([] { return 0.9; });
    // No new ready notice was sent, so this answer shows that the withheld question did not use up
    // the zone's readiness.
    EXPECT_TRUE(ask("help"));
    ad->showRewardedVideo();
    EXPECT_EQ(sdk->log().back(), "show(Android_Rescue)");
}

}  // namespace
