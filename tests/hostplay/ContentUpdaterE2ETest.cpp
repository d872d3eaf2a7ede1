// The content updater as a player meets it in the multi mode: before the
// picker, the host's panel with its bar and skip button covers the window
// while the publisher's index (a loopback server of the test) names two
// files, one of them changed since the last run. Only that one is fetched
// into storage, with its new tag; then the panel goes and the picker shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AppFolder.h"
#include "AppFrames.h"
#include "FileText.h"
#include "HostSession.h"
#include "PixelColour.h"
#include "TestDriver.h"
#include "platform/codec/Digest.h"
#include "qxgamewrapper/PublisherSites.h"
#include "support/services/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using pixel_colour::near;
using testsupport::LoopbackServer;

constexpr const char* kIndex = "/web/gamedata/daily_level/fdr/";
const std::string kLevels = "<levels day=\"12\"/>";
const std::string kOldNews = "<news v=\"1\"/>", kNews = "<news v=\"2\"/>";

std::string md5(const std::string& bytes) {
    return platform::codec::Digest::md5Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class ContentUpdaterE2E : public testing::Test {
protected:
    void SetUp() override {
        dir_ = AppFolder::freshCase("contentupdater", "run");
        // The packaged application in the multi mode, with the updater on.
        const fs::path app = dir_ / "app";
        std::string error;
        ASSERT_TRUE(AppFolder::linkWithSettings(app, "<text lang=\"mod\">multi</text><text lang=\"dup\">1</text>", &error))
            << error;
        // What the last run left in storage: levels.xml as the index has it
        // now, news.xml of an older version.
        storage_ = dir_ / "storage";
        fs::create_directories(storage_);
        write("levels.xml", kLevels);
        write("levels.xml.md5", md5(kLevels));
        write("news.xml", kOldNews);
        write("news.xml.md5", md5(kOldNews));

        server_.route("GET", kIndex,
                      LoopbackServer::text("<index><file name=\"levels.xml\" md5=\"" + md5(kLevels) +
                                           "\"/><file name=\"news.xml\" md5=\"" + md5(kNews) + "\" size=\"" +
                                           std::to_string(kNews.size()) + "\"/></index>"));
        server_.route("GET", std::string(kIndex) + "levels.xml", LoopbackServer::text(kLevels));
        // The changed file comes once the test has seen the panel.
        LoopbackServer::Reply news = LoopbackServer::text(kNews);
        news.lateByMs = 1;
        server_.route("GET", std::string(kIndex) + "news.xml", news);
        qxgamewrapper::PublisherSites::setWebRoot(server_.url("/web"));
        session_ = std::make_unique<HostSession>(dir_, app);
        ASSERT_TRUE(session_->host().settingsError().empty()) << session_->host().settingsError();
    }
    void TearDown() override {
        session_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(storage_ / name, std::ios::binary) << bytes;
    }
    std::string stored(const std::string& name) const { return testsupport::readFileText(storage_ / name); }
    TestDriver& driver() { return session_->driver(); }
    bool panelShows() {
        auto panel = driver().findStageObject("dailyLevelUpdater");
        return panel && panel->stage();
    }

    LoopbackServer server_;
    fs::path dir_, storage_;
    std::unique_ptr<HostSession> session_;
};

TEST_F(ContentUpdaterE2E, OnlyTheChangedFileIsFetchedWhileThePanelShowsThenThePickerStarts) {
    const std::string need = "[DailyUpdater] Need to update 1 files";
    // Frames wait while a request is out, so no time-out falls due meanwhile.
    ASSERT_TRUE(app_frames::runUntilKeepingTime(driver().app(),
                                                [&] { return session_->debugCount(need) == 1 && panelShows(); }))
        << "the index names one file to fetch while the panel shows";
    ASSERT_TRUE(session_->run("frames 10\n")) << driver().lastError();
    const fs::path shots = fs::path(QX_BINARY_DIR) / "contentupdater";
    fs::create_directories(shots);
    ASSERT_TRUE(driver().screenshot((shots / "panel.png").string())) << driver().lastError();
    // The bar, empty to its left edge while the one download is under way,
    // and the picker not yet there.
    for (int x : {117, 130, 400})
        EXPECT_TRUE(near(driver().pixel(x, 770), 0x000000, 40)) << x << ": " << std::hex << driver().pixel(x, 770);
    EXPECT_FALSE(driver().findText("Welcome Player"));
    EXPECT_EQ(stored("news.xml"), kOldNews);

    server_.setNowMs(1);
    ASSERT_TRUE(app_frames::runUntilKeepingTime(driver().app(), [&] { return driver().findText("Welcome Player").has_value(); }))
        << "the picker starts once the download has ended";
    EXPECT_FALSE(panelShows());
    EXPECT_EQ(session_->debugCount("[DailyUpdater] Load complete"), 1u);
    EXPECT_EQ(server_.count("GET", std::string(kIndex) + "news.xml"), 1u);
    EXPECT_EQ(server_.count("GET", std::string(kIndex) + "levels.xml"), 0u) << "an unchanged file stays as it is";
    EXPECT_EQ(stored("news.xml"), kNews);
    EXPECT_EQ(stored("news.xml.md5"), md5(kNews));
    EXPECT_EQ(stored("levels.xml"), kLevels);
    EXPECT_EQ(stored("levels.xml.md5"), md5(kLevels));
}

}  // namespace
