/*
 * Runs the host's start-up and currency calls through the desktop's web clients and checks the
 * requests that reach a loopback server. SetUp changes the components after the base fixture has
 * built them and before start() hands them to the host; a later change to the fixture's copy would
 * come too late. Tests move the manual clock to release timed work, wait in real time for replies,
 * and then compare what requests() collected.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostStartupFixture.h"
#include "apis/QXCoinsAPI.h"
#include "apis/QXGameDataAPI.h"
#include "ovk/extensions/ReferralExtension.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/tracking/TrackingManager.h"

using ovk::extensions::ReferralExtension;
using qxgamewrapper::QXGameWrapper;
using testsupport::LoopbackServer;

namespace {

// The host started with this desktop's own web clients, referral and
// tracking, its services' roots on the test's loopback server.
class HostWebServicesTest : public HostStartupFixture {
protected:
    std::unique_ptr<testsupport::ScriptedExtension> referral;

    void SetUp() override {
        HostStartupFixture::SetUp();
        // The base fixture gave connectWebAPIs an empty body and made referral and tracking write
        // journal notes. Putting the desktop versions back is what causes real requests.
        const auto desktop = qxgamewrapper::HostComponents::desktop();
        components.connectWebAPIs = desktop.connectWebAPIs;
        components.runReferral = desktop.runReferral;
        components.referralDeviceId = desktop.referralDeviceId;
        components.createTrackingManager = desktop.createTrackingManager;
        apis::QXGameDataAPI::setServiceRoot(server.url("/gd/"));
        apis::QXCoinsAPI::setServiceRoot(server.url("/coins/"));
        ReferralExtension::reset();
        server.route("GET", "/gd/api/logStat", LoopbackServer::json(R"({"ok":1})"));
        server.route("POST", "/gd/api/logInstall", LoopbackServer::text("true"));
        // These answers come back in the expected requests: the device ID as device and device_id,
        // the empty tag as a bare referral_tag=. The referral array is a flat list of key and
        // value, so utm_source, shop is sent as ref_utm_source=shop.
        referral = std::make_unique<testsupport::ScriptedExtension>(ReferralExtension::kExtensionId);
        referral->answer("init", platform::runtime::Value())
            .answer("getDeviceID", "ref-dev-9")
            .answer("getPackageName", "air.tests.host")
            .answer("getReferral", platform::runtime::ValueArray{"utm_source", "shop"})
            .answer("getReferralTag", "");
    }
    // Open requests are settled first, while the application's loop can still answer them. The
    // scripted extension is released after the base has destroyed the host that may call it.
    void TearDown() override {
        settle();
        HostStartupFixture::TearDown();
        referral.reset();
        ReferralExtension::reset();
        qxgamewrapper::ServiceInstance<apis::QXCoinsAPI>::set(nullptr);
        apis::QXCoinsAPI::setServiceRoot("");
    }
    // Gives the query of a GET or the body of another method for each request to this exact path.
    // Sorting makes the result independent of arrival order. A GET without a query yields one
    // empty string, whereas no request at all yields an empty vector.
    std::vector<std::string> requests(const std::string& method, const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.method == method && r.path == path) out.push_back(method == "GET" ? r.rawQuery : r.body);
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_F(HostWebServicesTest, StartUpReportsTheDeviceTheLaunchAndTheInstallToTheServices) {
    start(text("dso", "skip") + text("ctx", "desktop"));
    ASSERT_TRUE(qxgamewrapper::tracking::TrackingManager::getInstance());
    advanceMs(1000);
    // Three is the two stats plus the install report. settle() alone would not do, because it
    // returns at once when no request is open yet; it follows here to let the remaining replies
    // arrive.
    ASSERT_TRUE(runUntil([&] { return server.count() >= 3; }));
    settle();
    const std::string id = "game_id=tests.host&device=ref-dev-9&context=desktop";
    EXPECT_EQ(requests("GET", "/gd/api/logStat"),
              (std::vector<std::string>{id + "&stat=1", id + "&stat=36&data=3f2a9c0e11d44b7e"}));
    EXPECT_EQ(requests("POST", "/gd/api/logInstall"),
              std::vector<std::string>{"package_name=air.tests.host&device_id=ref-dev-9&referral_tag="
                                       "&referral_data=&context=desktop&ref_utm_source=shop"});
    EXPECT_TRUE(stats.empty()) << "the stats went to the web, not to a recorder";
    // The getOUDI answer is sent as the data of stat 36 but must not show up in the console
    // output.
    EXPECT_EQ(console->count("3f2a9c0e11d44b7e"), 0u);
}

TEST_F(HostWebServicesTest, TheModulesCurrencyStartReachesTheCurrencyService) {
    server.route("GET", "/coins/api/getCurrencySchemas", LoopbackServer::json("[]"));
    // The login is answered with an error, which is why loggedIn() is expected to be false at the
    // end.
    server.route("GET", "/coins/api/loginFromDevice", LoopbackServer::json(R"({"error":"closed"})"));
    start(text("dso", "skip"));
    advanceMs(1000);
    settle();
    // Start-up traffic is settled and then dropped, so the requests checked below come from
    // coinsInit.
    server.clearRequests();
    QXGameWrapper::appController->services().api().coinsInit("app.one", 42);
    settle();
    EXPECT_EQ(requests("GET", "/coins/api/loginFromDevice"), std::vector<std::string>{"device=3f2a9c0e11d44b7e"});
    // One empty string means exactly one request, sent without a query.
    EXPECT_EQ(requests("GET", "/coins/api/getCurrencySchemas"), std::vector<std::string>{""});
    EXPECT_FALSE(apis::QXCoinsAPI::loggedIn());
}
