// A house advert in a title's result window, as a player meets it: Selvane's
// saved arcade game is at level 10, whose summary keeps room for the host's
// advert box. Online (the title's connectivity test answers), the summary
// shows the feed's advert in its 300 x 250 slot, a tap on it goes to the
// desktop's opener and Next Level takes the box away. Offline the summary
// shows the title's review request instead and the host is never asked.
// The test's loopback server plays the publisher: the connectivity page,
// the advert feed, its picture and the stats.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "AppFrames.h"
#include "FileText.h"
#include "FindRowPlayer.h"
#include "HostSession.h"
#include "ModuleSettingsCopy.h"
#include "PixelColour.h"
#include "SavedPlayer.h"
#include "TestDriver.h"
#include "platform/runtime/DesktopOpener.h"
#include "qxgamewrapper/PublisherSites.h"
#include "support/services/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using platform::runtime::Value;
using pixel_colour::near;
using testsupport::LoopbackServer;

constexpr const char* kReview = "If you like this game,\nplease consider to\ngive us a REVIEW!";
constexpr const char* kCaption = "Like this game?\nWe have more awesome game:";
constexpr const char* kStoreLink = "https://store.example/caldrin";
// Selvane's slot on its 600 x 1024 canvas, which fills the window.
constexpr int kSlotX = 150, kSlotY = 345, kSlotW = 300, kSlotH = 250;
constexpr uint32_t kSlotTeal = 0xFF008080;

struct Connection {
    const char* name;
    bool online;
};
void PrintTo(const Connection& c, std::ostream* os) { *os << c.name; }

class HouseAdvertE2E : public testing::TestWithParam<Connection> {
protected:
    void SetUp() override {
        dir_ = AppFolder::freshCase("houseadvert", GetParam().name);
        // The packaged application; online, Selvane's module is a copy whose
        // settings send its connectivity test to the loopback server.
        const fs::path app = dir_ / "app";
        AppFolder::linkPackaged(app, GetParam().online ? "gameselvane.so" : "");
        if (GetParam().online) {
            std::string error;
            ASSERT_TRUE(ModuleSettingsCopy::write(std::string(QX_APP_DIR) + "/gameselvane.so",
                                                  (app / "gameselvane.so").string(), "PingWebsiteURL",
                                                  server_.url("/"), &error))
                << error;
        }
        server_.route("GET", "/", LoopbackServer::text("<html><body>here</body></html>"));
        server_.route("GET", "/web/selector/ads/",
                      LoopbackServer::text("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<adverts>\n  <advert id=\"7\" "
                                           "imageUrl=\"" +
                                           server_.url("/pics/house.png") + "\" link=\"" + kStoreLink +
                                           "\"/>\n</adverts>\n"));
        LoopbackServer::Reply picture;
        picture.body = testsupport::readFileText(fs::path(QX_APP_DIR) / "ads" / "house_caldrin.png");
        ASSERT_FALSE(picture.body.empty()) << "the packaged house picture";
        picture.contentType = "image/png";
        server_.route("GET", "/pics/house.png", picture);
        qxgamewrapper::PublisherSites::setWebRoot(server_.url("/web"));
        platform::runtime::DesktopOpener::setOpener([this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });

        session_ = std::make_unique<HostSession>(dir_, app);
        ASSERT_TRUE(session_->host().settingsError().empty()) << session_->host().settingsError();
        // Tess's arcade game: level 9 behind her, level 10 next.
        ASSERT_TRUE(SavedPlayer("Selvane_Tovrel", "Tess")
                        .set("startedArcade", Value(true))
                        .set("currentLevelArcade", Value(int64_t(10)))
                        .set("scoreArcade", Value(int64_t(5000)))
                        .set("initScore", Value(int64_t(5000)))
                        .set("forceNewGame", Value(true))
                        .flush());
    }
    void TearDown() override {
        session_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    TestDriver& driver() { return session_->driver(); }
    bool run(const std::string& lines) { return session_->run(lines); }
    // The stats the host sent with number `stat`, as their raw requests.
    std::vector<std::string> stats(int stat) const {
        std::vector<std::string> out;
        const std::string key = "stat=" + std::to_string(stat);
        for (const auto& r : server_.requests()) {
            if (r.path != "/web/gamedata/api/logStat") continue;
            const std::string sent = r.rawQuery + "&" + r.body;
            if (("&" + sent + "&").find("&" + key + "&") != std::string::npos) out.push_back(sent);
        }
        return out;
    }
    bool textShows(const std::string& text) { return driver().findText(text).has_value(); }

    // From the selector to level 10 won: its summary is open.
    void playLevelTen() {
        ASSERT_TRUE(run("frames 300\ntap 301 791\nwait-text PLAY! 900\nframes 60\ntap-text PLAY!\n"
                        "wait-text Continue\nframes 30\ntap-text Continue\nwait-text \"Got it!\" 900\nframes 30\n"
                        "tap-text \"Got it!\"\nframes 2\n"))
            << driver().lastError();
        FindRowPlayer level(driver(), [this](const std::string& lines) { return run(lines); });
        ASSERT_GT(level.playList(), 0) << level.error();
        ASSERT_TRUE(run("wait-text \"LEVEL SUMMARY\" 600\nwait-text \"Next Level\" 60\n")) << driver().lastError();
    }

    LoopbackServer server_;
    fs::path dir_;
    std::unique_ptr<HostSession> session_;
    std::vector<std::string> opened_;
};

TEST_P(HouseAdvertE2E, TheLevelSummaryShowsTheFeedsAdvertOnlineAndTheReviewRequestOffline) {
    const bool online = GetParam().online;
    playLevelTen();
    if (HasFatalFailure()) return;
    auto box = [this] { return driver().findStageObject("inGameAd"); };
    if (online) {
        // The box, and in it the advert once its picture has come.
        ASSERT_TRUE(app_frames::runUntilKeepingTime(driver().app(), [&] {
            auto b = box();
            auto advert = driver().findStageObject("advert_7");
            return b && b->stage() && advert && advert->width() > 0;
        })) << "the host's box with its picture comes over the summary";
    } else {
        ASSERT_TRUE(app_frames::runUntilKeepingTime(driver().app(), [&] { return textShows(kReview); }))
            << "offline, the review request shows";
    }
    // The desktop host's test message of the level's achievement lies over
    // everything; its close button takes it away.
    ASSERT_TRUE(run("frames 30\n")) << driver().lastError();
    ASSERT_TRUE(driver().tapNode("btn_close")) << driver().lastError();
    ASSERT_TRUE(run("frames 30\n")) << driver().lastError();
    auto message = driver().findStageObject("overlay_message");
    ASSERT_FALSE(message && message->stage()) << "the test message has closed";
    const fs::path shots = fs::path(QX_BINARY_DIR) / "houseadvert";
    fs::create_directories(shots);
    ASSERT_TRUE(driver().screenshot((shots / (std::string(GetParam().name) + ".png")).string()))
        << driver().lastError();

    EXPECT_EQ(server_.count("GET", "/"), online ? 1u : 0u) << "one connectivity test";
    EXPECT_EQ(textShows(kReview), !online);
    EXPECT_EQ(textShows(kCaption), online);
    // Inside the picture's frame, near the slot's corners: the feed's
    // picture (its top and bottom colours) online, never the bare teal
    // slot; offline no picture at all.
    constexpr int kInset = 20;
    const uint32_t top = driver().pixel(kSlotX + kInset, kSlotY + kInset);
    const uint32_t bottom = driver().pixel(kSlotX + kInset, kSlotY + kSlotH - kInset);
    const uint32_t right = driver().pixel(kSlotX + kSlotW - kInset, kSlotY + kSlotH - kInset);
    if (online) {
        EXPECT_EQ(server_.count("GET", "/web/selector/ads/"), 1u);
        EXPECT_EQ(server_.count("GET", "/pics/house.png"), 1u);
        EXPECT_TRUE(near(top, 0x04182A)) << std::hex << top;
        EXPECT_TRUE(near(bottom, 0x1E7AA8)) << std::hex << bottom;
        EXPECT_TRUE(near(right, 0x1E7AA8)) << std::hex << right;
        EXPECT_NE(top, kSlotTeal);
        auto b = box();
        ASSERT_TRUE(b);
        EXPECT_EQ(b->x(), float(kSlotX));
        EXPECT_EQ(b->y(), float(kSlotY));
        EXPECT_EQ(driver().stage().getChildIndex(b), 1) << "directly above the module, under the host's display";
        EXPECT_EQ(stats(9).size(), 1u) << "one view";

        // A tap on the advert: stat 5 with its id, its link to the opener.
        ASSERT_TRUE(run("tap 300 470\nframes 5\n")) << driver().lastError();
        EXPECT_EQ(opened_, std::vector<std::string>{kStoreLink});
        ASSERT_TRUE(app_frames::runUntilKeepingTime(driver().app(), [this] { return stats(5).size() == 1; }))
            << "the tap is reported";
        EXPECT_NE(stats(5).front().find("data=7"), std::string::npos) << stats(5).front();
        EXPECT_TRUE(textShows("LEVEL SUMMARY")) << "the summary stays open under the opened link";
    } else {
        EXPECT_EQ(server_.count("GET", "/web/selector/ads/"), 0u) << "offline the host is never asked";
        EXPECT_FALSE(box());
        for (uint32_t p : {top, bottom, right}) EXPECT_FALSE(near(p, 0x1E7AA8) || near(p, 0x04182A)) << std::hex << p;
    }

    // Next Level closes the summary; the box goes with it.
    ASSERT_TRUE(run("tap-text \"Next Level\"\nframes 30\n")) << driver().lastError();
    EXPECT_FALSE(box() && box()->stage()) << "no box over the next level";
    EXPECT_EQ(session_->debugCount("shutting down ad"), online ? 1u : 0u);
    EXPECT_FALSE(textShows(kReview));
    EXPECT_EQ(opened_.size(), online ? 1u : 0u) << "nothing else was opened";
}

INSTANTIATE_TEST_SUITE_P(Connections, HouseAdvertE2E,
                         testing::Values(Connection{"online", true}, Connection{"offline", false}),
                         [](const testing::TestParamInfo<Connection>& info) { return std::string(info.param.name); });

}  // namespace
