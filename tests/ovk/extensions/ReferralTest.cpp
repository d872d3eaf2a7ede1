/*
 * Runs the referral report against a loopback HTTP server and a scripted native extension, then
 * checks the posted bodies and the confirmation flags left in the local store. The fixture starts
 * with both receivers replying with success and native calls answered; a test changes a route or
 * an answer first, then calls runOnce. Calling restart between two runs drops the open stores and
 * the recorded traffic, so the second run shows what the flags on disk hold back.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apis/QXGameDataAPI.h"
#include "ovk/extensions/ReferralExtension.h"
#include "ovk/extensions/ReferralTransmitter.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Value.h"
#include "support/CaseName.h"
#include "support/services/LoopbackServer.h"
#include "support/services/ScriptedExtension.h"
#include "support/services/ServiceFixture.h"
#include "support/services/ServiceLoop.h"

using ovk::extensions::ReferralExtension;
using ovk::extensions::ReferralTransmitter;
using platform::runtime::LocalStore;
using platform::runtime::Value;
using platform::runtime::ValueArray;
using testsupport::LoopbackServer;

namespace {

// These include the /gd/ and /partner/ roots set in SetUp, so a changed root must be changed here
// too.
const char* kOvkPath = "/gd/api/logInstall";
const char* kPartnerPath = "/partner/web_services/google_play_notification.php";

class ReferralTest : public testsupport::ServiceFixture {
protected:
    // Declared before loop, which keeps a pointer to it; members are destroyed in reverse order,
    // so the server outlives the loop.
    LoopbackServer server;
    testsupport::ServiceLoop loop{&server};
    std::unique_ptr<testsupport::ScriptedExtension> native;

    // The API classes keep static state between tests, so both are reset before the roots are
    // pointed at this test's server.
    void SetUp() override {
        ServiceFixture::SetUp();
        ReferralExtension::reset();
        apis::QXGameDataAPI::reset();
        apis::QXGameDataAPI::setServiceRoot(server.url("/gd/"));
        ReferralExtension::setPartnerRoot(server.url("/partner/"));
        server.route("POST", kOvkPath, LoopbackServer::text("true"));
        server.route("POST", kPartnerPath, LoopbackServer::text("OK"));
        native = std::make_unique<testsupport::ScriptedExtension>(ReferralExtension::kExtensionId,
                                                                  ReferralExtension::kContextType);
        // The space, = and & in these values make the encoding visible in the body. The referral
        // list alternates keys and values: utm_source is "x y", raw_referrer is
        // "utm_source=x&a=b".
        native->answer("init", Value())
            .answer("getDeviceID", Value("dev 1"))
            .answer("getPackageName", Value("air.com.tallowick.selvane"))
            .answer("getReferral", Value(ValueArray{"utm_source", "x y", "raw_referrer", "utm_source=x&a=b"}))
            .answer("getReferralTag", Value("appebee"));
    }
    // Settles the loop while the native extension and the server still exist, and fails the test
    // if work remains.
    void TearDown() override {
        EXPECT_TRUE(loop.settle());
        native.reset();
        ReferralExtension::reset();
        apis::QXGameDataAPI::reset();
        ServiceFixture::TearDown();
    }
    // A failed ASSERT here leaves only this helper; the calling test carries on with its own
    // checks.
    void runOnce() {
        ReferralExtension::run("googleplay");
        ASSERT_TRUE(loop.settle());
    }
    // A new start: the stores are read from disk again.
    void restart() {
        // Routes and native answers stay as they were; only open stores, recorded requests and
        // recorded calls go, so later counts cover the new start alone.
        LocalStore::closeAll();
        server.clearRequests();
        native->clearCalls();
    }
    std::vector<std::string> bodiesTo(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.method == "POST" && r.path == path) out.push_back(r.body);
        return out;
    }
    Value flags() { return LocalStore::getLocal(ReferralTransmitter::kStoreName)->data(); }
};

}  // namespace

TEST_F(ReferralTest, BothReceiversGetTheReportByteForByte) {
    runOnce();
    // The device ID and referral_data are escaped twice: "dev 1" becomes dev%201, then dev%25201.
    // The ref_ fields are escaped once, with a space as +, and raw_referrer precedes utm_source
    // although the native list has it second.
    const std::string body =
        "package_name=air.com.tallowick.selvane&device_id=dev%25201&referral_tag=appebee"
        "&referral_data=utm_source%253Dx%2526a%253Db&context=googleplay"
        "&ref_raw_referrer=utm_source%3Dx%26a%3Db&ref_utm_source=x+y";
    EXPECT_EQ(bodiesTo(kOvkPath), std::vector<std::string>{body});
    EXPECT_EQ(bodiesTo(kPartnerPath), std::vector<std::string>{body});
    for (const auto& r : server.requests())
        EXPECT_EQ(r.header("content-type"), "application/x-www-form-urlencoded") << r.path;
    EXPECT_EQ(native->callNames().front(), "init");
}

TEST_F(ReferralTest, ConfirmedReceiversAreNeverReportedToAgain) {
    runOnce();
    EXPECT_EQ(flags(), Value::parseJson(R"({"ovk":true,"appebee":true})"));
    restart();
    EXPECT_TRUE(std::filesystem::exists(LocalStore::getLocal(ReferralTransmitter::kStoreName)->filePath()));
    runOnce();
    EXPECT_EQ(server.count(), 0u);
    // With both receivers confirmed, the referral is not even read from the native side.
    EXPECT_EQ(native->count("getReferral"), 0u);
}

TEST_F(ReferralTest, AnUnconfirmedReceiverIsTriedAgainAtTheNextStart) {
    // Replaces the fixture's route, so only the ovk flag is stored in the first run.
    server.route("POST", kPartnerPath, LoopbackServer::text("down", 503));
    runOnce();
    EXPECT_EQ(flags(), Value::parseJson(R"({"ovk":true})"));
    restart();
    server.route("POST", kPartnerPath, LoopbackServer::text(""));
    runOnce();
    // The stored ovk flag holds back a second report there, while the partner gets its retry.
    EXPECT_EQ(bodiesTo(kOvkPath).size(), 0u);
    EXPECT_EQ(bodiesTo(kPartnerPath).size(), 1u);
    EXPECT_EQ(flags(), Value::parseJson(R"({"ovk":true,"appebee":true})"));
}

namespace {
struct ReportReplyCase {
    const char* name;
    LoopbackServer::Reply ovk, partner;
    bool ovkConfirmed, partnerConfirmed;
};

class ReferralReplyTest : public ReferralTest, public testing::WithParamInterface<ReportReplyCase> {};
}  // namespace

// The ovk receiver confirms only with status 200 and a body of exactly "true"; for the partner any
// body will do with a 200.
TEST_P(ReferralReplyTest, OnlyTheExpectedTwoHundredReplyConfirms) {
    const auto& c = GetParam();
    server.route("POST", kOvkPath, c.ovk);
    server.route("POST", kPartnerPath, c.partner);
    runOnce();
    // Comparing with true lets a missing flag count as unconfirmed.
    EXPECT_EQ(flags().get("ovk") == Value(true), c.ovkConfirmed);
    EXPECT_EQ(flags().get("appebee") == Value(true), c.partnerConfirmed);
    // One post each, even after an error: a run does not retry.
    EXPECT_EQ(bodiesTo(kOvkPath).size(), 1u);
    EXPECT_EQ(bodiesTo(kPartnerPath).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReferralReplyTest,
    testing::Values(ReportReplyCase{"exact_true_and_empty", LoopbackServer::text("true"), LoopbackServer::text(""), true, true},
                    ReportReplyCase{"true_with_line_end", LoopbackServer::text("true\n"), LoopbackServer::text("x"), false, true},
                    ReportReplyCase{"false", LoopbackServer::text("false"), LoopbackServer::json("{}"), false, true},
                    ReportReplyCase{"server_errors", LoopbackServer::text("true", 500), LoopbackServer::text("", 404), false,
                              false}),
    [](const testing::TestParamInfo<ReportReplyCase>& i) { return caseName(i.param.name); });

// The first root refuses connections and the second is plain http to another host, so neither
// report reaches the server and no flag is stored.
TEST_F(ReferralTest, UnreachableReceiversStayUnconfirmed) {
    apis::QXGameDataAPI::setServiceRoot(LoopbackServer::refusedUrl("/gd/"));
    // Install reports travel over https only, off this machine.
    ReferralExtension::setPartnerRoot("http://partner.example/");
    runOnce();
    EXPECT_EQ(server.count(), 0u);
    EXPECT_EQ(flags().size(), 0u);
}

namespace {
struct TagCase {
    const char* name;
    Value tag;
    size_t partnerReports;
};

class ReferralTagTest : public ReferralTest, public testing::WithParamInterface<TagCase> {};
}  // namespace

// The ovk report goes out whatever the tag; the partner's needs exactly "appebee", case included.
TEST_P(ReferralTagTest, OnlyPartnerInstallsReachThePartner) {
    native->answer("getReferralTag", GetParam().tag);
    runOnce();
    EXPECT_EQ(bodiesTo(kOvkPath).size(), 1u);
    EXPECT_EQ(bodiesTo(kPartnerPath).size(), GetParam().partnerReports);
    // A mismatch stores nothing: the next start asks again.
    EXPECT_EQ(flags().has("appebee"), GetParam().partnerReports > 0);
}

INSTANTIATE_TEST_SUITE_P(Tags, ReferralTagTest,
                         testing::Values(TagCase{"partner", Value("appebee"), 1}, TagCase{"other", Value("ads"), 0},
                                         TagCase{"text_null", Value("null"), 0}, TagCase{"none", Value(), 0},
                                         TagCase{"case_differs", Value("Appebee"), 0}),
                         [](const testing::TestParamInfo<TagCase>& i) { return caseName(i.param.name); });

TEST_F(ReferralTest, TagNullIsSentAsTheEmptyTag) {
    native->answer("getReferralTag", Value("null"));
    runOnce();
    ASSERT_EQ(bodiesTo(kOvkPath).size(), 1u);
    // The & after the equals sign proves the value is empty rather than the text null.
    EXPECT_NE(bodiesTo(kOvkPath)[0].find("&referral_tag=&"), std::string::npos) << bodiesTo(kOvkPath)[0];
}

// A failed init does not stop the ovk report. The fallback tag unknown(2), escaped as
// unknown%282%29, is not the partner's, so the partner gets nothing.
TEST_F(ReferralTest, FailingNativeCallsSendTheFallbacks) {
    native->fail("init").fail("getDeviceID").fail("getPackageName").fail("getReferral").fail("getReferralTag");
    runOnce();
    EXPECT_EQ(bodiesTo(kOvkPath),
              std::vector<std::string>{"package_name=unknown%282%29&device_id=x100000-00000000"
                                       "&referral_tag=unknown%282%29&referral_data=&context=googleplay"
                                       "&ref_transmitted=false"});
    EXPECT_EQ(bodiesTo(kPartnerPath).size(), 0u);
    EXPECT_EQ(ReferralExtension::getDeviceID(), ReferralExtension::kFailedDeviceId);
}

TEST_F(ReferralTest, AReferralThatIsNoListCountsAsAFailedCall) {
    native->answer("getReferral", Value("utm_source=x"));
    EXPECT_EQ(ReferralExtension::getReferral(), (ReferralExtension::Referral{{"transmitted", "false"}}));
}

// Space, &, = and - in a key each turn into an underscore, so "a b&c=d" gives ref_a_b_c_d, while
// values are escaped instead. Without a raw_referrer key, referral_data stays empty.
TEST_F(ReferralTest, ReferrerKeysBecomeSafeFieldNames) {
    native->answer("getReferral", Value(ValueArray{"a b&c=d", "v&w=1", "utm-medium", "cpc"}));
    runOnce();
    ASSERT_EQ(bodiesTo(kOvkPath).size(), 1u);
    const std::string body = bodiesTo(kOvkPath)[0];
    EXPECT_NE(body.find("&ref_a_b_c_d=v%26w%3D1"), std::string::npos) << body;
    EXPECT_NE(body.find("&ref_utm_medium=cpc"), std::string::npos) << body;
    EXPECT_NE(body.find("&referral_data=&"), std::string::npos) << body;
}

// An absent extension differs from a failing one: the package name is unknown(1) instead of
// unknown(2), the tag is empty, and the referral is nullopt instead of a transmitted=false entry.
TEST_F(ReferralTest, WithoutTheExtensionNothingIsSentOrStored) {
    native->absent();
    runOnce();
    EXPECT_EQ(server.count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(storageDir / "stores"));
    EXPECT_EQ(ReferralExtension::getDeviceID(), "x0000000-00000000");
    EXPECT_EQ(ReferralExtension::getPackageName(), "unknown(1)");
    EXPECT_EQ(ReferralExtension::getReferralTag(), "");
    EXPECT_EQ(ReferralExtension::getReferral(), std::nullopt);
}

// The first run logs nothing because logging is off, but it confirms both receivers. The second
// therefore logs two lines per receiver, and getLog(1) returns just the last of the four.
TEST_F(ReferralTest, TheInternalLogKeepsTheNewestLinesWhileLoggingIsOn) {
    runOnce();
    EXPECT_EQ(ReferralExtension::getLog(), "");
    restart();
    native->answer("setLogging", Value());
    ReferralExtension::setLoggingEnabled(true);
    EXPECT_EQ(native->count("setLogging"), 1u);
    runOnce();
    EXPECT_EQ(ReferralExtension::getLog(),
              "Running transmitter for ovk\nAlready transmitted succesfully\n"
              "Running transmitter for appebee\nAlready transmitted succesfully");
    EXPECT_EQ(ReferralExtension::getLog(1), "Already transmitted succesfully");
}
