// Every host service called by name, as a module calls it, on the desktop
// host with its real services: what each one really does here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DesktopHostFixture.h"
#include "platform/runtime/DisplayObjectContainer.h"
#include "platform/runtime/TextField.h"
#include "qxgamewrapper/GameConfig.h"

using platform::runtime::Value;
using platform::runtime::ValueArray;
using qxgamewrapper::QXGameWrapper;
using Lines = std::vector<std::string>;

namespace {

// Fixture for calls to single services on a host that has finished starting. The helpers under
// `public` are there because the checks in the table are lambdas and free functions, not members,
// so they could not reach the protected `api()`, `server` or `journal` themselves.
class DesktopHostServices : public DesktopHostFixture {
protected:
    // Index of the first journal entry that belongs to the call under test; `since()` copies from
    // here to the end. SetUp places it after the start-up, and the test moves it again after a
    // row's `before`.
    size_t mark = 0;

    // The routes come before `start()`, so that they are in place for whatever the start-up itself
    // sends. Only once the host is up are requests and journal entries cut off, which leaves each
    // test with the effects of its own call.
    void SetUp() override {
        DesktopHostFixture::SetUp();
        server.route("GET", "/gd/api/logStat", testsupport::LoopbackServer::json(R"({"ok":1})"));
        server.route("POST", "/gd/api/subscribe", testsupport::LoopbackServer::json(R"({"ok":1})"));
        server.route("GET", "/coins/api/getCurrencySchemas", testsupport::LoopbackServer::json("[]"));
        // These values come back later in the rows: "ada" as the answer of coinsGetUsername, and
        // d1 and h1 as `device` and `auth` in the grant and spend queries.
        server.route("GET", "/coins/api/loginFromDevice",
                     testsupport::LoopbackServer::json(R"({"auth_hash":"h1","username":"ada","device_id":"d1"})"));
        // An empty object is enough as a reply here, since the rows check the request that was
        // sent and not what came back.
        for (const char* call : {"grantAppInstall", "grantCurrency", "spendCurrency"})
            server.route("GET", std::string("/coins/api/") + call, testsupport::LoopbackServer::json("{}"));
        // Several rows depend on these settings: "message" in `ovr` is the overlay that
        // `testMessage` looks for, `trv` brings the test network for the rewarded-video rows, and
        // `lts` brings the Lootsie service whose native calls are counted.
        start(text("dbg", "true") + text("dso", "skip") + text("ctx", "desktop") +
              text("ovr", "notifyDynamic;message") + text("trv", "v") + text("lts", "id,k"));
        // The last part of the start-up waits on the clock, so time has to pass before the host
        // can count as fully initialized.
        advanceMs(1000);
        ASSERT_TRUE(host->fullyInitialized());
        ASSERT_TRUE(overlaysLoaded());
        // Settling comes before clearing. A start-up request still on its way would otherwise
        // reach the server after `clearRequests()` and be counted as sent by the call under test.
        settle();
        server.clearRequests();
        mark = journal.size();
    }

    Value call(const std::string& name, const ValueArray& args) { return api().call(name, args); }

public:
    // Way in for `before` steps and checks that need to call a further service or read a flag such
    // as `dsoReady`.
    qxgamewrapper::WrapperAPI& services() { return api(); }
    const Lines& openedLinks() const { return opened; }
    // Counts the calls of one function on the scripted Lootsie extension, for services whose
    // effect is a native call rather than a journal line.
    size_t lootsieCalls(const std::string& name) const { return lootsieNative->count(name); }
    std::string serverRoot() const { return server.url(""); }
    // The module's currency start, answered by the currency service.
    void logIn() {
        // The 42 given here is the game id; it returns as `game_id=42` at the end of each transfer
        // query.
        services().call("coinsInit", {"app.one", 42});
        // The reply arrives through the main loop, so the loop has to run until the login is
        // noted. Going on at once would leave the coin services in their logged-out state.
        ASSERT_TRUE(runUntil([] { return apis::QXCoinsAPI::loggedIn(); }));
        // Lets the login's own traffic finish before it is thrown away, so that a row sees only
        // its transfer. `mark` is not moved here; the test does that after `before` returns.
        settle();
        server.clearRequests();
    }

    // What the journal got since the call began.
    Lines since() const { return Lines(journal.begin() + long(mark), journal.end()); }
    // Compares whole entries, not prefixes or parts, and ignores anything written before `mark`.
    bool wrote(const std::string& entry) const {
        const Lines s = since();
        return std::find(s.begin(), s.end(), entry) != s.end();
    }
    // The requests of a path that reached the publisher's server, sorted:
    // they travel side by side.
    Lines requests(const std::string& path) {
        // Requests are sent in the background, so the ones under way must land before the list is
        // read. This is also why the method cannot be const like its neighbours.
        settle();
        Lines out;
        // A GET yields its raw query, still percent-encoded, and any other method yields its body.
        // Expected values in the table must therefore be written in encoded form, such as %2F for
        // a slash.
        for (const auto& r : server.requests())
            if (r.path == path) out.push_back(r.method == "GET" ? r.rawQuery : r.body);
        // Sorting makes the result independent of arrival: stat 7 may land before stat 6, yet the
        // list starts with the text containing `stat=6`. To check the order of sending, use
        // `sent()`.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The game-data stats in the order they were sent.
    Lines sent() const {
        Lines out;
        // `rfind` with position 0 is a prefix test. The space in "stat " matters: it keeps out
        // entries such as "stage+ splash".
        for (const auto& e : since())
            if (e.rfind("stat ", 0) == 0) out.push_back(e);
        return out;
    }
    // Whether a text field under the stage child of that name shows `text`.
    bool shows(const std::string& child, const std::string& text) const {
        // Looks only for a stage child of that name; the search for the text then goes down from
        // it.
        auto node = app->stage().getChildByName(child);
        // Held in a `std::function` because the lambda calls itself through the captured variable,
        // which needs a declared type; with `auto` it could not name itself.
        std::function<bool(const platform::runtime::DisplayObject&)> has = [&](const auto& o) {
            // A field with another text does not end the search; control falls through to the
            // container check below.
            if (auto* field = dynamic_cast<const platform::runtime::TextField*>(&o))
                if (field->text() == text) return true;
            // `asContainer()` gives null for an object without children, which ends this branch.
            // Otherwise the search goes depth first and stops at the first match.
            if (auto* c = o.asContainer())
                for (const auto& k : c->children())
                    if (has(*k)) return true;
            return false;
        };
        // With no child of that name the answer is false, and the null node is not dereferenced.
        return node && has(*node);
    }
};

// The start of every stat the desktop reports: no install-referral
// extension, so the referral's no-device id.
const std::string kStat = "game_id=tests.host&device=x0000000-00000000&context=desktop&stat=";

// One row is one test: the optional `before`, then the call of `name` with `args`, then `check`
// with the fixture and the result.
struct ServiceRow {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores, as googletest demands.
    const char* label;
    // The name the service is called by. It may repeat: customOptIn has one row with a video asked
    // for and one without.
    const char* name;
    ValueArray args;
    // Receives the fixture as well as the result, since many services answer nothing and show
    // their effect only in the journal, on the stage or at the server.
    std::function<void(DesktopHostServices&, const Value& result)> check;
    // What a module does first, if anything.
    std::function<void(DesktopHostServices&)> before = nullptr;
};

// googletest finds this by argument-dependent lookup and prints the label for a failing row.
// Without it the struct would be shown as a dump of its bytes.
void PrintTo(const ServiceRow& r, std::ostream* os) { *os << r.label; }

// googletest builds a new fixture for each row, so each service is called on a host started for it
// alone.
class ServiceByName : public DesktopHostServices, public ::testing::WithParamInterface<ServiceRow> {};

TEST_P(ServiceByName, IsAnsweredByTheRealService) {
    const auto& row = GetParam();
    // Asked first, so that a service missing from the API stops the test with its name and the
    // call is not made.
    ASSERT_TRUE(api().has(row.name)) << row.name;
    // An empty `std::function` counts as false, so rows without a `before` skip this. Moving
    // `mark` afterwards keeps the lines of the preparation out of what `since()` returns.
    if (row.before) {
        row.before(*this);
        mark = journal.size();
    }
    const Value result = call(row.name, row.args);
    row.check(*this, result);
}

// The desktop's stand-in for a leaderboard, a score, an achievement or an
// advert: the text in `testingMessage`, shown by the "message" overlay.
std::function<void(DesktopHostServices&, const Value&)> testMessage(std::string text) {
    // The text is captured by value because the returned function runs long after the parameter of
    // `testMessage` is gone.
    return [text](DesktopHostServices& t, const Value& result) {
        EXPECT_TRUE(result.isNull());
        // Compared as an optional, so a setting that was never made fails in the same way as one
        // with another text.
        EXPECT_EQ(qxgamewrapper::GameConfig::get("testingMessage"), std::optional<std::string>(text));
        // This and the next two checks follow the message on its way: the overlay is looked up by
        // its location, it is added to the stage, and a text field inside it holds the exact text.
        EXPECT_TRUE(t.wrote("device Check overlay with location of:message"));
        EXPECT_TRUE(t.wrote("stage+ overlay_message"));
        EXPECT_TRUE(t.shows("overlay_message", text)) << "the overlay shows the message";
        // The start-up created a real game service through `lts`, so its absence from the journal
        // shows that the message took its place for this call.
        for (const auto& e : t.since())
            EXPECT_EQ(e.find("Lootsie::"), std::string::npos) << "no game service is called: " << e;
    };
}

// A service that does nothing here: no line, no picture, no request.
void nothing(DesktopHostServices& t, const Value& result) {
    // Two conditions together: a null result and an empty journal since `mark`. One log line added
    // to such a service makes its row fail.
    EXPECT_TRUE(result.isNull());
    EXPECT_EQ(t.since(), Lines{});
}

// Builds a check for a service whose whole effect is its result and its journal lines. Without
// `lines` the service has to be silent.
std::function<void(DesktopHostServices&, const Value&)> answers(Value expected, Lines lines = {}) {
    return [expected, lines](DesktopHostServices& t, const Value& result) {
        EXPECT_EQ(result, expected);
        // The lists must be equal as a whole, so a line that is extra, missing or in another place
        // fails, unlike with `wrote()`.
        EXPECT_EQ(t.since(), lines);
    };
}

// For services without an answer: a default `Value` is null, and the result has to equal it.
std::function<void(DesktopHostServices&, const Value&)> writes(Lines lines) { return answers(Value(), lines); }

// Free function around the fixture's method, so that a row can name it as its `before`.
void logIn(DesktopHostServices& t) { t.logIn(); }

// Asking is what makes the provider known. Without this step requestRewardedVideo ends in "No
// rewarded video providers found", as the row RequestRewardedVideoWithoutAsking shows.
void askForAVideo(DesktopHostServices& t) { ASSERT_EQ(t.services().call("isRewardedVideoAvailable", {}), Value(true)); }

// The table is built on the first call and kept; later calls return the same rows.
const std::vector<ServiceRow>& rows() {
    // Some arguments are chosen for how they are turned into text: the score 950.0 appears as
    // "950", and the achievement id " gold\tstar\n" loses its space, tab and newline and appears
    // as "goldstar".
    static const std::vector<ServiceRow> table{
        ServiceRow{"DeviceId", "getDeviceId", {}, answers(Value("3f2a9c0e11d44b7e"))},
        ServiceRow{"UsingGameServices", "usingGameServices", {}, answers(Value(true))},
        ServiceRow{"GameServicesName", "getGameServicesName", {}, answers(Value("Game Service Manager"))},
        ServiceRow{
            "DisplayScoreboard",
            "displayScoreboard",
            {"top"},
            testMessage(
                "Display Leaderboard with id:\ntop\n\nThe actual leaderboard system used will vary by environment.")},
        ServiceRow{"SubmitScore",
                   "submitScore",
                   {"top", 950.0, "x"},
                   testMessage("Submitting score of:950\n with leaderboard id:top\n\n If you want to display a "
                               "leaderboard you must call displayScoreboard")},
        ServiceRow{"GrantAchievement",
                   "grantAchievement",
                   {" gold\tstar\n"},
                   testMessage("Achievement granted with id:\ngoldstar\n\nThe actual achievement system used will vary "
                               "by environment.")},
        ServiceRow{"ShowAdvertisement",
                   "showAdvertisement",
                   {"pause", "unused"},
                   testMessage("Full screen ad called with location:\npause\n\nThe actual ad system used will change "
                               "over time. We monitor and adjust to run the best performing networks.")},
        ServiceRow{"ChartBoostShowInterstitial",
                   "chartBoostShowInterstitial",
                   {"level_3"},
                   testMessage("Full screen ad called with location:\nlevel_3\n\nThe actual ad system used will change "
                               "over time. We monitor and adjust to run the best performing networks.")},
        // This desktop's tools list no packages: the host's own list answers.
        ServiceRow{"IsPackageInstalled",
                   "isPackageInstalled",
                   {"empty"},
                   answers(Value(true),
                           {"device Looking for package:empty", "device error getting package", "device found it"})},
        ServiceRow{"HideScoreboard", "hideScoreboard", {}, nothing},
        ServiceRow{"ShowAchievements",
                   "showAchievements",
                   {},
                   [](DesktopHostServices& t, const Value&) {
                       // Exactly one native call is expected; a second would open the page twice.
                       // The name counted is the extension's function, not the service's.
                       EXPECT_EQ(t.lootsieCalls("showWebViewFunctionKey"), 1u) << "Lootsie's achievements page";
                   }},
        ServiceRow{"HasAchievement", "hasAchievement", {"a1"}, answers(Value(false))},
        ServiceRow{"InitChartBoost", "initChartBoost", {"id", "sig"}, nothing},
        ServiceRow{"ChartBoostShowMoreApps", "chartBoostShowMoreApps", {}, nothing},
        ServiceRow{"InitPocketChange", "initPocketChange", {"id"}, nothing},
        ServiceRow{"ShowRewardScreen", "showRewardScreen", {}, nothing},
        ServiceRow{"ShowShopScreen", "showShopScreen", {}, nothing},
        ServiceRow{
            "ShareText",
            "shareText",
            {"Title", "Hello"},
            writes({"device GameWrapper: Sharing Text", "device SharingManager: no share sheet on this device"})},
        ServiceRow{"ShareImageThatIsNoBitmap",
                   "shareImage",
                   {"picture", "Title", "Look"},
                   writes({"device GameWrapper: Sharing Image", "device SharingManager: shareImage title: Title",
                           "device TrackingManager: shareImage",
                           "device SharingManager: nothing shared, the image is no bitmap"})},
        ServiceRow{"ScheduleLocalNotification",
                   "scheduleLocalNotification",
                   {60, "Come back", "Your level waits"},
                   // This desktop has no notification service here (the fixture's).
                   writes({"device local notifications not supported title:Come back delay:60"})},
        ServiceRow{"OpenAppPurchasePage",
                   "onOpenAppPurchasePage",
                   {"air.com.tallowick.tovrelsselvane"},
                   [](DesktopHostServices& t, const Value&) {
                       // The argument is a package id, and the link opened is the store page that
                       // belongs to it.
                       EXPECT_EQ(t.openedLinks(), Lines{"https://www.example.com/apps/tovrelsselvane"});
                       // Stat 7 for the store link, then stat 6 from the link handler.
                       EXPECT_EQ(t.sent(), (Lines{"stat 7 air.com.tallowick.tovrelsselvane",
                                                  "stat 6 www.example.com/apps/tovrelsselvane"}));
                       // The same two stats as seen by the server. Here 6 stands before 7, the
                       // reverse of the order of sending, because `requests()` sorts its result.
                       EXPECT_EQ(t.requests("/gd/api/logStat"),
                                 (Lines{kStat + "6&data=www.example.com%2Fapps%2Ftovrelsselvane",
                                        kStat + "7&data=air.com.tallowick.tovrelsselvane"}));
                   }},
        ServiceRow{"MorePocketChangeGames",
                   "showMorePocketChangeGames",
                   {},
                   [](DesktopHostServices& t, const Value&) {
                       EXPECT_TRUE(QXGameWrapper::appController->showingMoreGames());
                       // The address starts with the root of the test's server, known only while
                       // the test runs, so the expected entry is put together here.
                       EXPECT_TRUE(
                           t.wrote("device MoreGames URL: " + t.serverRoot() + "/rewards/v/2/desktop/tests.host/"));
                       EXPECT_TRUE(t.wrote("stage+ moreGamesShim"));
                       EXPECT_TRUE(t.wrote("device Game state is:more_games"));
                   }},
        ServiceRow{"CoinsLoggedOut", "coinsGetLoggedIn", {}, answers(Value(false))},
        ServiceRow{"CoinsGuest", "coinsGetUsername", {}, answers(Value("Guest"))},
        // Logged out, a transfer is not sent.
        ServiceRow{
            "CoinsGrantLoggedOut",
            "coinsGrant",
            {"gold", 5, "level", "win"},
            [](DesktopHostServices& t, const Value&) { EXPECT_EQ(t.requests("/coins/api/grantCurrency"), Lines{}); }},
        ServiceRow{"CoinsLoggedIn", "coinsGetLoggedIn", {}, answers(Value(true)), logIn},
        ServiceRow{"CoinsUsername", "coinsGetUsername", {}, answers(Value("ada")), logIn},
        ServiceRow{"CoinsGrant",
                   "coinsGrant",
                   {"gold", 5, "level", "win"},
                   [](DesktopHostServices& t, const Value&) {
                       // `device` and `auth` come from the login reply, the next four values are
                       // the call's arguments in their order, and `game_id` is the one given to
                       // coinsInit.
                       EXPECT_EQ(t.requests("/coins/api/grantCurrency"),
                                 Lines{"device=d1&auth=h1&currency=gold&amount=5&reason=level&trigger=win&game_id=42"});
                   },
                   logIn},
        ServiceRow{"CoinsSpend",
                   "coinsSpend",
                   {"gold", 3, "hint", "tap"},
                   [](DesktopHostServices& t, const Value&) {
                       // Same layout as a grant. The amount stays a plain 3; that it is spent
                       // shows only in the path.
                       EXPECT_EQ(t.requests("/coins/api/spendCurrency"),
                                 Lines{"device=d1&auth=h1&currency=gold&amount=3&reason=hint&trigger=tap&game_id=42"});
                   },
                   logIn},
        ServiceRow{"GamedataLogStat",
                   "gamedataLogStat",
                   {12, "detail"},
                   [](DesktopHostServices& t, const Value&) {
                       // The first argument completes the `stat=` that ends `kStat`, and the
                       // second becomes `data`.
                       EXPECT_EQ(t.requests("/gd/api/logStat"), Lines{kStat + "12&data=detail"});
                   }},
        ServiceRow{"GamedataSubscribeEmail",
                   "gamedataSubscribeEmail",
                   {"ada@example.com", "Ada"},
                   [](DesktopHostServices& t, const Value&) {
                       // This is a POST, so `requests()` returns the body. The @ of the address is
                       // encoded as %40.
                       EXPECT_EQ(t.requests("/gd/api/subscribe"),
                                 Lines{"game_id=tests.host&device=x0000000-00000000&context=desktop&email=ada%"
                                       "40example.com&name=Ada"});
                   }},
        ServiceRow{"RewardedVideoAvailable",
                   "isRewardedVideoAvailable",
                   {},
                   answers(Value(true),
                           {"device GameWrapper:isRewardedVideoAvailable", "device Rewarded Media Video Type:replace",
                            "device TrackingManager: isRewardedVideoAvailable-replace",
                            "device Updating Text.  Video Title:Good job!", "device getRewardedVideoProvider",
                            "device TrackingManager: rewardStats-getRewardedVideoProvider",
                            "device TrackingManager: rewardStats-check-testRewardVideoAd",
                            "device TrackingManager: rewardStats-testRewardVideoAd-success"})},
        ServiceRow{"RewardedVideoAvailableFiltered",
                   "isRewardedVideoAvailableFiltered",
                   {"coins"},
                   answers(Value(false), {"device GameWrapper:isRewardedVideoAvailableFiltered"})},
        ServiceRow{"RequestRewardedVideoWithoutAsking",
                   "requestRewardedVideo",
                   {},
                   writes({"device GameWrapper:requestRewardedVideo", "device RewardAdManager::requestRewardedVideo",
                           "device TrackingManager: requestRewardedVideo-", "device No rewarded video providers found",
                           "device TrackingManager: requestRewardedVideo-noproviders"})},
        // The test network's video, once the module has asked for one.
        ServiceRow{"RequestRewardedVideo",
                   "requestRewardedVideo",
                   {},
                   [](DesktopHostServices& t, const Value&) {
                       // The network's name at the end shows that the provider found by
                       // `askForAVideo` is the one used for the offer.
                       EXPECT_TRUE(t.wrote("device TrackingManager: rewardStats-showOptIn-testRewardVideoAd"));
                       EXPECT_TRUE(t.wrote("stage+ brandOptIn")) << "the opt-in offer shows";
                   },
                   askForAVideo},
        // The player said yes: the test network plays its video, an overlay.
        ServiceRow{"CustomOptIn",
                   "customOptIn",
                   {true},
                   [](DesktopHostServices& t, const Value&) {
                       // With a video asked for, the yes reaches the network and leads to its
                       // overlay. The row CustomOptInWithoutAVideo makes the same call and gets
                       // the failure screen.
                       EXPECT_TRUE(t.wrote("device TrackingManager: ShowRewardedVideoCalled-testRewardVideoAd"));
                       EXPECT_TRUE(t.wrote("device Check overlay with location of:rewardedVideoTesting"));
                   },
                   askForAVideo},
        ServiceRow{"RequestRewardedVideoFiltered",
                   "requestRewardedVideoFiltered",
                   {"coins", "f1"},
                   writes({"device GameWrapper:requestRewardedVideoFiltered"})},
        ServiceRow{"SupplyRewardUI", "supplyRewardUI", {Value()}, writes({"device GameWrapper:supplyRewardUI"})},
        ServiceRow{
            "CustomOptInWithoutAVideo",
            "customOptIn",
            {true},
            writes({"device GameWrapper:customOptIn", "device TrackingManager: rewardStats-customOptIn-none",
                    "device TrackingManager: rewardStats-customOptIn--none", "device No rewarded video providers found",
                    "stage+ rewardFailure", "device RewardAdManager: Starting Close Timer"})},
        ServiceRow{"CustomOptInFiltered",
                   "customOptInFiltered",
                   {true, "f1"},
                   writes({"device GameWrapper:customOptInFiltered"})},
        ServiceRow{"ListenForCurrencyEvent",
                   "listenForCurrencyEvent",
                   {Value()},
                   writes({"device GameWrapper:listenForCurrencyEvent"})},
        ServiceRow{"ShowCurrencyOffer", "showCurrencyOffer", {}, writes({"device GameWrapper:showCurrencyOffer"})},
        ServiceRow{"ChangeMediabrixZone",
                   "changeMediabrixZone",
                   {"p", "T", "B", true, "z"},
                   writes({"device GameWrapper:changeMediabrixZone"})},
        ServiceRow{"LogEvent",
                   "logEvent",
                   {"LevelWon", Value(platform::runtime::ValueObject{{"level", 3}})},
                   writes({"device GameWrapper::logEvent:: LevelWon",
                           "device TrackingManager:: trackCustomEventWithParams - LevelWon"})},
        ServiceRow{"DeviceStoreReady",
                   "onDSOReady",
                   {},
                   [](DesktopHostServices& t, const Value&) {
                       // The flag is read from the API itself, as the service returns nothing.
                       EXPECT_TRUE(t.services().dsoReady);
                       EXPECT_EQ(t.since(), Lines{"device GameWrapper::onDSOReady"});
                   }},
        ServiceRow{"DeviceStoreFailed",
                   "onDSOFailed",
                   {},
                   [](DesktopHostServices& t, const Value&) {
                       // A failed store sets the flag just like a ready one, so `dsoReady` means
                       // that the wait is over, not that the store works. Only the journal line
                       // tells the two apart.
                       EXPECT_TRUE(t.services().dsoReady);
                       EXPECT_EQ(t.since(), Lines{"device GameWrapper::onDSOFailed"});
                   }},
    };
    return table;
}

// `rows()` is called here while the tests are being registered, before any fixture or host exists.
// What needs a host therefore has to sit inside the `before` and `check` functions.
INSTANTIATE_TEST_SUITE_P(Services, ServiceByName, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<ServiceRow>& info) {
                             // Without this the tests would be numbered, and adding a row in the
                             // middle would rename those after it.
                             return std::string(info.param.label);
                         });

}  // namespace
