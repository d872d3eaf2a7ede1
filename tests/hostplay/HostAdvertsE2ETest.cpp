// A title's full-screen adverts through the whole application: a new
// Selvane player wins levels 1 and 2 while the host runs with one scripted
// ad network. The title's own advert after the second level and the
// automatic adverts of the listed state "level_end" go title -> launcher ->
// host -> mediation -> the network's adapter; on the desktop platform the
// title's request shows the host's test message instead. In the partner
// mode ("ovk") every request and game state goes to the partner's library
// instead, and without that library the host plays on with no adverts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "FileText.h"
#include "FindRowPlayer.h"
#include "HostSession.h"
#include "TestDriver.h"
#include "ovk/airconnector/Lumora.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/PublisherSites.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/adservices/ScriptedNetworks.h"
#include "qxgamewrapper/adservices/NullInterstitialAdManager.h"
#include "qxgamewrapper/adservices/NullRewardAdManager.h"
#include "qxgamewrapper/adservices/partner/PartnerCalls.h"
#include "support/services/LoopbackServer.h"
#include "support/services/ScriptedExtension.h"

namespace {

namespace fs = std::filesystem;
using qxgamewrapper::QXGameWrapper;

constexpr const char* kPlayMarker = "# find every listed item";
constexpr const char* kDesktopMessage =
    "Full screen ad called with location:\n\n\nThe actual ad system used will change over time. We monitor and "
    "adjust to run the best performing networks.";

enum class Partner { None, Scripted, Absent };

struct Platform {
    const char* name;
    const char* ctx;
    const char* extraSettings;
    std::vector<std::string> heyzapCalls;  // the network's calls after its start
    bool desktopMessage;
    Partner partner = Partner::None;
};
void PrintTo(const Platform& p, std::ostream* os) { *os << p.name; }

// The test messages of the overlay location "message", as they show.
class Messages : public qxgamewrapper::overlays::OverlayManager {
public:
    std::vector<std::string> shown;

protected:
    void checkLocation(const std::string& location) override {
        if (location == "message") shown.push_back(qxgamewrapper::GameConfig::get("testingMessage").value_or(""));
    }
};

class HostAdvertsE2E : public testing::TestWithParam<Platform> {
protected:
    void SetUp() override {
        dir_ = AppFolder::freshCase("hostads", GetParam().name);
        // The application folder with the shipped descriptor, its store
        // context replaced and one ad network added.
        const fs::path app = dir_ / "app";
        AppFolder::linkPackaged(app, "app.xml");
        std::string descriptor = testsupport::readFileText(fs::path(QX_APP_DIR) / "app.xml");
        const std::string ctx = "<text lang=\"ctx\">desktop</text>";
        const size_t at = descriptor.find(ctx);
        ASSERT_NE(at, std::string::npos) << "the shipped descriptor names its store context";
        descriptor.replace(at, ctx.size(), std::string("<text lang=\"ctx\">") + GetParam().ctx +
                                               "</text><text lang=\"zap\">pub-key</text>" + GetParam().extraSettings);
        std::ofstream(app / "app.xml") << descriptor;
        // The ad order cannot be had: every draw names the default network.
        qxgamewrapper::PublisherSites::setWebRoot(testsupport::LoopbackServer::refusedUrl(""));
        heyzap_ = scripted::Heyzap::install<scripted::Heyzap>();
        if (GetParam().partner != Partner::None) {
            partner_ = std::make_unique<testsupport::ScriptedExtension>(ovk::airconnector::Lumora::kExtensionId);
            scriptPartnerCalls(*partner_);
            if (GetParam().partner == Partner::Absent) partner_->absent();
        }

        session_ = std::make_unique<HostSession>(dir_, app);
        ASSERT_TRUE(session_->host().settingsError().empty()) << session_->host().settingsError();
    }
    void TearDown() override {
        session_.reset();
        scripted::uninstallAll();
        qxgamewrapper::ServiceInstance<ovk::airconnector::Lumora>::set(nullptr);
        partner_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool run(const std::string& lines) { return session_->run(lines); }
    size_t debugCount(const std::string& line) const { return session_->debugCount(line); }

    fs::path dir_;
    std::unique_ptr<HostSession> session_;
    std::shared_ptr<scripted::Heyzap> heyzap_;
    std::unique_ptr<testsupport::ScriptedExtension> partner_;
};

TEST_P(HostAdvertsE2E, TheTitlesAdvertsReachTheNetworkOrTheDesktopsMessage) {
    const Platform& p = GetParam();
    const std::string script = testsupport::readFileText(fs::path(QX_SOURCE_DIR) / "tests" / "e2e" / "scripts" / "new_player_selvane.txt");
    // The script's parts around its two first play markers.
    const std::string marker = "\n" + std::string(kPlayMarker) + "\n";
    const size_t first = script.find(marker);
    ASSERT_NE(first, std::string::npos);
    const size_t second = script.find(marker, first + marker.size());
    ASSERT_NE(second, std::string::npos);

    EXPECT_EQ(heyzap_->log(), std::vector<std::string>{"start(pub-key,0)"}) << "the network starts with the host";
    heyzap_->clearCalls();
    ASSERT_TRUE(run("frames 300\ntap 301 791\n")) << session_->driver().lastError();
    auto messages = std::make_shared<Messages>();
    qxgamewrapper::ServiceInstance<qxgamewrapper::overlays::OverlayManager>::set(messages);
    ASSERT_TRUE(run(script.substr(0, first + 1))) << session_->driver().lastError();
    FindRowPlayer level(session_->driver(), [this](const std::string& lines) { return run(lines); });
    ASSERT_GT(level.playList(), 0) << level.error();
    ASSERT_TRUE(run(script.substr(first + marker.size(), second + 1 - first - marker.size()))) << session_->driver().lastError();
    ASSERT_GT(level.playList(), 0) << level.error();
    ASSERT_TRUE(run("wait-text \"Next Level\" 600\nframes 30\n")) << session_->driver().lastError();

    EXPECT_EQ(heyzap_->log(), p.heyzapCalls);
    EXPECT_EQ(debugCount("show advertisement:"), 1u) << "the title asks once, after its second level";
    const bool advertMessage =
        std::find(messages->shown.begin(), messages->shown.end(), kDesktopMessage) != messages->shown.end();
    EXPECT_EQ(advertMessage, p.desktopMessage);
    if (p.partner == Partner::Scripted) {
        // The title's own advert only: no automatic adverts in this mode.
        EXPECT_EQ(partner_->count("showInterstitialAd"), 1u);
        std::vector<std::string> states;
        for (const auto& call : partner_->calls())
            if (call.name == "enterGameScreen") states.push_back(call.args.at(0).toText());
        EXPECT_EQ(std::count(states.begin(), states.end(), "level_end"), 2) << "every game state reaches the partner";
        EXPECT_EQ(debugCount("Showing ad in location: using provider:heyzap"), 0u);
    } else if (p.partner == Partner::Absent) {
        // Working managers that show nothing took the slots; the play above went on.
        EXPECT_TRUE(std::dynamic_pointer_cast<qxgamewrapper::adservices::NullInterstitialAdManager>(
            QXGameWrapper::interstitialAdManager));
        EXPECT_TRUE(std::dynamic_pointer_cast<qxgamewrapper::adservices::NullRewardAdManager>(
            QXGameWrapper::rewardAdManager));
        EXPECT_EQ(partner_->created(), 0);
    } else if (!p.desktopMessage) {
        EXPECT_EQ(debugCount("Showing ad in location: using provider:heyzap"), 1u);
        EXPECT_EQ(debugCount("Showing ad in location:level_end_autoAd using provider:heyzap"), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, HostAdvertsE2E,
    testing::Values(
        // Two automatic adverts at the level ends and the title's own.
        Platform{"googleplay", "googleplay", "<text lang=\"gta\">level_end</text>",
                 {"showInterstitial()", "showInterstitial()", "showInterstitial()"}, false},
        Platform{"desktop", "desktop", "", {}, true},
        // The network's adapter still starts and is ignored.
        Platform{"partner", "googleplay", "<text lang=\"gta\">level_end</text><text lang=\"ovk\">includeSuccess,true</text>",
                 {}, false, Partner::Scripted},
        Platform{"partnerAbsent", "googleplay", "<text lang=\"ovk\">includeSuccess,true</text>", {}, false,
                 Partner::Absent}),
    [](const testing::TestParamInfo<Platform>& info) { return std::string(info.param.name); });

}  // namespace
