/*
 * Calls the wrapper API by operation name, as a game would, and compares what arrives at the fake
 * host services with the exact text each call should leave behind. The fixture turns each service
 * call into one line of a shared journal, which reached() and entries() read back, while stats and
 * debug lines collect in lists of their own. Tables of cases cover the plain pass-through
 * operations, the desktop's test messages and the default store links. Single tests cover
 * fall-backs, the order in which a game state visits its listeners, and the choice between the
 * device and the partner for notifications. Settings, context and services have to be in place
 * before the call that reads them.
 */
#include "qxgamewrapper/WrapperAPI.h"

#include <stdexcept>

#include "ovk/airconnector/Lumora.h"
#include "ovk/oudi/OUDI.h"
#include "qxgamewrapper/adservices/partner/InterstitialAdManagerLumora.h"
#include "qxgamewrapper/adservices/partner/RewardAdManagerLumora.h"
#include "qxgamewrapper/FileStorage.h"
#include "qxgamewrapper/GameConfig.h"
#include "support/services/ScriptedExtension.h"
#include "qxgamewrapper/HostServicesFixture.h"

using platform::runtime::Value;
using platform::runtime::ValueArray;
using platform::runtime::ValueFunction;

namespace {


// One row of the table: the operation called, its arguments, the answer it must give and the
// journal it must leave. An empty result stands for a null Value, and an empty passed list means
// that no service may be reached at all.
struct ServiceCase {
    std::string label;
    std::string name;
    ValueArray args;
    Value result;
    // The complete journal in order, not a selection: one extra service call makes the row fail
    // just as a missing one does.
    std::vector<std::string> passed;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing row
// instead of the raw bytes of the struct. It has to stay in the same namespace as ServiceCase to
// be found.
void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.label; }

// GoogleTest builds a new fixture object for each row, so what one row records in its members
// can't show up in the next.
class ServiceTableTest : public HostServicesFixture, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(ServiceTableTest, PassesTheCallOnAndAnswers) {
    const auto& c = GetParam();
    // Ends the row at once when the name is unknown, so the failure points to the missing
    // operation and not to a wrong answer further down.
    ASSERT_TRUE(api->has(c.name)) << c.name;
    EXPECT_EQ(call(c.name, c.args), c.result);
    // Read after the call above, since that call is what fills the journal.
    EXPECT_EQ(reached(), c.passed);
}

// The journal writes a function argument as the word "function", so the rows using this show that
// a callback arrived, not which one. It is never expected to run.
const Value kCallback = Value(ValueFunction([](const ValueArray&) { return Value(); }));

// The rows also fix how arguments are converted on the way. The score 1250.0 is written as 1250,
// and " first level\t\r\n done " loses its spaces, tab and line ends inside as well as outside,
// giving firstleveldone. Arguments left out get defaults: an empty location for showAdvertisement,
// the word replace four times for isRewardedVideoAvailable, and none for a missing filter or
// callback. Surplus ones are dropped, as with "unused" in the ShowAdvertisement row. Labels become
// part of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Services, ServiceTableTest,
    ::testing::Values(
        ServiceCase{"UsingGameServices", "usingGameServices", {}, true, {}},
        ServiceCase{"GameServicesName", "getGameServicesName", {}, "Game Service Manager", {}},
        ServiceCase{"DisplayScoreboard", "displayScoreboard", {"board-1"}, {}, {"gameServices.displayScoreboard(board-1)"}},
        ServiceCase{"HideScoreboard", "hideScoreboard", {}, {}, {"gameServices.hideScoreboard()"}},
        ServiceCase{"SubmitScore", "submitScore", {"board-1", 1250.0, "extra"}, {},
                    {"gameServices.submitScore(board-1,1250,extra)"}},
        ServiceCase{"ShowAchievements", "showAchievements", {}, {}, {"gameServices.displayAchievements()"}},
        ServiceCase{"GrantAchievementWithoutWhiteSpace", "grantAchievement", {" first level\t\r\n done "}, {},
                    {"gameServices.grantAchievement(firstleveldone)"}},
        ServiceCase{"HasAchievement", "hasAchievement", {"a1"}, false, {"gameServices.hasAchievement(a1)"}},
        ServiceCase{"ShowAdvertisement", "showAdvertisement", {"level_2", "unused"}, {},
                    {"interstitials.showAd(level_2,not forced)"}},
        ServiceCase{"ShowAdvertisementDefaultLocation", "showAdvertisement", {}, {},
                    {"interstitials.showAd(,not forced)"}},
        ServiceCase{"ChartBoostInterstitial", "chartBoostShowInterstitial", {"pause"}, {},
                    {"interstitials.showAd(pause,not forced)"}},
        ServiceCase{"InitChartBoostDoesNothing", "initChartBoost", {"id", "sig"}, {}, {}},
        ServiceCase{"ChartBoostMoreAppsDoesNothing", "chartBoostShowMoreApps", {}, {}, {}},
        ServiceCase{"InitPocketChangeDoesNothing", "initPocketChange", {"id"}, {}, {}},
        ServiceCase{"RewardScreenDoesNothing", "showRewardScreen", {}, {}, {}},
        ServiceCase{"ShopScreenDoesNothing", "showShopScreen", {}, {}, {}},
        ServiceCase{"AbsentConfigVariableIsNull", "getConfigVariable", {"noSuchVariable"}, {}, {}},
        ServiceCase{"ShareImage", "shareImage", {"picture", "Title", "Look"}, {},
                    {"sharing.shareImage(picture,Title,Look)"}},
        ServiceCase{"ShareText", "shareText", {"Title", "Hello"}, {}, {"sharing.shareText(Title,Hello)"}},
        ServiceCase{"MorePocketChangeGames", "showMorePocketChangeGames", {}, {},
                    {"controller.showMoreGames(," + qxgamewrapper::WrapperAPI::rewardsMoreGamesSite() + ")"}},
        ServiceCase{"CoinsLoggedOut", "coinsGetLoggedIn", {}, false, {}},
        ServiceCase{"CoinsGuestWhenLoggedOut", "coinsGetUsername", {}, "Guest", {}},
        ServiceCase{"CoinsGrant", "coinsGrant", {"gold", 5, "level", "win", kCallback}, {},
                    {"coins.grantCurrency(gold,5,level,win,function,none)"}},
        ServiceCase{"CoinsSpend", "coinsSpend", {"gold", 3, "hint", "tap"}, {},
                    {"coins.spendCurrency(gold,3,hint,tap,none,none)"}},
        ServiceCase{"RewardedVideoDefaults", "isRewardedVideoAvailable", {}, true,
                    {"rewards.isRewardedVideoAvailable(replace,replace,replace,replace)"}},
        ServiceCase{"RewardedVideo", "isRewardedVideoAvailable", {"coins", "Free", "Offer", "Yes"}, true,
                    {"rewards.isRewardedVideoAvailable(coins,Free,Offer,Yes)"}},
        ServiceCase{"RewardedVideoFilteredNoFilter", "isRewardedVideoAvailableFiltered", {"coins"}, true,
                    {"rewards.isRewardedVideoAvailableFiltered(coins,none)"}},
        ServiceCase{"RequestRewardedVideo", "requestRewardedVideo", {}, {}, {"rewards.requestRewardedVideo()"}},
        ServiceCase{"RequestRewardedVideoFiltered", "requestRewardedVideoFiltered", {"coins", "f1"}, {},
                    {"rewards.requestRewardedVideoFiltered(coins,f1)"}},
        ServiceCase{"SupplyRewardUI", "supplyRewardUI", {kCallback}, {}, {"rewards.supplyRewardUI(function)"}},
        ServiceCase{"CustomOptIn", "customOptIn", {true}, {}, {"rewards.customOptIn(true)"}},
        ServiceCase{"CustomOptInFiltered", "customOptInFiltered", {false, "f2"}, {},
                    {"rewards.customOptInFiltered(false,f2)"}},
        ServiceCase{"ListenForCurrencyEvent", "listenForCurrencyEvent", {kCallback}, {},
                    {"rewards.listenForCurrencyEvent(function)"}},
        ServiceCase{"ShowCurrencyOffer", "showCurrencyOffer", {}, {}, {"rewards.showCurrencyOffer()"}},
        ServiceCase{"ChangeMediabrixZone", "changeMediabrixZone", {"p", "T", "B", true, "z"}, {},
                    {"rewards.changeMediabrixZone(p,T,B,true,z)"}},
        ServiceCase{"LogEvent", "logEvent", {"LevelWon", Value(platform::runtime::ValueObject{{"level", 3}})}, {},
                    {"tracking.event(LevelWon,{\"level\":3})"}}),
    [](const ::testing::TestParamInfo<ServiceCase>& info) { return info.param.label; });

// A game can probe for an operation either with has() or by fetching it and testing for null, so
// both ways must agree that these names are absent.
TEST_F(HostServicesFixture, NamesTheHostDoesNotOfferAreAbsent) {
    for (const char* name : {"showRewardsOverlay", "hideRewardsOverlay", "insightsInit", "insightsLoadAB",
                             "insightsEvent", "insightsIsABLoaded", "insightsGetABVariable", "inGameAd", "packages",
                             "onGameApiEvent"}) {
        EXPECT_FALSE(api->has(name)) << name;
        EXPECT_TRUE(api->get(name).isNull()) << name;
    }
}

// These four names have to be found by has() even before a module is loaded, so the lookup can't
// depend on a running game.
TEST_F(HostServicesFixture, TheBridgesOwnOperationsAnswerByName) {
    for (const char* name : {"loadGame", "shutdownGame", "notifyGame", "sendPlatformToGame"})
        EXPECT_TRUE(api->has(name)) << name;
    // Without a module that shook hands: nothing to tell, nothing to shut down, no platform to send.
    EXPECT_TRUE(call("notifyGame", {"qxwGamePausing"}).isNull());
    EXPECT_TRUE(call("shutdownGame").isNull());
    // Goes to the API directly and expects the exception to come through to the caller, unlike the
    // two calls before it, which answer null in the same state.
    EXPECT_THROW(api->call("sendPlatformToGame", {}), std::runtime_error);
}

// Queries must still give a usable answer without game services: false, the name "none", and false
// again. Commands must simply return.
TEST_F(HostServicesFixture, WithoutGameServicesTheirCallsFallBack) {
    // Cleared after the fixture has set everything up, so the operations have to look at this
    // pointer when they are called and not rely on what was there earlier.
    api->gameServicesAPI = nullptr;
    EXPECT_EQ(call("usingGameServices"), Value(false));
    EXPECT_EQ(call("getGameServicesName"), Value("none"));
    EXPECT_EQ(call("hasAchievement", {"a1"}), Value(false));
    // The calls from here on have no expectation of their own. They pass by returning without an
    // exception, and the journal is examined once after the last of them.
    call("displayScoreboard", {"b"});
    call("submitScore", {"b", 1, ""});
    call("grantAchievement", {"a"});
    call("hideScoreboard");
    call("showAchievements");
    call("reportGameState", {"playing"});
    // Only entries with this prefix are looked at, because reportGameState may still reach the
    // other services.
    EXPECT_TRUE(entries("gameServices.").empty());
}

// The table already has the false answer. This is the other half, which shows that the service's
// own reply is handed back and not a fixed false.
TEST_F(HostServicesFixture, HasAchievementAnswersWhatTheServicesSay) {
    gameServices->achievementAnswer = true;
    EXPECT_EQ(call("hasAchievement", {"a1"}), Value(true));
}

// Two fall-backs differ only in their first letter: "unknown" when there is no extension,
// "Unknown" when the extension replies with something other than text. Code comparing device ids
// has to tell them apart.
TEST_F(HostServicesFixture, DeviceIdComesFromTheIdentifierExtensionWithItsFallBacks) {
    EXPECT_EQ(call("getDeviceId"), Value("unknown")) << "no extension";
    testsupport::ScriptedExtension oudi(ovk::oudi::OUDI::kExtensionId);
    oudi.answer("getOUDI", Value("dev-42"));
    // The first query ran before the scripted extension existed, so OUDI is reset to make it look
    // for the extension afresh.
    ovk::oudi::OUDI::reset();
    EXPECT_EQ(call("getDeviceId"), Value("dev-42"));
    // No reset is needed here: the changed reply shows in the very next call, so the id is asked
    // for each time and not remembered from "dev-42".
    oudi.answer("getOUDI", Value(42));
    EXPECT_EQ(call("getDeviceId"), Value("Unknown")) << "an answer that is no text";
    // Clears the shared OUDI state before the scripted extension goes out of scope, so later tests
    // start without it.
    ovk::oudi::OUDI::reset();
}

// getFilePath prefers a stored copy over the packaged file. With no copy, "arcade.xml" comes back
// as it went in. Once "data/arcade.xml" is stored, the answer is the storage directory followed by
// /data_arcade.xml, the slash of the name having become an underscore.
TEST_F(HostServicesFixture, ConfigVariableAndFilePathAnswerAsText) {
    qxgamewrapper::GameConfig::set("difficulty", "hard");
    EXPECT_EQ(call("getConfigVariable", {"difficulty"}), Value("hard"));
    EXPECT_EQ(call("getFilePath", {"arcade.xml"}), Value("arcade.xml")) << "the packaged file";
    // An ASSERT, because without a stored copy the next expectation would fail for a reason that
    // has nothing to do with getFilePath.
    ASSERT_TRUE(qxgamewrapper::FileStorage::storeFile("data/arcade.xml", {'<', '/', '>'}));
    EXPECT_EQ(call("getFilePath", {"data/arcade.xml"}),
              Value(qxgamewrapper::FileStorage::getStorageDirectory() + "/data_arcade.xml"))
        << "the stored copy";
}

TEST_F(HostServicesFixture, FakePackageIdsAnswerWhenTheDeviceListsNone) {
    // Asked before a fake id is added, since the first addition changes what the list holds.
    EXPECT_TRUE(call("isPackageInstalled", {"empty"}).toBool()) << "the internal list starts with none";
    call("addFakePackageId", {"com.example.fake"});
    EXPECT_EQ(call("isPackageInstalled", {"com.example.fake"}), Value(true));
    // Shows that the added id is matched by name: one fake in the list doesn't make other packages
    // count as installed.
    EXPECT_EQ(call("isPackageInstalled", {"com.example.other"}), Value(false));
}

// The log-in is asynchronous, so the install credit has to wait for it. coinsInit only asks for
// the schemas and starts the log-in, and the credit follows when the coins service reports
// success.
TEST_F(HostServicesFixture, CoinsInitLogsInByDeviceAndAsksForTheInstallCreditAfterLogIn) {
    call("coinsInit", {"app.one", 17});
    // The exact comparison also proves that no install credit has been requested yet. The device
    // id is "unknown" because no identifier extension is installed here.
    EXPECT_EQ(reached(),
              (std::vector<std::string>{"coins.getCurrencySchemas()", "coins.loginFromDevice(unknown,17)"}));
    // Plays the service's log-in notice, which sets off the grant checked next.
    coins->authenticate();
    EXPECT_EQ(journal.back(), "coins.grantAppInstall(app.one)");
    EXPECT_EQ(api->coinsAppId(), "app.one");
    EXPECT_EQ(api->coinsGameId(), 17);

    // From here the fake reports a logged-in user, so the name comes from the service, "ada",
    // where the table's logged-out row gets "Guest".
    coins->loggedInAnswer = true;
    EXPECT_EQ(call("coinsGetLoggedIn"), Value(true));
    EXPECT_EQ(call("coinsGetUsername"), Value("ada"));
}

// The detail text is optional: a call with 13 alone is reported as 13 with an empty string.
TEST_F(HostServicesFixture, GameDataCallsReachTheReporter) {
    call("gamedataLogStat", {12, "detail"});
    call("gamedataLogStat", {13});
    // Stops the test before the two index accesses below if a report is missing.
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0], (std::pair<int, std::string>{12, "detail"}));
    EXPECT_EQ(stats[1], (std::pair<int, std::string>{13, ""}));
}

TEST_F(HostServicesFixture, RewardedVideoCallsWriteTheirDebugLineFirst) {
    call("requestRewardedVideo");
    call("showCurrencyOffer");
    // Searches the whole list for an exact line, so other debug output before or after it doesn't
    // matter.
    EXPECT_NE(std::find(debugLines.begin(), debugLines.end(), "GameWrapper:requestRewardedVideo"), debugLines.end());
    EXPECT_NE(std::find(debugLines.begin(), debugLines.end(), "GameWrapper:showCurrencyOffer"), debugLines.end());
}

// A failed store sets the flag as well as a ready one does. dsoReady therefore says that the wait
// for the device store is over, not that the store can be used.
TEST_F(HostServicesFixture, DeviceStoreNoticesSetTheReadyFlag) {
    EXPECT_FALSE(api->dsoReady);
    call("onDSOFailed");
    EXPECT_TRUE(api->dsoReady);
    EXPECT_EQ(debugLines.back(), "GameWrapper::onDSOFailed");
    call("onDSOReady");
    EXPECT_EQ(debugLines.back(), "GameWrapper::onDSOReady");
}

// --- desktop test messages ---

struct TestMessageCase {
    std::string label;
    std::string name;
    ValueArray args;
    // The full text shown to the developer, line breaks included, so a change of wording in the
    // wrapper has to be repeated here.
    std::string message;
};

void PrintTo(const TestMessageCase& c, std::ostream* os) { *os << c.label; }

class DesktopTestMessageTest : public HostServicesFixture, public ::testing::WithParamInterface<TestMessageCase> {};

// On the desktop these operations leave their text in the configuration and have the overlay check
// for it. The journal must hold that one check and no call to the real service.
TEST_P(DesktopTestMessageTest, ShowsTheMessageOverlayInsteadOfTheService) {
    const auto& c = GetParam();
    // Has to come before the call, since the operation chooses between message and service while
    // it runs.
    useDesktop();
    call(c.name, c.args);
    // get() returns an optional, so the expected text is wrapped in one too. A variable that was
    // never set then fails as a difference instead of being read as a value.
    EXPECT_EQ(qxgamewrapper::GameConfig::get("testingMessage"), std::optional<std::string>(c.message));
    EXPECT_EQ(reached(), (std::vector<std::string>{"overlays.check(message)"}));
}

// The texts show values after conversion: 950.0 appears as 950, and "gold star" as goldstar, so
// white space is removed before the message is put together.
INSTANTIATE_TEST_SUITE_P(
    Desktop, DesktopTestMessageTest,
    ::testing::Values(
        TestMessageCase{"Leaderboard", "displayScoreboard", {"top"},
                        "Display Leaderboard with id:\ntop\n\nThe actual leaderboard system used will vary by "
                        "environment."},
        TestMessageCase{"Score", "submitScore", {"top", 950.0, ""},
                        "Submitting score of:950\n with leaderboard id:top\n\n If you want to display a "
                        "leaderboard you must call displayScoreboard"},
        TestMessageCase{"Achievement", "grantAchievement", {"gold star"},
                        "Achievement granted with id:\ngoldstar\n\nThe actual achievement system used will vary by "
                        "environment."},
        TestMessageCase{"FullScreenAd", "showAdvertisement", {"pause"},
                        "Full screen ad called with location:\npause\n\nThe actual ad system used will change over "
                        "time. We monitor and adjust to run the best performing networks."}),
    [](const ::testing::TestParamInfo<TestMessageCase>& info) { return info.param.label; });

// --- game-state routing ---

TEST_F(HostServicesFixture, LevelEndGrantsTheAchievementBeforeAnyServiceSeesTheState) {
    // The state's own name serves as the achievement id, and the grant has to come first in the
    // journal. The rest of the list fixes the usual order of listeners: retention, interstitials,
    // overlays, quick launch and, last, the game services.
    call("reportGameState", {"level_end"});
    EXPECT_EQ(reached(), (std::vector<std::string>{
                                    "gameServices.grantAchievement(level_end)",
                                    "retention.receiveGameState(level_end)",
                                    "interstitials.receiveGameState(level_end)",
                                    "overlays.check(level_end)",
                                    "quickLaunch.check(level_end)",
                                    "gameServices.receiveGameState(level_end)",
                                }));
    // The first and last debug lines frame the whole routing, so no line may be written before the
    // state is announced or after the closing one.
    EXPECT_EQ(debugLines.front(), "Game state is:level_end");
    EXPECT_EQ(debugLines.back(), "End of receive game state.");
}

TEST_F(HostServicesFixture, MainMenuAdvertComesBeforeEveryListenerOfTheState) {
    // Configuration values are text, and the advert depends on this exact word.
    qxgamewrapper::GameConfig::set("showAdOnMainMenu", "true");
    // The description marked "ovk" switches on the partner mode, which is why partnerRewards
    // appears in the expected list. The test of game_end below has no such description and must
    // find no partner entry.
    qxgamewrapper::ALSettings::loadXML(
        R"(<application><id>app.one</id><description><text lang="ovk">partner</text></description></application>)");
    call("reportGameState", {"main_menu"});
    // The automatic advert goes out under its own location, main_menu_auto_ad, and unforced, so
    // the usual reasons for holding back an advert still apply. No achievement is granted for this
    // state.
    EXPECT_EQ(reached(), (std::vector<std::string>{
                                    "interstitials.showAd(main_menu_auto_ad,not forced)",
                                    "partnerRewards.reportGameState(main_menu)",
                                    "retention.receiveGameState(main_menu)",
                                    "interstitials.receiveGameState(main_menu)",
                                    "overlays.check(main_menu)",
                                    "quickLaunch.check(main_menu)",
                                    "gameServices.receiveGameState(main_menu)",
                                }));
}

// The comparison is case-sensitive: "True" leaves the advert off, the same as no value would.
TEST_F(HostServicesFixture, MainMenuAdvertNeedsTheVariableExactlyTrue) {
    qxgamewrapper::GameConfig::set("showAdOnMainMenu", "True");
    call("reportGameState", {"main_menu"});
    EXPECT_TRUE(entries("interstitials.showAd").empty());
}

TEST_F(HostServicesFixture, GameEndTellsTheInterstitialsFirst) {
    call("reportGameState", {"game_end"});
    // Looks at the first entry alone, leaving the rest of the routing to the tests above.
    EXPECT_EQ(reached().front(), "interstitials.gameEnd()");
    EXPECT_TRUE(entries("partnerRewards.").empty()) << "no partner mode without \"ovk\"";
}

// --- store pages ---

TEST_F(HostServicesFixture, StorePageOfADirectLinkReportsTheStatAndOpensTheFirstMatch) {
    // Two links for one package, so the test can tell the first match from the last. Only the
    // first URL may be opened, and only once.
    context->directLinks = {{"com.example.one", "https://store.example/one"},
                            {"com.example.one", "https://store.example/second"}};
    call("onOpenAppPurchasePage", {"com.example.one"});
    EXPECT_EQ(reached(), (std::vector<std::string>{"urlHandler.handleURL(https://store.example/one)"}));
    ASSERT_EQ(stats.size(), 1u);
    // The stat carries the package name as its detail.
    EXPECT_EQ(stats[0], (std::pair<int, std::string>{7, "com.example.one"}));
}

// A package without a direct link and the full address expected for it, once the default link and
// the referrer have been added.
struct DefaultLinkCase {
    std::string label;
    std::string packageName;
    std::string opened;
};

void PrintTo(const DefaultLinkCase& c, std::ostream* os) { *os << c.label; }

class DefaultLinkTest : public HostServicesFixture, public ::testing::WithParamInterface<DefaultLinkCase> {};

TEST_P(DefaultLinkTest, WithoutADirectLinkTheDefaultLinkOpensWithoutAStat) {
    // The application id is needed because it ends up in the referrer: app.one becomes
    // utm_source%3Dapp.one.
    qxgamewrapper::ALSettings::loadXML("<application><id>app.one</id></application>");
    context->defaultDirectLink = "https://store.example/details?id=";
    call("onOpenAppPurchasePage", {GetParam().packageName});
    EXPECT_EQ(reached(), (std::vector<std::string>{"urlHandler.handleURL(" + GetParam().opened + ")"}));
    // Only a direct link is reported as a stat. The default link opens without one.
    EXPECT_TRUE(stats.empty());
}

// The address is the default link, the package name and the referrer. com.example.two gets "air."
// in front, while org.example.two stays as it is. The last row shows why the name is
// percent-encoded: in org.x&id=evil#frag the characters &, = and # become %26, %3D and %23, so the
// name stays one parameter and can neither add a second id nor cut off the referrer.
INSTANTIATE_TEST_SUITE_P(
    Store, DefaultLinkTest,
    ::testing::Values(
        DefaultLinkCase{"NameBeginningWithC", "com.example.two",
                        "https://store.example/details?id=air.com.example.two&referrer=utm_source%3Dapp.one"},
        DefaultLinkCase{"OtherName", "org.example.two",
                        "https://store.example/details?id=org.example.two&referrer=utm_source%3Dapp.one"},
        DefaultLinkCase{"NameThatWouldChangeTheLink", "org.x&id=evil#frag",
                        "https://store.example/details?id=org.x%26id%3Devil%23frag&referrer=utm_source%3Dapp.one"}),
    [](const ::testing::TestParamInfo<DefaultLinkCase>& info) { return info.param.label; });

TEST_F(HostServicesFixture, NoLinkAndNoDefaultOpensNothing) {
    // "NA" counts as having no default link and is not used as the start of an address.
    context->defaultDirectLink = "NA";
    call("onOpenAppPurchasePage", {"com.example.none"});
    EXPECT_TRUE(reached().empty());
    EXPECT_EQ(entries("log(Unable to determine link URL").size(), 1u);
}

TEST_F(HostServicesFixture, StoreWithoutMoreGamesOpensTheMoreGamesPageInstead) {
    useContext(qxgamewrapper::AppContext::arkContext());
    context->directLinks = {{"com.example.one", "https://store.example/one"}};
    // A matching direct link exists, and still it isn't opened: the kind of store decides before
    // the links are looked at.
    call("onOpenAppPurchasePage", {"com.example.one"});
    EXPECT_EQ(reached(), (std::vector<std::string>{"controller.showMoreGames(,)"}));
}

// --- local notifications ---

TEST_F(HostServicesFixture, LocalNotificationGoesToThePartnerWhileItsManagersAreInstalled) {
    qxgamewrapper::ALSettings::loadXML(
        R"(<application><id>app.one</id><description><text lang="ovk">partner</text></description></application>)");
    testsupport::ScriptedExtension partner(ovk::airconnector::Lumora::kExtensionId);
    for (const char* name : {"initialize", "rewardedAdSetupComplete", "enableLocalNotificationWithDelay"})
        partner.answer(name, Value());
    install<ovk::airconnector::Lumora>(nullptr);  // forgets the connector afterwards
    // Leaves a mark in the journal, so the test can see which of the two routes a notification
    // took.
    api->localNotification = [this](int, double, const std::string&, const std::string&) {
        journal.push_back("device notification");
    };
    call("scheduleLocalNotification", {60, "T", "M"});  // the standard managers: the device's service
    EXPECT_EQ(reached(), (std::vector<std::string>{"device notification"}));

    auto interstitials = std::make_shared<qxgamewrapper::adservices::partner::InterstitialAdManagerLumora>(nullptr);
    // Replacing the shared manager is what turns the route. The same operation went to the device
    // just before and goes to the partner from here on.
    qxgamewrapper::QXGameWrapper::rewardAdManager =
        std::make_shared<qxgamewrapper::adservices::partner::RewardAdManagerLumora>(interstitials, nullptr);
    // Forgets whatever the managers asked of the partner while they were being built, so the next
    // check sees the notification alone.
    partner.clearCalls();
    // The API takes seconds, title, message, while the partner takes title, message, seconds. The
    // delay 90.7 arrives as 90, cut off and not rounded to 91.
    call("scheduleLocalNotification", {90.7, "Come back", "Your level waits"});
    ASSERT_EQ(partner.callNames(), (std::vector<std::string>{"enableLocalNotificationWithDelay"}));
    // Whole seconds, as the partner takes them.
    EXPECT_EQ(partner.calls()[0].args, (ValueArray{"Come back", "Your level waits", 90}));
    // Still the single entry from the first call, so the second notification wasn't delivered
    // twice.
    EXPECT_EQ(reached(), (std::vector<std::string>{"device notification"}));
}

// The game never supplies an id: the API passes 100 each time. The callback is optional, and
// without one the request is dropped without an exception.
TEST_F(HostServicesFixture, LocalNotificationUsesTheDeviceServiceWithId100OrNothing) {
    call("scheduleLocalNotification", {60, "T", "M"});  // no service: nothing, silently
    EXPECT_TRUE(reached().empty());
    api->localNotification = [this](int id, double seconds, const std::string& title, const std::string& message) {
        journal.push_back("device(" + std::to_string(id) + "," + Value(seconds).toText() + "," + title + "," +
                          message + ")");
    };
    call("scheduleLocalNotification", {60, "T", "M"});
    EXPECT_EQ(reached(), (std::vector<std::string>{"device(100,60,T,M)"}));
}

}  // namespace
