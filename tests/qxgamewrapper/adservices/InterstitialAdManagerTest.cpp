// The interstitial mediation: the ad-order request and its reply, the
// checks of a request, the weighted draws, the backup chain, automatic
// adverts, game states and more-games providers.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "AdServicesFixture.h"
#include "TestNetwork.h"
#include "ovk/oudi/OUDI.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/IRatePrompt.h"
#include "qxgamewrapper/PublisherSites.h"
#include "qxgamewrapper/adservices/InterstitialAdManager.h"
#include "qxgamewrapper/retention/RetentionManager.h"
#include "support/services/LoopbackServer.h"
#include "support/services/ScriptedExtension.h"
#include "support/services/ServiceLoop.h"

namespace {

using namespace qxgamewrapper;
using adservices::InterstitialAdManager;
using Lines = std::vector<std::string>;

// Ad requests are sent through a real interstitial manager whose surroundings are scripted, and
// the adapters' journal entries show which network got each one. A test sets its settings, calls
// start(), joins adapters, usually hands over an ad-order reply, then calls showAd() or
// selectNetwork(). Adapters must join before a reply with weights, because names without an
// adapter are dropped from the lists. The rating prompt, the newsletter offer and the host checks
// are replaced by objects and flags the tests control. Draws use the seeded random source, so
// their frequencies repeat from run to run.
class RatePrompt : public IRatePrompt {
public:
    // The answers of conditionsMet, in order (then the last one again).
    std::vector<bool> met;
    int events = 0;
    bool isSupported() override { return true; }
    // The last answer is kept rather than erased, so the list does not run dry. With no answers at
    // all the conditions count as unmet.
    bool conditionsMet() override {
        const bool answer = met.empty() ? false : met.front();
        if (met.size() > 1) met.erase(met.begin());
        return answer;
    }
    void incrementEventCount() override { ++events; }
};

// Counts how often the newsletter offer is asked for. With shows set, the offer takes the place of
// the advert; without it, the advert goes on.
class Retention : public retention::RetentionManager {
public:
    bool shows = false;
    int offers = 0;

protected:
    void gameState(const std::string&) override {}
    bool emailSignUpAd() override {
        ++offers;
        return shows;
    }
};

class InterstitialAdManagerTest : public AdServicesFixture {
protected:
    testsupport::LoopbackServer server;
    std::unique_ptr<testsupport::ServiceLoop> loop;
    std::unique_ptr<testsupport::ScriptedExtension> oudi;
    std::shared_ptr<InterstitialAdManager> manager;
    // The host checks read these through lambdas at each request, so a test may change them after
    // start() as well.
    bool veto = false, storeSwitch = false;
    std::shared_ptr<RatePrompt> prompt;
    std::shared_ptr<Retention> retention = std::make_shared<Retention>();
    std::vector<std::shared_ptr<TestNetwork>> networks;

    void SetUp() override {
        AdServicesFixture::SetUp();
        // The loop keeps a pointer to the server, so the server is declared before it and outlives
        // it.
        loop = std::make_unique<testsupport::ServiceLoop>(&server);
        // The web root has to be in place before start(), since the manager's request for the ad
        // order is built from it.
        PublisherSites::setWebRoot(server.url(""));
        QXGameWrapper::ctx = AppContext::googlePlayContext();
        QXGameWrapper::ORIENTATION = "portrait";
        oudi = std::make_unique<testsupport::ScriptedExtension>(ovk::oudi::OUDI::kExtensionId);
        // The blank, slash and ampersand would break the query if they were sent unencoded.
        oudi->answer("getOUDI", platform::runtime::Value("dev ice/1&x"));
        ServiceInstance<retention::RetentionManager>::set(retention);
        // An empty description is the starting point. Tests that need settings load their own
        // before start().
        settings("");
    }
    void TearDown() override {
        networks.clear();
        manager.reset();
        // The host's slot shares ownership of the manager, so both references are dropped before
        // the loop settles what is still open. The loop itself goes later.
        QXGameWrapper::interstitialAdManager.reset();
        loop->settle();
        ServiceInstance<retention::RetentionManager>::set(nullptr);
        ovk::oudi::OUDI::reset();
        oudi.reset();
        loop.reset();
        AdServicesFixture::TearDown();
    }

    // The manager in the host's slot, with the test's checks.
    void start() {
        InterstitialAdManager::HostChecks checks;
        // Captures the fixture, not the flag's value, so the manager sees the value at the time of
        // the check.
        checks.gameServicesVeto = [this] { return veto; };
        // The prompt is null unless a test creates one, and the cast passes that null on.
        checks.ratePrompt = [this] { return std::static_pointer_cast<IRatePrompt>(prompt); };
        checks.deviceStoreDisablesAds = [this] { return storeSwitch; };
        manager = std::make_shared<InterstitialAdManager>(checks);
        // Takes the place of the recording manager that the base fixture put in the slot.
        QXGameWrapper::interstitialAdManager = manager;
    }
    // With fills false the adapter fails its shows, which sets off the backup chain. The returned
    // reference stays valid when more adapters join, because the vector holds pointers to them.
    TestNetwork& join(const std::string& name, bool fills = true) {
        networks.push_back(TestNetwork::join(name, journal, fills));
        return *networks.back();
    }
    // The reply read as the request's own would be.
    void reply(const std::string& json) { manager->readReply(json); }

    // Lists the adverts asked of the adapters, in order. An entry for showBackupAd() does not
    // contain ".showAd(" and is left out.
    Lines shown() const {
        Lines out;
        for (const auto& e : journal)
            if (e.find(".showAd(") != std::string::npos) out.push_back(e);
        return out;
    }
    // Counts whole debug lines, whereas the base fixture's journalCount() looks in the journal.
    size_t count(const std::string& line) const {
        return static_cast<size_t>(std::count(debugLines.begin(), debugLines.end(), line));
    }
};

// --- the ad-order request ---

TEST_F(InterstitialAdManagerTest, TheAdOrderIsAskedOnceWithEncodedValuesAndNoDeviceIdInTheLog) {
    server.route("GET", "/gamedata/api/network", testsupport::LoopbackServer::json(R"({"network":"heyzap"})"));
    // The plus sign in the application id must arrive as %2B, since a bare plus can be read as a
    // blank in a query.
    settings("", "tests.ads+x");
    start();
    ASSERT_TRUE(loop->runUntil([this] { return manager->isWeightsReady(); }));
    join("heyzap");
    manager->showAd("gameStart");
    manager->showAd("gameEndScreen");
    // Settling first gives a second request, had showAd() sent one, time to reach the server
    // before the count.
    loop->settle();

    ASSERT_EQ(server.count("GET", "/gamedata/api/network"), 1u);
    // The device id "dev ice/1&x" becomes "dev%20ice%2F1%26x", while the debug line below carries
    // "***" in its place.
    EXPECT_EQ(server.requests().front().rawQuery, "c=googleplay&o=portrait&p=tests.ads%2Bx&d=dev%20ice%2F1%26x");
    EXPECT_TRUE(debugHas("ad provider request:" + server.url("") +
                         "/gamedata/api/network?c=googleplay&o=portrait&p=tests.ads%2Bx&d=***"));
    // Looks for the raw and the encoded form, as either would reveal the id.
    EXPECT_TRUE(nothingLogged({"dev ice", "dev%20ice"}));
    EXPECT_TRUE(debugInOrder({"Intersitial Ad Manager Created", "Ad Network jsonReady.{\"network\":\"heyzap\"}",
                              "Network mode is:heyzap"}));
    EXPECT_EQ(shown(), (Lines{"heyzap.showAd(gameStart)", "heyzap.showAd(gameEndScreen)"}));
}

TEST_F(InterstitialAdManagerTest, ATransportErrorKeepsAdmobForTheRun) {
    // The connection is refused, so no reply arrives and the starting mode must hold.
    PublisherSites::setWebRoot(testsupport::LoopbackServer::refusedUrl(""));
    start();
    ASSERT_TRUE(loop->runUntil([this] { return debugHas("error receiving json data"); }));
    // Heyzap joins first and is therefore the default adapter. The adverts still go to admob,
    // which shows that the mode's name decides and not the fallback.
    join("heyzap");
    join("admob");
    for (int i = 0; i < 5; ++i) manager->showAd("gameStart");
    EXPECT_EQ(manager->getNetworkMode(), "admob");
    EXPECT_FALSE(manager->isWeightsReady());
    EXPECT_EQ(shown(), Lines(5, "admob.showAd(gameStart)"));
    EXPECT_EQ(count("We haven't gotten our network weights yet. We default to Admob."), 5u);
}

// --- reading the reply ---

struct ReplyCase {
    const char* name;
    const char* reply;
    const char* mode;
    bool ready;
    // A list holds one entry per unit of weight, so a weight of 3 gives three copies and a uniform
    // draw over the entries follows the weights.
    Lines privateWeights, defaultWeights;
};
// GoogleTest prints a failing case through this function; otherwise it would dump the bytes of the
// struct.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class ReplyTest : public InterstitialAdManagerTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, WeightLists) {
    const ReplyCase& c = GetParam();
    // The manager's own request gets no usable answer, so the reply under test is the one that
    // counts.
    server.route("GET", "/gamedata/api/network", testsupport::LoopbackServer::text("not yet", 503));
    start();
    // These three names are the registered ones. The cases use "vungle" as a name without an
    // adapter.
    for (const char* name : {"heyzap", "admob", "chartboost"}) join(name);
    reply(c.reply);
    EXPECT_EQ(manager->getNetworkMode(), c.mode);
    EXPECT_EQ(manager->isWeightsReady(), c.ready);
    EXPECT_EQ(manager->getPrivateWeights(), c.privateWeights);
    EXPECT_EQ(manager->getDefaultWeights(), c.defaultWeights);
}

Lines times(int n, const std::string& name) { return Lines(static_cast<size_t>(n), name); }
// Takes the left list by value and appends to it, so the tables can write times(3, "heyzap") +
// Lines{"admob"}.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// In the second row 250 is cut to 100 copies, 2.5 becomes 3 and chartboost, without a weight, gets
// none. In the last row the weights are an object instead of an array: the mode was read before
// the fault and stays, but the weights do not become ready. Text that is no JSON fails earlier, so
// even the mode keeps its starting value.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTest,
    testing::Values(
        ReplyCase{"WholeWeightsGiveThatManyCopies",
                  R"({"network":"all","packageNetworkWeights":[{"network":"heyzap","weight":3},{"network":"admob","weight":1}]})",
                  "all", true, times(3, "heyzap") + Lines{"admob"}, {}},
        ReplyCase{"WeightsAreCappedFractionsRoundUpAndMissingIsZero",
                  R"({"network":"admob","packageNetworkWeights":[{"network":"heyzap","weight":250},{"network":"admob","weight":2.5},{"network":"chartboost"}]})",
                  "admob", true, times(100, "heyzap") + times(3, "admob"), {}},
        ReplyCase{"NegativeWeightsGiveNone",
                  R"({"network":"admob","defaultNetworkWeights":[{"network":"heyzap","weight":-2},{"network":"admob","weight":1}]})",
                  "admob", true, {}, {"admob"}},
        ReplyCase{"UnregisteredNamesAreDroppedAndDefaultIsKept",
                  R"({"network":"admob","packageNetworkWeights":[{"network":"vungle","weight":4},{"network":"default","weight":2},{"network":"heyzap","weight":1}]})",
                  "admob", true, {"default", "default", "heyzap"}, {}},
        ReplyCase{"RepeatedNamesAddUp",
                  R"({"network":"admob","defaultNetworkWeights":[{"network":"heyzap","weight":1},{"network":"admob","weight":1},{"network":"heyzap","weight":2}]})",
                  "admob", true, {}, {"heyzap", "admob", "heyzap", "heyzap"}},
        ReplyCase{"AMissingModeIsLeftEmpty", R"({"packageNetworkWeights":[]})", "", true, {}, {}},
        ReplyCase{"TextThatIsNoJsonChangesNothing", "<html>busy</html>", "admob", false, {}, {}},
        ReplyCase{"AFaultAfterTheModeKeepsTheMode", R"({"network":"heyzap","packageNetworkWeights":{"heyzap":1}})",
                  "heyzap", false, {}, {}}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST_F(InterstitialAdManagerTest, AFaultyReplyGoesToTheConsoleNotTheDebugOutput) {
    // The capture must be alive before the reply is read, or the console line would be missed.
    platform::runtime::Trace::Capture console;
    start();
    reply("{");
    EXPECT_FALSE(manager->isWeightsReady());
    bool traced = false;
    for (const auto& line : console.lines()) traced |= line.find("error getting needed information from json data") != std::string::npos;
    EXPECT_TRUE(traced);
    for (const auto& line : debugLines) EXPECT_EQ(line.find("error getting needed information"), std::string::npos);
}

// --- draws ---

// How often each name is drawn in `n` draws.
std::map<std::string, int> draws(InterstitialAdManager& m, int n) {
    // Names that are not drawn get no entry, so the size of the map is the number of different
    // names seen.
    std::map<std::string, int> seen;
    for (int i = 0; i < n; ++i) ++seen[m.selectNetwork()];
    return seen;
}

TEST_F(InterstitialAdManagerTest, DrawsFollowTheWeightsAndDefaultEntriesFallThroughToTheDefaultList) {
    start();
    join("heyzap");
    join("admob");
    join("chartboost");
    reply(R"({"network":"admob","packageNetworkWeights":[{"network":"heyzap","weight":3},{"network":"admob","weight":1}]})");
    // Three heyzap entries and one admob entry give 3/4 and 1/4. Over 4000 draws the standard
    // error is about 0.007, so a tolerance of 0.03 leaves room for more than four of them.
    auto seen = draws(*manager, 4000);
    EXPECT_NEAR(seen["heyzap"] / 4000.0, 0.75, 0.03);
    EXPECT_NEAR(seen["admob"] / 4000.0, 0.25, 0.03);

    // The new reply replaces the old lists. Half the draws hit "default" and go on to the default
    // list, whose one name is chartboost.
    reply(R"({"network":"admob","packageNetworkWeights":[{"network":"heyzap","weight":1},{"network":"default","weight":1}],)"
          R"("defaultNetworkWeights":[{"network":"chartboost","weight":1}]})");
    seen = draws(*manager, 4000);
    EXPECT_NEAR(seen["chartboost"] / 4000.0, 0.5, 0.03);
    // The two names account for all draws, so neither "default" itself nor admob, now in no list,
    // was returned.
    EXPECT_EQ(seen["chartboost"] + seen["heyzap"], 4000);
}

struct DrawCase {
    const char* name;
    const char* reply;
    std::string always;  // the one name every draw gives
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }
class DrawTest : public InterstitialAdManagerTest, public testing::WithParamInterface<DrawCase> {};

TEST_P(DrawTest, EveryDrawGivesOneName) {
    start();
    join("heyzap");
    join("chartboost");
    reply(GetParam().reply);
    const auto seen = draws(*manager, 200);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.begin()->first, GetParam().always);
}

// A missing default list and an empty one differ: with no lists the draw gives the mode, while an
// empty default list gives an empty name. A "default" entry with no default list behind it comes
// back as the word itself.
INSTANTIATE_TEST_SUITE_P(
    Draws, DrawTest,
    testing::Values(
        DrawCase{"AnEmptyPackageListUsesTheDefaultList",
                 R"({"network":"admob","packageNetworkWeights":[],"defaultNetworkWeights":[{"network":"chartboost","weight":2}]})",
                 "chartboost"},
        DrawCase{"NoListsGiveTheMode", R"({"network":"heyzap"})", "heyzap"},
        DrawCase{"ADefaultDrawWithoutDefaultListIsDefault",
                 R"({"network":"heyzap","packageNetworkWeights":[{"network":"default","weight":1}]})", "default"},
        DrawCase{"AnEmptyDefaultListYieldsNoName", R"({"network":"heyzap","defaultNetworkWeights":[]})", ""}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// Heyzap joined first, so it is the default adapter. The mode word "all" is no adapter name either
// and ends there too.
TEST_F(InterstitialAdManagerTest, NamesNoAdapterBearsEndAtTheDefaultAdapter) {
    start();
    join("heyzap");
    join("chartboost");
    for (const char* name : {"default", "", "all", "vungle"}) EXPECT_EQ(manager->getNetworkByName(name)->networkName, "heyzap") << name;
    EXPECT_EQ(manager->getNetworkByName("chartboost")->networkName, "chartboost");
}

// Heyzap alone has weight, so a weighted draw would send it all 4000 requests. Here each of the
// four adapters gets about a quarter.
TEST_F(InterstitialAdManagerTest, TheModeAllChoosesUniformlyOverTheAdaptersWhateverTheLists) {
    start();
    for (const char* name : {"heyzap", "admob", "chartboost", "fusebox"}) join(name);
    reply(R"({"network":"all","packageNetworkWeights":[{"network":"heyzap","weight":100}]})");
    for (int i = 0; i < 4000; ++i) manager->showAd("gameStart");
    std::map<std::string, int> seen;
    for (const auto& line : shown()) ++seen[line];
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [line, n] : seen) EXPECT_NEAR(n / 4000.0, 0.25, 0.03) << line;
}

TEST_F(InterstitialAdManagerTest, SeededDrawsRepeat) {
    start();
    for (const char* name : {"heyzap", "admob", "chartboost"}) join(name);
    reply(R"({"network":"admob","packageNetworkWeights":[{"network":"heyzap","weight":2},{"network":"admob","weight":3},)"
          R"({"network":"chartboost","weight":5}]})");
    // Seeding inside the lambda starts both runs from the same random state.
    auto sequence = [this] {
        Utility::seed(2024);
        Lines names;
        for (int i = 0; i < 40; ++i) names.push_back(manager->selectNetwork());
        return names;
    };
    const Lines first = sequence();
    EXPECT_EQ(sequence(), first);
    // Guards against an empty proof: a sequence of one repeated name would also equal itself.
    EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 1u);
}

// --- the checks of a request ---

struct CheckCase {
    const char* name;
    std::string texts;  // settings
    int requests;
    Lines shown;        // locations that reached the network ("r<n>": the n-th request)
    // Counts the requests that got past the skip count, including those a later check stopped.
    int adCount;
    // Runs before start(). CheckTest is built on this struct and is declared after it, so the hook
    // takes the base fixture and the rows cast it to CheckTest.
    std::function<void(InterstitialAdManagerTest&)> state = nullptr;
    bool forced = false;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// The helpers are public because the lambdas in the case table lie outside the class and cannot
// reach the fixture's protected members.
class CheckTest : public InterstitialAdManagerTest, public testing::WithParamInterface<CheckCase> {
public:
    void vetoOn() { veto = true; }
    void storeSwitchOn() { storeSwitch = true; }
    void promptMet(std::vector<bool> answers) {
        prompt = std::make_shared<RatePrompt>();
        prompt->met = std::move(answers);
    }
    void offerShows() { retention->shows = true; }
};

TEST_P(CheckTest, Outcome) {
    const CheckCase& c = GetParam();
    settings(c.texts);
    if (c.state) c.state(*this);
    start();
    join("heyzap");
    // Each request uses its own number as the location, so the journal tells which ones got
    // through.
    for (int i = 1; i <= c.requests; ++i) manager->showAd("r" + std::to_string(i), c.forced);
    Lines expected;
    for (const auto& r : c.shown) expected.push_back("heyzap.showAd(" + r + ")");
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(manager->getAdCount(), c.adCount);
}

// Both ends are included. Requests are numbered from 1, so the default 0 leaves nothing out;
// requestsExcept(3, 12, 10) gives r3 to r9, r11 and r12.
Lines requestsExcept(int from, int to, int except = 0) {
    Lines out;
    for (int i = from; i <= to; ++i)
        if (i != except) out.push_back("r" + std::to_string(i));
    return out;
}

// Builds the same element as the fixture's text(), which is protected and so out of reach for the
// tables at namespace level.
std::string setting(const std::string& lang, const std::string& value) {
    return "<text lang=\"" + lang + "\">" + value + "</text>";
}

// With a skip count of 2 the first counted request is r3, so the eighth is r10: the offer takes
// that one, and 12 requests leave a count of 10. The rating prompt is asked twice per request,
// before and after the event is counted. Only a change from no to yes stops the advert, so r2 is
// lost and r3, with yes both times, is shown.
INSTANTIATE_TEST_SUITE_P(
    Checks, CheckTest,
    testing::Values(
        CheckCase{"NothingInTheWay", "", 2, {"r1", "r2"}, 2},
        CheckCase{"SkipCountSkipsWithoutCounting", setting("ask", "2"), 3, {"r3"}, 1},
        CheckCase{"QuickStartSkipsTheFirstWithoutSkipCount", setting("qui", "true"), 2, {"r2"}, 1},
        CheckCase{"QuickStartWithSkipCountZeroSkipsOne", setting("ask", "0") + setting("qui", "true"), 2, {"r2"}, 1},
        CheckCase{"ASkipCountThatIsNoNumberSkipsNothing", setting("ask", "two") + setting("qui", "true"), 1, {"r1"}, 1},
        CheckCase{"ANegativeSkipCountSkipsNothing", setting("ask", "-3"), 1, {"r1"}, 1},
        CheckCase{"TheVetoStopsACountedRequest", "", 2, {}, 2, [](InterstitialAdManagerTest& t) {
                      // The count still reaches 2, because the veto comes after the counting.
                      static_cast<CheckTest&>(t).vetoOn();
                  }},
        CheckCase{"AForcedViewPassesTheVeto", "", 1, {"r1"}, 1,
                  [](InterstitialAdManagerTest& t) { static_cast<CheckTest&>(t).vetoOn(); }, true},
        CheckCase{"TheRequestThatMeetsTheRatingConditionsShowsNothing", "", 3, {"r1", "r3"}, 3,
                  [](InterstitialAdManagerTest& t) {
                      // before/after for each request: no/no, no/yes, yes/yes
                      static_cast<CheckTest&>(t).promptMet({false, false, false, true, true, true});
                  }},
        CheckCase{"TheNewsletterOfferTakesTheEighthCountedRequest", setting("ask", "2"), 12, requestsExcept(3, 12, 10),
                  10, [](InterstitialAdManagerTest& t) { static_cast<CheckTest&>(t).offerShows(); }},
        CheckCase{"ANewsletterOfferNotShownLeavesTheAdvert", "", 9, requestsExcept(1, 9), 9},
        CheckCase{"TheDeviceStoreSwitchStopsCountedRequests", "", 2, {}, 2,
                  [](InterstitialAdManagerTest& t) { static_cast<CheckTest&>(t).storeSwitchOn(); }}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Twenty requests would pass a second multiple of eight, so a single offer shows that the check is
// for the eighth and does not repeat, even though that offer was not shown.
TEST_F(InterstitialAdManagerTest, TheNewsletterOfferIsAskedOnlyAtTheEighthCountedRequest) {
    start();
    join("heyzap");
    for (int i = 0; i < 20; ++i) manager->showAd("gameStart");
    EXPECT_EQ(retention->offers, 1);
    EXPECT_EQ(count("IntersitialAdManager: Checking for email opt-in"), 1u);
}

// The real newsletter sign-up ("eml") on a stage of its own, its portrait
// offer module in the application folder.
std::shared_ptr<retention::RetentionManager> newsletterOn(platform::runtime::Stage& stage,
                                                          const std::filesystem::path& appDir) {
    // The module is copied before the manager that loads it is created. copy_file() throws if the
    // target exists, so this can run once per application folder.
    std::filesystem::copy_file(std::filesystem::path(QX_APP_DIR) / "newsletterSignUp-p.assets",
                               appDir / "newsletterSignUp-p.assets");
    retention::RetentionManager::Host host;
    // The stage is held by reference and must outlive the newsletter's use of it.
    host.stage = [&stage] { return &stage; };
    host.orientation = [] { return std::string("portrait"); };
    auto newsletter = std::make_shared<retention::RetentionManager>(host);
    // Replaces the counting Retention that SetUp registered.
    ServiceInstance<retention::RetentionManager>::set(newsletter);
    return newsletter;
}

// The eighth counted request shows the offer instead of an advert, and
// only once the offer has loaded.
TEST_F(InterstitialAdManagerTest, TheEighthCountedRequestShowsTheNewsletterOfferInsteadOfAnAdvert) {
    settings(text("eml") + text("nll", "list@example.com"));
    platform::runtime::Stage stage(600, 1024);
    const auto newsletter = newsletterOn(stage, appDir);
    // Running the loop lets the offer finish loading before the requests start.
    loop->run();
    ASSERT_TRUE(newsletter->offer());
    start();
    join("heyzap");
    for (int i = 0; i < 12; ++i) manager->showAd("gameStart");
    EXPECT_EQ(shown().size(), 11u) << "the eighth request became the offer";
    EXPECT_TRUE(newsletter->offerShowing());
    EXPECT_EQ(count("IntersitialAdManager: Skipping ad because we are showing email sign up."), 1u);
    ServiceInstance<retention::RetentionManager>::set(nullptr);  // before its stage goes
}

TEST_F(InterstitialAdManagerTest, AnOfferStillLoadingLetsTheEighthAdvertGoOn) {
    settings(text("eml") + text("nll", "list@example.com"));
    platform::runtime::Stage stage(600, 1024);
    const auto newsletter = newsletterOn(stage, appDir);
    // The loop has not run since the newsletter was created, so at the eighth request the offer is
    // not ready and the advert is not held back.
    start();
    join("heyzap");
    for (int i = 0; i < 8; ++i) manager->showAd("gameStart");
    EXPECT_EQ(shown().size(), 8u);
    EXPECT_FALSE(newsletter->offerShowing());
    ServiceInstance<retention::RetentionManager>::set(nullptr);
}

// The request is still counted, as "Ad Number:1" shows, but without a network there is no
// "AdCalled-" event.
TEST_F(InterstitialAdManagerTest, WithoutAdaptersARequestEndsAfterItsChecks) {
    start();
    manager->showAd("gameStart");
    EXPECT_TRUE(debugInOrder({"ShowAd Request. Ad Number:1", "No Ad Providers Available"}));
    EXPECT_TRUE(trackedEvents().empty());
}

// --- backups ---

TEST_F(InterstitialAdManagerTest, SixNetworksFailOneAfterAnotherAndTheSixthBackupGivesUp) {
    start();
    // Seven networks, one more than the chain may try, so the end comes from the limit and not
    // from running out of names.
    const Lines names{"heyzap", "admob", "chartboost", "fusebox", "adbudiz", "appsponsor", "mobilecore"};
    std::string weights;
    for (const auto& n : names) {
        join(n, false);
        // Joins the entries with commas into one array in which every network has weight 1.
        weights += std::string(weights.empty() ? "" : ",") + R"({"network":")" + n + R"(","weight":1})";
    }
    reply(R"({"network":"admob","packageNetworkWeights":[)" + weights + "]}");
    manager->showAd("gameEndScreen");

    const Lines tried = shown();
    ASSERT_EQ(tried.size(), 6u) << "the first network and five backups";
    EXPECT_EQ(std::set<std::string>(tried.begin(), tried.end()).size(), 6u) << "never the same network twice";
    for (const auto& t : tried) EXPECT_NE(t.find("(gameEndScreen)"), std::string::npos);
    EXPECT_EQ(count("Unable to show an ad"), 1u);
    EXPECT_TRUE(debugHas("showing backup ad. provider count:5"));
    ASSERT_EQ(trackedEvents().size(), 1u) << "AdCalled- only for the first choice";
    // The part before the dot is the adapter's name: "heyzap.showAd(gameEndScreen)" must match the
    // event "AdCalled-heyzap".
    EXPECT_EQ(trackedEvents().front(), "AdCalled-" + tried.front().substr(0, tried.front().find('.')));
}

// Without lists each draw gives "vungle", which no adapter bears, so each attempt ends at heyzap,
// the first to join, although it has just failed. That makes one first try and five backups, and
// chartboost gets no turn.
TEST_F(InterstitialAdManagerTest, AnUnknownNameKeepsGoingToTheDefaultUntilTheLimit) {
    start();
    join("heyzap", false);
    join("chartboost");
    reply(R"({"network":"vungle"})");
    manager->showAd("gameStart");
    EXPECT_EQ(shown(), Lines(6, "heyzap.showAd(gameStart)"));
    EXPECT_EQ(count("Unable to show an ad"), 1u);
    EXPECT_EQ(trackedEvents(), Lines{"AdCalled-heyzap"});
}

// With no weights every draw names the mode: once it failed, all 100
// draws fail and the backup falls back on position in the current order.
TEST_F(InterstitialAdManagerTest, WhenEveryDrawNamesAFailedNetworkTheBackupGoesByPosition) {
    // The seeds vary the order of the adapters, and the expectations below follow the position
    // admob lands in. Journal, debug lines and adapters are cleared each time because the counts
    // look at all lines collected so far.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        journal.clear();
        debugLines.clear();
        networks.clear();
        Utility::seed(seed);
        start();
        join("admob", false);
        join("heyzap");
        join("chartboost");
        // The order is taken before the request so that the expected backup can be worked out from
        // it.
        const auto order = manager->getAdProviders();
        manager->showAd("gameStart");

        // A backup makes 100 draws, each naming admob. If admob itself sits at position 1, the
        // choice by position is refused and a second round of 100 draws follows, which makes 200.
        EXPECT_EQ(count("Network:admob has already failed.  Trying for another."), order[1]->networkName == "admob" ? 200u : 100u);
        Lines expected{"admob.showAd(gameStart)"};
        if (order[1]->networkName == "admob") {
            EXPECT_TRUE(debugInOrder({"selected:admob", "This the primary network.  Selecting another.",
                                      "no more backup ad providers."}));
        } else {
            // The network at position 1 fills, so the chain ends with this advert.
            expected.push_back(order[1]->networkName + ".showAd(gameStart)");
            EXPECT_TRUE(debugHas("selected:" + order[1]->networkName));
        }
        EXPECT_EQ(shown(), expected);
    }
}

// No advert has been requested, so there is nothing to replace, and heyzap must not be asked.
TEST_F(InterstitialAdManagerTest, ABackupBeforeAnyRequestDoesNothing) {
    start();
    join("heyzap");
    manager->showBackupAd();
    EXPECT_TRUE(shown().empty());
}

// --- game states and more games ---

TEST_F(InterstitialAdManagerTest, ListedStatesRequestAnAutomaticAdvertBeforeEveryAdapterGetsTheState) {
    // The setting lists the states that bring an automatic advert, parted by commas.
    settings(setting("gta", "level_end,game_end"));
    start();
    join("heyzap");
    join("chartboost");
    manager->receiveGameState("game_end");
    // Stops the test here if entries are missing, because the next check counts back three from
    // the end.
    ASSERT_GE(journal.size(), 3u);
    // The advert comes before the two state entries. Cutting at the dot leaves open which adapter
    // showed it, and the location is the state's name with "_autoAd" added.
    EXPECT_EQ(journal[journal.size() - 3].substr(journal[journal.size() - 3].find('.')), ".showAd(game_end_autoAd)");
    EXPECT_EQ(std::count_if(journal.end() - 2, journal.end(),
                            [](const std::string& e) { return e.find(".receiveGameState(game_end)") != std::string::npos; }),
              2);
    // This state is not in the list, so the number of adverts stays at 1.
    manager->receiveGameState("playing");
    EXPECT_EQ(shown().size(), 1u);
}

// The setting is split at the comma without trimming, so its second entry is " game_end" and does
// not equal "game_end". The first entry still matches.
TEST_F(InterstitialAdManagerTest, ABlankAfterTheCommaIsPartOfTheState) {
    settings(setting("gta", "level_end, game_end"));
    start();
    join("heyzap");
    manager->receiveGameState("game_end");
    manager->receiveGameState("level_end");
    EXPECT_EQ(shown(), Lines{"heyzap.showAd(level_end_autoAd)"});
}

TEST_F(InterstitialAdManagerTest, MoreGamesGoToTheAdapterThatHasThem) {
    start();
    join("heyzap");
    join("chartboost");
    EXPECT_FALSE(manager->isSupportsMoreGames());
    // With no provider this call does nothing; the count of 1 at the end belongs to the later
    // call.
    manager->showMoreGames();
    // The flag is set after the adapter joined, so the manager has to ask its adapters when the
    // question comes, not when they register.
    join("xplode").moreGames = true;
    EXPECT_TRUE(manager->isSupportsMoreGames());
    EXPECT_EQ(manager->getMoreGamesProvider()->networkName, "xplode");
    manager->showMoreGames();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "xplode.showMoreGames()"), 1);
}

// The manager remembers the first adapter apart from the shuffled list, so an unknown name leads
// to chartboost wherever the shuffle put it.
TEST_F(InterstitialAdManagerTest, TheFirstRegisteredAdapterIsTheDefaultWhateverTheShuffle) {
    start();
    for (const char* name : {"chartboost", "heyzap", "admob", "fusebox"}) join(name);
    EXPECT_EQ(manager->getNetworkByName("nobody")->networkName, "chartboost");
    EXPECT_EQ(manager->getAdProviders().size(), 4u);
}

}  // namespace
