/*
 * Runs action strings through the static ActionManager and checks which host calls the overlay
 * verbs make. The fixture builds OverlayVerbs with three callbacks that append lines such as
 * "store k=v" to one shared list, so a test compares effects and their order as plain text.
 * Refused keys and package names must leave that list empty and put exactly one line in the trace.
 * Reward answers go through runFrom, which also names the overlay they come from, and reach only
 * the callbacks that awaitReward was given beforehand.
 */
#include "qxgamewrapper/overlays/OverlayVerbs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Trace.h"
#include "qxgamewrapper/ALSettings.h"

namespace qxgamewrapper::overlays {
namespace {

using platform::runtime::Trace;
using Calls = std::vector<std::string>;

class OverlayVerbsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The action table is static and outlives a test, so it is emptied on both sides of each
        // one; a verb left behind would otherwise answer in the next test.
        ActionManager::clear();
        savedAppId_ = ALSettings::applicationId;
        // The AdSwitch row spells its key as "air." plus this id plus "_disableAds", so a change
        // here must be repeated there.
        ALSettings::applicationId = "com.example.title";
        verbs_ = std::make_unique<OverlayVerbs>(OverlayVerbs::Host{
            [this](const std::string& key, const std::string& value) { calls.push_back("store " + key + "=" + value); },
            [this](const std::string& package) { calls.push_back("open " + package); },
            [this](const std::string& overlay) { calls.push_back("close " + overlay); }});
    }
    void TearDown() override {
        // The verbs go while the table still exists in the state they left it; the clear then
        // removes whatever else a test registered.
        verbs_.reset();
        ActionManager::clear();
        ALSettings::applicationId = savedAppId_;
    }

    Calls calls;
    std::unique_ptr<OverlayVerbs> verbs_;
    std::string savedAppId_;
};

// An empty expected list means the action is refused, and the test then also demands a trace line.
struct KeyCase {
    const char* name;
    const char* declared;  // the key an overlay declares, or empty
    const char* action;
    Calls expected;
};

class SetVarTest : public OverlayVerbsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SetVarTest, WritesOnlyDeclaredClientKeys) {
    if (*GetParam().declared) verbs_->allowKey(GetParam().declared);
    Trace::Capture trace;
    ActionManager::doAction(GetParam().action);
    EXPECT_EQ(calls, GetParam().expected);
    // Ties the two outcomes together: a write must leave no "ignored" line, and a refusal must
    // leave exactly one.
    EXPECT_EQ(trace.count("setVar ignored"), GetParam().expected.empty() ? 1u : 0u);
}

// The service and ad rows declare the very key they try to write, so they show that a declaration
// does not lift the ban on those keys. A trailing comma passes an empty value, which is stored,
// while no comma at all means a missing argument, which is refused.
INSTANTIATE_TEST_SUITE_P(
    Keys, SetVarTest,
    ::testing::Values(
        KeyCase{"DeclaredKey", "notifyHiddenObject", "setVar,notifyHiddenObject,true",
                {"store notifyHiddenObject=true"}},
        KeyCase{"EmptyValueIsAValue", "notifyHiddenObject", "setVar,notifyHiddenObject,", {"store notifyHiddenObject="}},
        KeyCase{"UndeclaredKey", "notifyHiddenObject", "setVar,notifyDynamic,true", {}},
        KeyCase{"ServiceDotKey", "s.token", "setVar,s.token,x", {}},
        KeyCase{"ServiceColonKey", "s:token", "setVar,s:token,x", {}},
        KeyCase{"AdSwitch", "air.com.example.title_disableAds", "setVar,air.com.example.title_disableAds,true", {}},
        KeyCase{"MissingValue", "notifyHiddenObject", "setVar,notifyHiddenObject", {}},
        KeyCase{"ExtraArgument", "notifyHiddenObject", "setVar,notifyHiddenObject,true,more", {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct PackageCase {
    const char* name;
    const char* action;
    bool opens;
};

class OpenAppTest : public OverlayVerbsTest, public ::testing::WithParamInterface<PackageCase> {};

TEST_P(OpenAppTest, OpensOnlyAPackageName) {
    Trace::Capture trace;
    ActionManager::doAction(GetParam().action);
    if (GetParam().opens) {
        // "openApp," has 8 characters, so substr(8) leaves the package:
        // "openApp,com.example.game_2" must give "open com.example.game_2".
        EXPECT_EQ(calls, (Calls{"open " + std::string(GetParam().action).substr(8)}));
    } else {
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(trace.count("openApp ignored"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Packages, OpenAppTest,
    ::testing::Values(PackageCase{"Package", "openApp,com.example.game_2", true},
                      PackageCase{"Empty", "openApp,", false}, PackageCase{"NoArgument", "openApp", false},
                      PackageCase{"Link", "openApp,https://example.com/x", false},
                      PackageCase{"QueryCharacters", "openApp,com.x&id=y", false},
                      PackageCase{"Blank", "openApp,com.x y", false},
                      PackageCase{"PathTraversal", "openApp,../x", false}),
    [](const ::testing::TestParamInfo<PackageCase>& info) { return std::string(info.param.name); });

TEST_F(OverlayVerbsTest, BothCloseVerbsCloseTheNamedOverlay) {
    ActionManager::doAction("closeOverlay,notifyDynamic;close,quickLaunch");
    EXPECT_EQ(calls, (Calls{"close notifyDynamic", "close quickLaunch"}));
}

// Walks one verbs object through five states: no wait, a wait with wrong sources, a wait answered,
// a second wait on another overlay, and a cancelled wait. The call list is never cleared, so later
// checks include the earlier answers.
TEST_F(OverlayVerbsTest, RewardAnswersCountOnlyFromTheAwaitedRewardOverlayOnce) {
    const OverlayVerbs::RewardWait wait{[this] { calls.push_back("success"); }, [this] { calls.push_back("fail"); }};
    ActionManager::doAction("rewardedVideoSuccess");
    OverlayVerbs::runFrom("rewardSuccess-l", "rewardedVideoSuccess");
    EXPECT_TRUE(calls.empty()) << "no flow waits";

    verbs_->awaitReward("rewardSuccess-l", wait);
    // doAction carries no overlay name, so even the right verb does not count while a flow is
    // waiting.
    ActionManager::doAction("rewardedVideoSuccess");
    OverlayVerbs::runFrom("notifyDynamic", "rewardedVideoSuccess");
    OverlayVerbs::runFrom("rewardFailure-l", "rewardedVideoFail");
    EXPECT_TRUE(calls.empty()) << "not from the awaited overlay";

    // The first answer ends the wait. The fail that follows in the same chain finds nobody
    // waiting, so only "success" is recorded.
    OverlayVerbs::runFrom("rewardSuccess-l", "rewardedVideoSuccess;rewardedVideoFail");
    EXPECT_EQ(calls, (Calls{"success"}));

    verbs_->awaitReward("rewardedVideoTesting", wait);
    OverlayVerbs::runFrom("notifyDynamic", "rewardedVideoFail");
    EXPECT_EQ(calls, (Calls{"success"})) << "a promotion no flow waits on";
    OverlayVerbs::runFrom("rewardedVideoTesting", "rewardedVideoFail");
    EXPECT_EQ(calls, (Calls{"success", "fail"})) << "the test network's own overlay";

    verbs_->awaitReward("rewardedVideoTesting", wait);
    verbs_->cancelReward();
    OverlayVerbs::runFrom("rewardedVideoTesting", "rewardedVideoSuccess");
    EXPECT_EQ(calls, (Calls{"success", "fail"})) << "a flow that ended otherwise";
}

TEST_F(OverlayVerbsTest, VerbsLeaveTheTableWithTheirObject) {
    verbs_->allowKey("k");
    // Destroying the object must take its verbs out of the table, otherwise their handlers would
    // refer to a dead object. Both actions then count as unhandled, hence 2. TearDown resets the
    // empty pointer again without effect.
    verbs_.reset();
    Trace::Capture trace;
    ActionManager::doAction("setVar,k,v;closeOverlay,a");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(trace.count("Unhandled action: "), 2u);
}

}  // namespace
}  // namespace qxgamewrapper::overlays
