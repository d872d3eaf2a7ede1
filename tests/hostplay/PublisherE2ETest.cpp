// The whole application against the publisher's sites, all on one loopback
// server of the test: start-up syncs the device store, the launcher (the
// picker in the multi mode, after the content update) starts Selvane, whose
// notification overlay shows at the main menu and is toggled, whose MORE
// GAMES opens the publisher's page, and whose first level is played to its
// end with a pause and a resume on the way (the level end brings a scripted
// network's interstitial); a rewarded video is asked for and watched, the
// currency service is started, and the application quits. Then the server's
// log is held against what each service must send. The same run with the
// server refusing, failing, garbling or holding every reply must end as
// cleanly, with the level played and every store whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppFrames.h"
#include "AppFolder.h"
#include "FileText.h"
#include "FindRowPlayer.h"
#include "HostSession.h"
#include "PickerButtons.h"
#include "TestDriver.h"
#include "apis/QXCoinsAPI.h"
#include "apis/QXGameDataAPI.h"
#include "ovk/extensions/ReferralExtension.h"
#include "ovk/net/DeviceSharedObject.h"
#include "ovk/oudi/OUDI.h"
#include "platform/runtime/DesktopOpener.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/URLLoader.h"
#include "platform/runtime/Value.h"
#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/PublisherSites.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/adservices/ScriptedNetworks.h"
#include "qxgamewrapper/adservices/ScriptedRewardNetworks.h"
#include "qxgamewrapper/tracking/IFlurryAnalytics.h"
#include "qxgamewrapper/tracking/IGoogleAnalytics.h"
#include "qxgamewrapper/tracking/TrackingManager.h"
#include "support/services/PublisherServer.h"
#include "support/services/ScriptedExtension.h"

namespace {

namespace fs = std::filesystem;
using platform::runtime::Value;
using qxgamewrapper::QXGameWrapper;
using testsupport::PublisherServer;
using Fault = PublisherServer::Fault;

constexpr const char* kAppId = "air.com.tallowick.tovrelscombopack";
constexpr const char* kDeviceId = "3f2a9c0e11d44b7e";
constexpr const char* kReferralDevice = "ref-dev-9";
constexpr const char* kServiceDevice = PublisherServer::kCoinsDevice;
constexpr const char* kAuth = PublisherServer::kCoinsAuth;
constexpr const char* kPlayMarker = "# find every listed item";
constexpr const char* kTitleStore = "Selvane_Tovrel.json";
constexpr const char* kSelvaneApp = "air.com.tallowick.tovrelsselvane";
// The newsletter sign-up of a module: an address that only percent-encoding
// brings through whole, and a name with a blank and a quote.
constexpr const char* kEmail = "tess+tovrels@example.com";
constexpr const char* kEmailSent = "tess%2Btovrels%40example.com";
constexpr const char* kSubscriber = "Tess O'Hara";

struct Journey {
    const char* ctx;
    bool multi;  // the picker as launcher, after the content update
    Fault fault;
};
std::string runName(const Journey& r) { return std::string(r.ctx) + "_" + PublisherServer::name(r.fault); }
void PrintTo(const Journey& r, std::ostream* os) { *os << runName(r); }

// Both analytics clients of the device: what reaches them, in order.
class RecordingAnalytics : public qxgamewrapper::tracking::IGoogleAnalytics,
                           public qxgamewrapper::tracking::IFlurryAnalytics {
public:
    std::vector<std::string> events, views;
    bool ended = false;
    bool isSupported() override { return true; }
    void sendScreenView(const std::string&, const std::string& screen) override { views.push_back(screen); }
    void startSession(const std::string&) override {}
    void logEvent(const std::string& name) override { events.push_back(name); }
    void logEvent(const std::string& name, const Value&) override { events.push_back(name); }
    void endSession() override { ended = true; }
    bool has(const std::string& name) const { return std::find(events.begin(), events.end(), name) != events.end(); }
};

// The query of a request as name -> value (values as sent).
std::map<std::string, std::string> queryOf(const std::string& raw) {
    std::map<std::string, std::string> out;
    std::stringstream in(raw);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        const size_t eq = pair.find('=');
        out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    }
    return out;
}

class PublisherE2E : public testing::TestWithParam<Journey> {
protected:
    static void SetUpTestSuite() {
        PublisherServer::Options o;
        o.applicationId = kAppId;
        o.platforms = {"googleplay", "desktop"};
        o.picture = testsupport::readFileText(fs::path(QX_APP_DIR) / "ads" / "house_orrick.png");
        server_ = new PublisherServer(o);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        const Journey& journey = GetParam();
        server_->setFault(journey.fault);
        server_->clearRequests();
        dir_ = AppFolder::freshCase("publisher", runName(journey));
        writeApplicationFolder();
        seedStores();

        qxgamewrapper::PublisherSites::setWebRoot(server_->webRoot());
        qxgamewrapper::PublisherSites::setMoreGamesRoot(server_->moreGamesRoot());
        qxgamewrapper::PublisherSites::setRewardsMoreGamesRoot(server_->moreGamesRoot());
        ovk::extensions::ReferralExtension::reset();
        ovk::extensions::ReferralExtension::setPartnerRoot(server_->partnerRoot());
        ovk::net::DeviceSharedObject::reset();
        apis::QXGameDataAPI::reset();
        platform::runtime::DesktopOpener::setOpener([this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });
        // The device's native sides and SDKs.
        oudi_ = std::make_unique<testsupport::ScriptedExtension>(ovk::oudi::OUDI::kExtensionId);
        oudi_->answer("getOUDI", Value(kDeviceId)).answer("getPackageName", Value(kAppId));
        referral_ = std::make_unique<testsupport::ScriptedExtension>(ovk::extensions::ReferralExtension::kExtensionId);
        referral_->answer("init", Value())
            .answer("getDeviceID", Value(kReferralDevice))
            .answer("getPackageName", Value(kAppId))
            .answer("getReferral", platform::runtime::ValueArray{"utm_source", "shop", "raw_referrer", "tag=appebee"})
            .answer("getReferralTag", Value("appebee"));
        heyzap_ = scripted::Heyzap::install<scripted::Heyzap>();
        adColony_ = scripted::AdColony::install<scripted::AdColony>();
        adColony_->answer("isSupported", Value(true)).answer("isVideoAvailable", Value(true));
        analytics_ = std::make_shared<RecordingAnalytics>();
        qxgamewrapper::tracking::TrackingManager::reset();
        qxgamewrapper::tracking::TrackingManager::setDeviceClients({analytics_, analytics_});

        console_ = std::make_unique<platform::runtime::Trace::Capture>();
        session_ = std::make_unique<HostSession>(dir_, dir_ / "app");
        ASSERT_TRUE(session_->host().settingsError().empty()) << session_->host().settingsError();
    }

    void TearDown() override {
        server_->release();
        // What this journey still has in flight ends here: a request that
        // outlived its host would reach the suite's server in the next journey.
        if (session_) {
            app_frames::runUntilKeepingTime(driver().app(),
                                            [] { return platform::runtime::URLLoader::activeCount() == 0; });
        }
        session_.reset();
        console_.reset();
        scripted::uninstallAll();
        scripted::uninstallRewarded();
        qxgamewrapper::tracking::TrackingManager::reset();
        qxgamewrapper::ServiceInstance<apis::QXCoinsAPI>::set(nullptr);
        apis::QXGameDataAPI::reset();
        ovk::net::DeviceSharedObject::reset();
        ovk::extensions::ReferralExtension::reset();
        ovk::extensions::ReferralExtension::setPartnerRoot("");
        referral_.reset();
        oudi_.reset();
        platform::runtime::LocalStore::closeAll();
        server_->setFault(Fault::None);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The shipped application folder with a descriptor of this run: the
    // store context, the device store on (with one default), a scripted
    // interstitial and rewarded network, automatic adverts at level ends and
    // both analytics clients; the multi mode with the content updater.
    void writeApplicationFolder() {
        const fs::path app = dir_ / "app";
        AppFolder::linkPackaged(app, "app.xml");
        std::string xml = testsupport::readFileText(fs::path(QX_APP_DIR) / "app.xml");
        auto replace = [&xml](const std::string& from, const std::string& to) {
            const size_t at = xml.find(from);
            ASSERT_NE(at, std::string::npos) << "the shipped descriptor holds " << from;
            xml.replace(at, from.size(), to);
        };
        const auto text = [](const std::string& key, const std::string& value) {
            return "<text lang=\"" + key + "\">" + value + "</text>";
        };
        replace(text("ctx", "desktop"), text("ctx", GetParam().ctx));
        std::string extra = text("dso", "e2eDefault,on") + text("zap", "pub-key") +
                            text("adc", "appID,app7;rewardZone,vz1") + text("gta", "level_end") +
                            text("ana", "UA-4417-2") + text("flr", "FLK9Q2ZP");
        if (GetParam().multi) extra += text("mod", "multi") + text("dup", "true");
        replace(text("dso", "skip"), extra);
        std::ofstream(app / "app.xml") << xml;
    }

    // What earlier runs left: a device-store key of the player's.
    void seedStores() {
        const fs::path stores = dir_ / "storage" / "stores";
        fs::create_directories(stores);
        std::ofstream(stores / (platform::runtime::LocalStore::fileNameFor(kDeviceId) + ".json"))
            << R"({"playerMark":"kept"})";
    }

    bool run(const std::string& lines) { return session_->run(lines); }
    bool late() const { return GetParam().fault == Fault::Late; }
    bool answering() const { return GetParam().fault == Fault::None; }

    // Waits, without moving the clock, for the replies in flight; held
    // replies never come, so a late server is not waited for.
    void settle() {
        if (late()) return;
        EXPECT_TRUE(app_frames::runUntilKeepingTime(driver().app(), [] {
            return platform::runtime::URLLoader::activeCount() == 0;
        }));
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) driver().app().runFrame();
    }

    qxgamewrapper::WrapperAPI& api() { return QXGameWrapper::appController->services().api(); }
    Value call(const std::string& name, std::vector<Value> args = {}) { return api().call(name, args); }

    TestDriver& driver() { return session_->driver(); }
    // The host's debug lines that mention `word`, one a line: a failure's trail.
    std::string debugMentioning(const std::string& word) const {
        std::string out;
        for (const auto& line : session_->debug())
            if (line.find(word) != std::string::npos) out += line + "\n";
        return out;
    }
    // Screenshots stay in the build folder, to be looked at.
    std::string shot(const std::string& name) const {
        const fs::path shots = fs::path(QX_BINARY_DIR) / "publisher";
        fs::create_directories(shots);
        return (shots / (runName(GetParam()) + "-" + name + ".png")).string();
    }

    Value storeFile(const std::string& name) const {
        const fs::path file = dir_ / "storage" / "stores" / name;
        EXPECT_TRUE(fs::exists(file)) << file;
        return Value::parseJson(testsupport::readFileText(file));
    }

    // --- the journey ---

    void playThrough() {
        const Journey& r = GetParam();
        const std::string script =
            testsupport::readFileText(fs::path(QX_SOURCE_DIR) / "tests" / "e2e" / "scripts" / "new_player_selvane.txt");
        const size_t marker = script.find("\n" + std::string(kPlayMarker) + "\n");
        ASSERT_NE(marker, std::string::npos);

        // Start-up and the launcher.
        step(120);
        settle();
        if (r.multi) {
            // The content update runs before the picker; a player skips a held index.
            if (late()) {
                ASSERT_TRUE(app_frames::runUntilKeepingTime(driver().app(), [] {
                    return !server_->requests("GET", "/web/gamedata/daily_level/fdr/").empty();
                })) << "the index is asked for";
                ASSERT_TRUE(driver().tapNode("skipButton")) << driver().lastError();
            }
            ASSERT_TRUE(run("wait-text \"Welcome Player\" 900\nframes 30\n")) << driver().lastError();
            settle();
            step(5);
            ASSERT_TRUE(driver().screenshot(shot("1-picker"))) << driver().lastError();
            // The picker is the main menu here.
            toggleOverlay();
            ASSERT_TRUE(run(std::string("tap ") + testsupport::kPickerSelvane + "\n")) << driver().lastError();
        } else {
            ASSERT_TRUE(run("frames 300\ntap 301 791\n")) << driver().lastError();
            toggleOverlay();
        }
        syncedAtStart_ = store() && store()->synced;

        // MORE GAMES: the publisher's page over the title; its link leaves
        // it open, its close link (or the back key) closes it.
        ASSERT_TRUE(run("wait-text PLAY! 900\nframes 60\ntap-text \"MORE GAMES\"\n")) << driver().lastError();
        ASSERT_TRUE(QXGameWrapper::appController->showingMoreGames());
        settle();
        step(30);
        ASSERT_TRUE(driver().screenshot(shot("3-moregames"))) << driver().lastError();
        if (answering()) {
            ASSERT_TRUE(run("tap 300 60\nframes 5\n")) << driver().lastError();
            EXPECT_TRUE(QXGameWrapper::appController->showingMoreGames());
            ASSERT_TRUE(run("tap 300 200\nframes 5\n")) << driver().lastError();
        } else {
            ASSERT_TRUE(run("key Back\nframes 5\n")) << driver().lastError();
        }
        EXPECT_FALSE(QXGameWrapper::appController->showingMoreGames());

        // A rewarded video, asked for by name as a module asks: the host's
        // opt-in, its claim, the network's video with the reward, and the
        // success overlay that closes itself after 10 s.
        ASSERT_TRUE(run("wait-text PLAY! 120\n")) << driver().lastError();
        rewardAvailable_ = call("isRewardedVideoAvailable", {Value("standard")}).toBool();
        call("requestRewardedVideo");
        step(10);
        ASSERT_TRUE(driver().screenshot(shot("4-optin"))) << driver().lastError();
        ASSERT_TRUE(driver().tapNode("sureButton")) << driver().lastError();
        ASSERT_TRUE(driver().tapNode("btn_claimReward")) << driver().lastError();
        adColony_->emit("status", Value::parseJson(R"({"code":"V4VCReward|true"})"));
        step(5);
        ASSERT_TRUE(driver().screenshot(shot("4-reward"))) << driver().lastError();
        EXPECT_TRUE(driver().findStageObject("btn_closeConfirmation")) << "the success overlay shows";
        step(620);
        EXPECT_FALSE(driver().findStageObject("btn_closeConfirmation")) << "and is gone after 10 s";
        EXPECT_FALSE(driver().findStageObject("btn_claimReward")) << "the opt-in went with the video";

        // The first level as a new player, with a pause and a resume while it runs.
        ASSERT_TRUE(run(script.substr(0, marker + 1))) << driver().lastError();
        FindRowPlayer level(driver(), [this](const std::string& lines) { return run(lines); });
        ASSERT_TRUE(level.waitForList()) << level.error();
        ASSERT_TRUE(run("frames 30\ndeactivate\nframes 10\nactivate\nframes 30\nwait-text PAUSED 60\n"
                        "tap-text Resume\nframes 30\n"))
            << driver().lastError();
        ASSERT_GT(level.playList(), 0) << level.error();
        ASSERT_TRUE(run("wait-text \"Next Level\" 600\nframes 30\n")) << driver().lastError();
        ASSERT_TRUE(driver().screenshot(shot("5-levelend"))) << driver().lastError();
        ASSERT_TRUE(run(session_->closeTestMessageLines())) << driver().lastError();
        // Level 2 opens; from its pause window back to the title screen.
        ASSERT_TRUE(run("tap-text \"Next Level\"\nwait-text \"Got it!\" 900\nframes 30\ntap-text \"Got it!\"\n"
                        "frames 30\ndeactivate\nframes 10\nactivate\nframes 30\ntap-text \"Main Menu\"\n"
                        "wait-text PLAY! 900\n"))
            << driver().lastError();

        // The currency service, started and used as a module would.
        call("coinsInit", {Value(kSelvaneApp), Value(7)});
        settle();
        step(2);
        settle();
        call("coinsGrant", {Value("gems"), Value(5), Value("levelBonus"), Value("level_end")});
        settle();
        step(2);
        settle();

        // Replies held so far come now, long after every wait of the host.
        if (late()) {
            server_->release();
            ASSERT_TRUE(app_frames::runUntil(driver().app(), [] {
                return platform::runtime::URLLoader::activeCount() == 0;
            }));
        }
        // The title's exit window; in the multi mode back to the picker and its quit.
        ASSERT_TRUE(run("frames 60\n")) << driver().lastError();
        ASSERT_TRUE(run(session_->closeTestMessageLines())) << driver().lastError();
        ASSERT_TRUE(run("tap 60 970\nframes 30\ntap-text Yes\nframes 30\n")) << driver().lastError();
        if (r.multi) {
            ASSERT_TRUE(run("wait-text \"Welcome Player\" 900\nframes 30\n")) << driver().lastError();
            EXPECT_FALSE(driver().app().quitting()) << "a title's quit brings the picker back";
            driver().runScript(std::string("tap ") + testsupport::kPickerQuit + "\nframes 5\n");
        }
        // What the last steps sent reaches the server before its log is read.
        settle();
        finalStore_ = store();
    }

    // The notification overlay of the main menu: its answer toggled, then closed.
    void toggleOverlay() {
        ASSERT_TRUE(run("wait-text \"Tap to toggle\" 1500\nwait-text No 5\nframes 5\n")) << driver().lastError();
        ASSERT_TRUE(driver().screenshot(shot("2-overlay"))) << driver().lastError();
        ASSERT_TRUE(run("tap 300 60\nframes 2\nwait-text Yes! 5\ntap 575 25\nframes 2\n")) << driver().lastError();
        EXPECT_FALSE(driver().findText("Tap to toggle")) << "the close button takes the overlay away";
        settle();
    }

    // --- what each run must show ---

    // Replies that were taken in at all: an answering server's, or a late one's after release.
    bool repliesArrived() const { return answering() || late(); }

    void checkEndedCleanly() {
        EXPECT_TRUE(driver().app().quitting()) << "the quit ends the application";
        EXPECT_EQ(driver().app().exitStatus(), 0);
        EXPECT_TRUE(rewardAvailable_) << "the rewarded network is asked whatever the order reply";
        EXPECT_EQ(adColony_->count("showV4VC"), 1u);
        // The level end's automatic advert, and the title's own on a store platform.
        const size_t shown = std::string(GetParam().ctx) == "desktop" ? 1 : 2;
        EXPECT_EQ(heyzap_->count("showInterstitial"), shown);
    }

    void checkStores() {
        // Every local store whole: no file half written or set aside as damaged.
        for (const auto& entry : fs::directory_iterator(dir_ / "storage" / "stores")) {
            EXPECT_EQ(entry.path().extension(), ".json") << entry.path();
            Value parsed;
            EXPECT_NO_THROW(parsed = Value::parseJson(testsupport::readFileText(entry.path()))) << entry.path();
            EXPECT_TRUE(parsed.isObject()) << entry.path();
        }
        // The title's save: one profile with the first level behind it.
        const Value title = storeFile(kTitleStore);
        ASSERT_TRUE(title.isObject());
        EXPECT_EQ(title.get("lastPlayer").toInt(), 1);
        EXPECT_EQ(title.get("playerName").at(0).toText(), "Tess");
        EXPECT_TRUE(title.get("startedArcade").at(0).toBool());
        EXPECT_GE(title.get("currentLevelArcade").at(0).toInt(), 2);
        EXPECT_GT(title.get("scoreArcade").at(0).toInt(), 0);

        // The device store: the player's earlier key and the overlay's answer
        // always; the service's keys once a reply was taken in.
        const Value device = storeFile(platform::runtime::LocalStore::fileNameFor(kDeviceId) + ".json");
        ASSERT_TRUE(device.isObject());
        EXPECT_EQ(device.get("playerMark").toText(), "kept");
        EXPECT_EQ(device.get("notifyTovrels").toText(), "true");
        if (repliesArrived()) {
            EXPECT_EQ(device.get(PublisherServer::kServerKey).toText(), PublisherServer::kServerValue);
            EXPECT_EQ(device.get(std::string("s.") + PublisherServer::kServerSetting).toInt(), 1);
            EXPECT_EQ(device.get("s:packageNames").toJsonText(), R"(["air.com.tallowick.tovrelsselvane"])");
            EXPECT_EQ(device.get("e2eDefault").toText(), "on") << "the host's default at the first sync";
        } else {
            EXPECT_TRUE(device.get(PublisherServer::kServerKey).isNull());
            EXPECT_TRUE(device.get("s:packageNames").isNull());
        }

        // The install reports, confirmed by the receivers' replies: the
        // publisher's only by its "true", the partner's by any reply.
        const fs::path sent =
            dir_ / "storage" / "stores" / (platform::runtime::LocalStore::fileNameFor(".ovktrans") + ".json");
        const Value confirmed = fs::exists(sent) ? Value::parseJson(testsupport::readFileText(sent)) : Value::object();
        EXPECT_EQ(confirmed.get("ovk").toBool(), repliesArrived());
        EXPECT_EQ(confirmed.get("appebee").toBool(), repliesArrived() || GetParam().fault == Fault::Garbage);

        // The content update: the file and then its tag, or nothing at all.
        const fs::path content = dir_ / "storage" / PublisherServer::kContentFile;
        if (GetParam().multi && answering()) {
            EXPECT_EQ(testsupport::readFileText(content), PublisherServer::kContentText);
            EXPECT_EQ(testsupport::readFileText(content.string() + ".md5"), PublisherServer::kContentTag);
        } else {
            EXPECT_FALSE(fs::exists(content));
            EXPECT_FALSE(fs::exists(content.string() + ".md5"));
        }
    }

    // The device store's state and the currency login, as the services left them.
    void checkPlayersServices() {
        const bool desktop = std::string(GetParam().ctx) == "desktop";
        ASSERT_TRUE(finalStore_) << "the host starts the device store";
        // By the fetch's reply, or on the desktop by the reply to the overlay answer's post.
        EXPECT_EQ(syncedAtStart_, answering()) << "synced before the title starts";
        EXPECT_EQ(finalStore_->synced, repliesArrived());
        // Offline: at once on the desktop, at a failed request, or at the 20 s wait.
        EXPECT_EQ(finalStore_->offline(), desktop || !answering());
        EXPECT_EQ(apis::QXCoinsAPI::loggedIn(), repliesArrived());
        // The level's grant counts only after a login; a late login came after it.
        const Value gems = apis::QXCoinsAPI::balance()["gems"];
        if (answering()) {
            EXPECT_EQ(gems.toInt(), PublisherServer::kStartingGems + 5);
        } else if (late()) {
            EXPECT_EQ(gems.toInt(), PublisherServer::kStartingGems);
        } else {
            EXPECT_TRUE(gems.isNull()) << gems.toJsonText();
        }
    }

    void checkTracking() {
        // The order in which the host reports them; other events may stand between.
        const std::vector<std::string> inOrder{"isRewardedVideoAvailable-standard",
                                               "rewardStats-check-adcolony",
                                               "rewardStats-adcolony-success",
                                               "requestRewardedVideo-standard",
                                               "rewardStats-showOptIn-standard-adcolony",
                                               "rewardStats-userOptIn-adcolony",
                                               "ShowRewardedVideoCalled-adcolony",
                                               "GameDeactivate",
                                               "AdCalled-heyzap",
                                               "GameDeactivate",
                                               "GameQuit"};
        auto at = analytics_->events.begin();
        for (const auto& event : inOrder) {
            at = std::find(at, analytics_->events.end(), event);
            ASSERT_NE(at, analytics_->events.end()) << "\"" << event << "\" in its place among the events";
        }
        ASSERT_FALSE(analytics_->views.empty());
        EXPECT_EQ(analytics_->views.front(), "GameLaunch") << "the launch is a screen view only";
        EXPECT_FALSE(analytics_->has("GameLaunch"));
        EXPECT_TRUE(analytics_->ended) << "the event session ends at the quit";
    }

    // The device's ids, the currency login and a player's e-mail address
    // travel to the services only: neither the host's debug output nor the
    // console shows one.
    void checkNoIdInTheLogs() {
        std::vector<std::string> lines = session_->debug();
        const auto printed = console_->lines();
        EXPECT_GT(console_->count("[APICall]"), 0u) << "the console is heard";
        lines.insert(lines.end(), printed.begin(), printed.end());
        for (const char* secret : {kDeviceId, kReferralDevice, kServiceDevice, kAuth, kEmail, kEmailSent})
            for (const auto& line : lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    // Against what each service must send, for a server that answers.
    void checkServerLog() {
        const std::string ctx = GetParam().ctx;
        const bool multi = GetParam().multi;
        // Device store: the fetch (never on the desktop), then client keys posted whole.
        const auto gets = server_->requests("GET", "/web/dso/");
        EXPECT_EQ(gets.size(), ctx == "desktop" ? 0u : 1u);
        auto posts = server_->requests("POST", "/web/dso/");
        ASSERT_FALSE(posts.empty()) << "the overlay's answer and the defaults are posted";
        for (auto requests : {gets, posts}) {
            for (const auto& q : requests) {
                EXPECT_EQ(q.header("dso-oudi"), kDeviceId);
                EXPECT_EQ(q.header("dso-package"), kAppId);
                EXPECT_EQ(q.header("dso-ctx"), ctx);
            }
        }
        if (!gets.empty()) {
            EXPECT_TRUE(gets[0].body.empty());
        }
        for (const auto& q : posts) {
            const Value body = Value::parseJson(q.body);
            ASSERT_TRUE(body.isObject()) << q.body;
            for (const auto& [key, value] : *body.asObject())
                EXPECT_TRUE(key.rfind("s.", 0) != 0 && key.rfind("s:", 0) != 0) << "service key posted: " << key;
        }
        const Value last = Value::parseJson(posts.back().body);
        EXPECT_EQ(last.get("playerMark").toText(), "kept");
        EXPECT_EQ(last.get("notifyTovrels").toText(), "true");
        EXPECT_EQ(last.get("e2eDefault").toText(), "on");

        // Stats: the game, the referral's device id and the platform in each; data only when given.
        std::map<std::string, std::vector<std::map<std::string, std::string>>> stats;
        for (const auto& q : server_->requests("GET", "/web/gamedata/api/logStat")) {
            auto fields = queryOf(q.rawQuery);
            EXPECT_EQ(fields["device"], kReferralDevice);
            EXPECT_EQ(fields["context"], ctx);
            EXPECT_FALSE(fields["game_id"].empty());
            stats[fields["stat"]].push_back(fields);
        }
        ASSERT_EQ(stats["36"].size(), 1u);
        EXPECT_EQ(stats["36"][0]["game_id"], kAppId);
        EXPECT_EQ(stats["36"][0]["data"], kDeviceId);
        ASSERT_EQ(stats["1"].size(), 1u);
        EXPECT_EQ(stats["1"][0].count("data"), 0u) << "no data, no data field";
        EXPECT_EQ(stats["8"].size(), 1u) << "the title shown once";
        EXPECT_EQ(stats["3"].size(), 1u) << "the more-games page opened once";
        ASSERT_EQ(stats["6"].size(), 1u) << "the page's link handled once";
        EXPECT_EQ(stats["6"][0]["data"], "store.example%2Forrick");
        if (multi) {
            // The picker's title timed under the title's own id; the main id again at its end.
            ASSERT_EQ(stats["31"].size(), 1u);
            ASSERT_EQ(stats["32"].size(), 1u);
            const std::string titleId = stats["31"][0]["data"];
            EXPECT_EQ(stats["31"][0]["game_id"], kAppId);
            EXPECT_EQ(stats["8"][0]["game_id"], titleId);
            EXPECT_EQ(stats["32"][0]["game_id"], kAppId);
            EXPECT_EQ(stats["32"][0]["data"].rfind(titleId + "%2C", 0), 0u) << stats["32"][0]["data"];
            EXPECT_EQ(stats["9"].size(), 1u) << "the picker's house advert viewed";
        }

        // The two ad orders: the interstitial one with its four plain values, the rewarded one bare.
        const auto order = server_->requests("GET", "/web/gamedata/api/network");
        ASSERT_EQ(order.size(), 1u);
        EXPECT_EQ(order[0].rawQuery,
                  "c=" + ctx + "&o=portrait&p=" + kAppId + "&d=" + kDeviceId);
        const auto rewarded = server_->requests("GET", "/web/gamedata/api/getRewardedAdOrder");
        ASSERT_EQ(rewarded.size(), 1u);
        EXPECT_EQ(rewarded[0].rawQuery, "");

        // The install reports: one form each, the pre-encoded fields encoded again.
        for (const char* path : {"/web/gamedata/api/logInstall", "/partner/web_services/google_play_notification.php"}) {
            SCOPED_TRACE(path);
            const auto reports = server_->requests("POST", path);
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].header("content-type"), "application/x-www-form-urlencoded");
            auto form = queryOf(reports[0].body);
            EXPECT_EQ(form, (std::map<std::string, std::string>{{"package_name", kAppId},
                                                                {"device_id", kReferralDevice},
                                                                {"referral_tag", "appebee"},
                                                                {"referral_data", "tag%253Dappebee"},
                                                                {"context", ctx},
                                                                {"ref_utm_source", "shop"},
                                                                {"ref_raw_referrer", "tag%3Dappebee"}}));
        }

        // The multi mode's content index and its one changed file, and the picker's advert feed.
        const std::string content = "/web/gamedata/daily_level/fdr/";
        EXPECT_EQ(server_->requests("GET", content).size(), multi ? 1u : 0u) << debugMentioning("DailyUpdater");
        const auto file = server_->requests("GET", content + PublisherServer::kContentFile);
        ASSERT_EQ(file.size(), multi ? 1u : 0u);
        if (multi) {
            const double r = std::stod(file[0].rawQuery);
            EXPECT_TRUE(r >= 0 && r < 1) << "a random fraction: " << file[0].rawQuery;
            const auto feed = server_->requests("GET", "/web/selector/ads/");
            ASSERT_EQ(feed.size(), 1u);
            EXPECT_EQ(feed[0].rawQuery, "d=googleplay&g=picker");
        }

        // The more-games page of this platform, and its picture.
        EXPECT_EQ(server_->requests("GET", server_->moreGamesPath(ctx)).size(), 1u);
        EXPECT_GE(server_->requests("GET", "/pictures/house.png").size(), 1u);
        EXPECT_EQ(opened_, std::vector<std::string>{PublisherServer::kStoreLink}) << "the page's link, opened outside";

        // Currency: the login with the device, then every call with the reply's device and auth.
        const std::string coins = "/web/coins/api/";
        auto one = [&](const std::string& call) {
            const auto got = server_->requests("GET", coins + call);
            EXPECT_EQ(got.size(), 1u) << call;
            return got.empty() ? std::string() : got[0].rawQuery;
        };
        EXPECT_EQ(one("getCurrencySchemas"), "");
        EXPECT_EQ(one("loginFromDevice"), std::string("device=") + kDeviceId);
        EXPECT_EQ(one("getInstalledApps"), std::string("device=") + kServiceDevice + "&auth=" + kAuth);
        EXPECT_EQ(queryOf(one("grantAppInstall")),
                  (std::map<std::string, std::string>{{"device", kServiceDevice}, {"auth", kAuth},
                                                      {"app_id", kSelvaneApp},
                                                      {"game_id", "7"}}));
        EXPECT_EQ(queryOf(one("grantCurrency")),
                  (std::map<std::string, std::string>{{"device", kServiceDevice}, {"auth", kAuth},
                                                      {"currency", "gems"}, {"amount", "5"},
                                                      {"reason", "levelBonus"}, {"trigger", "level_end"},
                                                      {"game_id", "7"}}));
        // After the login and after the grant.
        EXPECT_EQ(server_->requests("GET", coins + "balance").size(), 2u);
    }

    // A server that fails: each request went once and none was tried again.
    void checkNothingRetried() {
        if (GetParam().fault == Fault::Refuse) {
            EXPECT_EQ(server_->requests().size(), 0u) << "nothing reaches a closed port";
            return;
        }
        const std::string ctx = GetParam().ctx;
        const bool multi = GetParam().multi;
        std::vector<std::pair<std::string, std::string>> once{
            {"GET", "/web/gamedata/api/network"},
            {"GET", "/web/gamedata/api/getRewardedAdOrder"},
            {"POST", "/web/gamedata/api/logInstall"},
            {"POST", "/partner/web_services/google_play_notification.php"},
            {"GET", server_->moreGamesPath(ctx)},
            {"GET", "/web/coins/api/loginFromDevice"}};
        if (ctx != "desktop") once.push_back({"GET", "/web/dso/"});
        if (multi) {
            once.push_back({"GET", "/web/gamedata/daily_level/fdr/"});
            once.push_back({"GET", "/web/selector/ads/"});
        }
        for (const auto& [method, path] : once)
            EXPECT_EQ(server_->requests(method, path).size(), 1u) << path << "\n" << debugMentioning("Daily");
        // Without a login nothing more of the currency is asked.
        const size_t afterLogin = late() ? 1u : 0u;
        EXPECT_EQ(server_->requests("GET", "/web/coins/api/getInstalledApps").size(), afterLogin);
        EXPECT_EQ(server_->requests("GET", "/web/coins/api/grantCurrency").size(), 0u)
            << "the grant came before any login";
        EXPECT_EQ(server_->requests("GET", "/web/gamedata/daily_level/fdr/" + std::string(PublisherServer::kContentFile))
                      .size(),
                  0u)
            << "no usable index, no file";
    }

    // --- a module's spend and newsletter sign-up ---

    // What a module's callback heard: its argument, and how many balance
    // requests the console had shown by then.
    struct Heard {
        std::string callback;
        Value argument;
        size_t balanceAsks = 0;
    };
    static constexpr const char* kBalanceCall = "/web/coins/api/balance?";

    Value moduleCallback(const std::string& name) {
        return Value(platform::runtime::ValueFunction([this, name](const std::vector<Value>& args) {
            heard_.push_back({name, args.empty() ? Value() : args[0], console_->count(kBalanceCall)});
            return Value();
        }));
    }
    std::vector<Heard> heardFrom(const std::string& name) const {
        std::vector<Heard> out;
        std::copy_if(heard_.begin(), heard_.end(), std::back_inserter(out),
                     [&](const Heard& h) { return h.callback == name; });
        return out;
    }

    // The publisher's sites as the server stands from now on (a closed port while refusing).
    void serverTurns(Fault fault) {
        server_->setFault(fault);
        qxgamewrapper::PublisherSites::setWebRoot(server_->webRoot());
    }

    // A failure callback's table: a member "error" with the platform's or
    // the service's text, which names no secret of the request.
    void checkErrorForm(const Heard& h, const std::string& expected) {
        ASSERT_TRUE(h.argument.isObject()) << h.callback << ": " << h.argument.toJsonText();
        const std::string text = h.argument.get("error").toText();
        EXPECT_NE(text.find(expected), std::string::npos) << h.callback << ": " << text;
        for (const char* secret : {kAuth, kServiceDevice, kEmailSent, kEmail})
            EXPECT_EQ(text.find(secret), std::string::npos) << h.callback << ": " << text;
    }

    std::shared_ptr<ovk::net::DeviceSharedObject> store() const { return ovk::net::DeviceSharedObject::instance(); }

    static PublisherServer* server_;
    fs::path dir_;
    std::unique_ptr<platform::runtime::Trace::Capture> console_;
    std::unique_ptr<HostSession> session_;
    std::unique_ptr<testsupport::ScriptedExtension> oudi_, referral_;
    std::shared_ptr<scripted::Heyzap> heyzap_;
    std::shared_ptr<scripted::AdColony> adColony_;
    std::shared_ptr<RecordingAnalytics> analytics_;
    std::vector<std::string> opened_;
    bool syncedAtStart_ = false, rewardAvailable_ = false;
    std::shared_ptr<ovk::net::DeviceSharedObject> finalStore_;
    std::vector<Heard> heard_;
};

PublisherServer* PublisherE2E::server_ = nullptr;

TEST_P(PublisherE2E, APlayerGoesThroughEveryServiceAndEveryStoreStaysWhole) {
    playThrough();
    if (HasFatalFailure()) return;
    SCOPED_TRACE(runName(GetParam()));
    checkEndedCleanly();
    checkStores();
    checkPlayersServices();
    checkTracking();
    checkNoIdInTheLogs();
    if (answering()) {
        checkServerLog();
    } else {
        checkNothingRetried();
    }
}

// A module spends gems and signs a player up for the newsletter in a session
// whose currency login the service answered before it went the way of this
// run. Each call sends its one request; the module hears back once, through
// the callback that fits the reply: the reply on success, an "error" table
// on failure, nothing before a late reply comes.
TEST_P(PublisherE2E, AModulesSpendAndSignUpHearBackOnceEachWhateverTheService) {
    SCOPED_TRACE(runName(GetParam()));
    step(120);
    ASSERT_TRUE(QXGameWrapper::appController) << "the delayed start-up has run";
    serverTurns(Fault::None);
    call("coinsInit", {Value(kSelvaneApp), Value(7)});
    ASSERT_TRUE(app_frames::runUntilKeepingTime(driver().app(), [this] { return console_->count("App install!") > 0; }))
        << "the login, its balance and the install credit";
    ASSERT_EQ(apis::QXCoinsAPI::balance()["gems"].toInt(), PublisherServer::kStartingGems);

    serverTurns(GetParam().fault);
    const size_t asksBefore = console_->count(kBalanceCall);
    call("coinsSpend", {Value("gems"), Value(3), Value("hint pack"), Value("shop/hints"), moduleCallback("spent"),
                        moduleCallback("short")});
    call("coinsSpend", {Value("gems"), Value(500), Value("castle"), Value("shop"), moduleCallback("spent"),
                        moduleCallback("short")});
    call("gamedataSubscribeEmail",
         {Value(kEmail), Value(kSubscriber), moduleCallback("subscribed"), moduleCallback("notSubscribed")});
    EXPECT_NE(console_->count("/web/coins/api/spendCurrency?device=***&auth=***&"), 0u) << "auth masked";
    EXPECT_NE(console_->count(std::string("&email=***&name=Tess%20O%27Hara")), 0u) << "e-mail masked";
    if (late()) {
        step(120);
        EXPECT_TRUE(heard_.empty()) << heard_.front().callback << " before any reply";
        server_->release();
        ASSERT_TRUE(app_frames::runUntil(driver().app(), [] {
            return platform::runtime::URLLoader::activeCount() == 0;
        }));
    } else {
        settle();
    }
    step(5);
    EXPECT_FALSE(driver().app().quitting()) << "the host runs on";

    // Both spends ask for the balance again, succeeded or failed, before the module hears.
    EXPECT_EQ(console_->count(kBalanceCall), asksBefore + 2);
    size_t spendsHeard = 0;
    for (const auto& h : heard_) {
        if (h.callback != "spent" && h.callback != "short") continue;
        ++spendsHeard;
        EXPECT_GE(h.balanceAsks, asksBefore + spendsHeard) << h.callback << " before its balance was asked for";
    }
    ASSERT_EQ(heard_.size(), 3u) << "one callback per call";
    ASSERT_EQ(heardFrom("subscribed").size() + heardFrom("notSubscribed").size(), 1u);
    if (repliesArrived()) {
        // The small spend goes through; the service turns down the one past the balance.
        ASSERT_EQ(heardFrom("spent").size(), 1u);
        EXPECT_EQ(heardFrom("spent")[0].argument.toJsonText(), R"({"result":"ok"})");
        ASSERT_EQ(heardFrom("short").size(), 1u);
        EXPECT_EQ(heardFrom("short")[0].argument.toJsonText(),
                  std::string(R"({"error":")") + PublisherServer::kShortOfGems + "\"}");
        ASSERT_EQ(heardFrom("subscribed").size(), 1u);
        EXPECT_EQ(heardFrom("subscribed")[0].argument.toJsonText(), R"({"result":"ok"})");
        EXPECT_EQ(apis::QXCoinsAPI::balance()["gems"].toInt(), PublisherServer::kStartingGems - 3);
    } else {
        const std::string why = GetParam().fault == Fault::Refuse        ? "failed"
                                : GetParam().fault == Fault::ServerError ? "HTTP status 500"
                                                                         : "not JSON";
        const auto shorts = heardFrom("short");
        ASSERT_EQ(shorts.size(), 2u);
        for (const auto& h : shorts) checkErrorForm(h, why);
        ASSERT_EQ(heardFrom("notSubscribed").size(), 1u);
        checkErrorForm(heardFrom("notSubscribed")[0], why);
        EXPECT_EQ(apis::QXCoinsAPI::balance()["gems"].toInt(), PublisherServer::kStartingGems) << "kept";
    }

    // The requests as sent: every value percent-encoded, the login's device and auth in the spends.
    if (GetParam().fault != Fault::Refuse) {
        const auto spends = server_->requests("GET", "/web/coins/api/spendCurrency");
        ASSERT_EQ(spends.size(), 2u);
        std::vector<std::map<std::string, std::string>> sent;
        for (const auto& q : spends) sent.push_back(queryOf(q.rawQuery));
        std::sort(sent.begin(), sent.end(),
                  [](const auto& a, const auto& b) { return a.at("amount") < b.at("amount"); });
        EXPECT_EQ(sent[0], (std::map<std::string, std::string>{{"device", kServiceDevice}, {"auth", kAuth},
                                                               {"currency", "gems"}, {"amount", "3"},
                                                               {"reason", "hint%20pack"},
                                                               {"trigger", "shop%2Fhints"}, {"game_id", "7"}}));
        EXPECT_EQ(sent[1]["amount"], "500");
        const auto signUps = server_->requests("GET", "/web/gamedata/api/subscribe");
        ASSERT_EQ(signUps.size(), 1u);
        EXPECT_EQ(queryOf(signUps[0].rawQuery),
                  (std::map<std::string, std::string>{{"game_id", kAppId}, {"device", kReferralDevice},
                                                      {"context", GetParam().ctx}, {"email", kEmailSent},
                                                      {"name", "Tess%20O%27Hara"}}));
    }
    checkNoIdInTheLogs();
}

// Every fault on both platforms: the store platform in the multi mode, the desktop in the single mode.
std::vector<Journey> journeys() {
    std::vector<Journey> out;
    for (Fault f : {Fault::None, Fault::Refuse, Fault::ServerError, Fault::Garbage, Fault::Late}) {
        out.push_back({"googleplay", true, f});
        out.push_back({"desktop", false, f});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Runs, PublisherE2E, testing::ValuesIn(journeys()),
                         [](const testing::TestParamInfo<Journey>& info) { return runName(info.param); });

}  // namespace
