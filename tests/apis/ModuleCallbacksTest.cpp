#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apis/ModuleCallbacks.h"
#include "apis/QXGameDataAPI.h"
#include "support/services/LoopbackServer.h"
#include "support/services/ServiceFixture.h"
#include "support/services/ServiceLoop.h"

using apis::ModuleCallbacks;
using platform::runtime::Value;
using platform::runtime::ValueFunction;
using testsupport::LoopbackServer;

namespace {

class ModuleCallbacksTest : public testsupport::ServiceFixture {
protected:
    std::vector<std::string> calls;
    // Tells when the module's function object itself is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);

    void TearDown() override {
        // The held functions capture this fixture, so they must go before it does.
        ModuleCallbacks::dropAll();
        ServiceFixture::TearDown();
    }
    Value moduleFunction() {
        // The captured copy raises the use count to 2 or more; a count of 1 means that only the
        // fixture's own member is left.
        return Value(ValueFunction([this, keep = lifetime](const std::vector<Value>& a) {
            calls.push_back(a.empty() ? "" : a[0].toJsonText());
            return Value("answered");
        }));
    }
};

}  // namespace

TEST_F(ModuleCallbacksTest, AHeldFunctionIsCalledUntilTheModuleEnds) {
    Value standIn = ModuleCallbacks::hold(moduleFunction());
    EXPECT_EQ(standIn.call({Value(1)}), Value("answered"));
    EXPECT_EQ(ModuleCallbacks::held(), 1u);
    ModuleCallbacks::dropAll();
    EXPECT_EQ(lifetime.use_count(), 1) << "the module's function is destroyed at once";
    EXPECT_TRUE(standIn.call({Value(2)}).isNull());
    // The second call left no entry, so the null came without running the function.
    EXPECT_EQ(calls, std::vector<std::string>{"1"});
}

TEST_F(ModuleCallbacksTest, TheLastStandInLetsGoOfItsFunction) {
    {
        Value standIn = ModuleCallbacks::hold(moduleFunction());
        // A copy shares the same hold: the count stays 1 and falls to 0 only after both are gone.
        Value copy = standIn;
        EXPECT_EQ(ModuleCallbacks::held(), 1u);
    }
    EXPECT_EQ(ModuleCallbacks::held(), 0u);
    EXPECT_EQ(lifetime.use_count(), 1);
}

// A null or a plain string comes back unchanged and takes up no place among the held functions.
TEST_F(ModuleCallbacksTest, NoFunctionStaysAsItIs) {
    EXPECT_TRUE(ModuleCallbacks::hold(Value()).isNull());
    EXPECT_EQ(ModuleCallbacks::hold(Value("x")), Value("x"));
    EXPECT_EQ(ModuleCallbacks::held(), 0u);
}

TEST_F(ModuleCallbacksTest, AReplyAfterTheModulesEndReachesNobody) {
    LoopbackServer server;
    testsupport::ServiceLoop loop(&server);
    server.route("GET", "/gd/api/logStat", LoopbackServer::json(R"({"ok":1})"));
    apis::QXGameDataAPI::reset();
    apis::QXGameDataAPI::setServiceRoot(server.url("/gd/"));
    apis::QXGameDataAPI::useWebService();
    apis::QXGameDataAPI::init("g", "d", "desktop");
    Value standIn = ModuleCallbacks::hold(moduleFunction());
    auto callback = [standIn](const Value& reply) { standIn.call({reply}); };
    apis::QXGameDataAPI::logStat(8, "", callback);
    // This first round trip shows that replies do reach the function, which gives the unchanged
    // count at the end its meaning.
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(calls, std::vector<std::string>{R"({"ok":1})"});

    auto late = LoopbackServer::json(R"({"ok":2})");
    late.lateByMs = 1000;
    server.route("GET", "/gd/api/logStat", late);
    apis::QXGameDataAPI::logStat(8, "", callback);
    // Waits only until the second request has reached the server, so that dropAll falls between
    // the request and its late reply.
    ASSERT_TRUE(loop.runUntil([&] { return server.count() == 2; }));
    ModuleCallbacks::dropAll();
    loop.advanceMs(1000);
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(calls.size(), 1u);
    apis::QXGameDataAPI::reset();
}
