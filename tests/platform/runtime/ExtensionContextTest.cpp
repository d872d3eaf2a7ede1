/*
 * Exercises extension contexts through the factory registry and through contexts built directly.
 * In the registry tests an id selects a factory, and the factory decides by type whether to hand
 * back a context or an empty pointer. The fixture installs a main loop and one scripted factory
 * before each test and takes both away afterwards, because both are reached through static calls
 * and would otherwise carry over. Status reports take a second path: they are queued on the loop
 * and reach listeners when it runs its pending work.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/ExtensionContext.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"

using namespace platform::runtime;

namespace {

// The clock is declared before the loop because the loop is constructed from it; members are
// destroyed in reverse, so the loop goes first.
struct ExtensionFixture : ::testing::Test {
    ManualClock clock;
    MainLoop loop{clock};
    std::vector<std::string> calls;
    void SetUp() override {
        // Contexts are never handed a loop, so the current one has to be in place before a test
        // sends a status.
        MainLoop::setCurrent(&loop);
        ExtensionContext::unregisterAll();
        // A scripted device-identity side that only offers its own context type.
        ExtensionContext::registerFactory("com.ovk.oudi", [this](const std::string& id, const std::string& type) {
            if (type != "OUDIExtension") return std::shared_ptr<ExtensionContext>();
            auto c = std::make_shared<ExtensionContext>(id, type);
            // The function captures the fixture, so calls on different contexts all append to the
            // same list. Only the argument count is recorded: two arguments give "getOUDI/2".
            c->setFunction("getOUDI", [this](const std::vector<Value>& args) {
                calls.push_back("getOUDI/" + std::to_string(args.size()));
                return Value("x1234567-89abcdef");
            });
            return c;
        });
    }
    void TearDown() override {
        ExtensionContext::unregisterAll();
        MainLoop::setCurrent(nullptr);
    }
};

}  // namespace

TEST_F(ExtensionFixture, RegisteredIdGivesAContextThatAnswersCalls) {
    auto c = ExtensionContext::create("com.ovk.oudi", "OUDIExtension");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->id(), "com.ovk.oudi");
    EXPECT_EQ(c->type(), "OUDIExtension");
    EXPECT_EQ(c->call("getOUDI", {Value(1), Value("a")}).toText(), "x1234567-89abcdef");
    EXPECT_EQ(calls, (std::vector<std::string>{"getOUDI/2"}));
    // The first context is still held by c, so the second cannot reuse its address and the
    // pointers can only match if the same object was returned.
    EXPECT_NE(ExtensionContext::create("com.ovk.oudi", "OUDIExtension"), c);  // a new context each time
}

TEST_F(ExtensionFixture, UnknownIdsAndDeclinedTypesGiveNoContext) {
    EXPECT_EQ(ExtensionContext::create("com.brellan.wrappertools", "WrapperTools"), nullptr);
    // Here the id is known, but the factory returns an empty pointer for this type, which comes
    // out of create as null just as an unknown id does.
    EXPECT_EQ(ExtensionContext::create("com.ovk.oudi", "Other"), nullptr);
    ExtensionContext::unregisterFactory("com.ovk.oudi");
    EXPECT_EQ(ExtensionContext::create("com.ovk.oudi", "OUDIExtension"), nullptr);
}

TEST_F(ExtensionFixture, AFactoryThatThrowsGivesNoContextAndSaysWhy) {
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit the factory signature.
    ExtensionContext::registerFactory("com.ovk.HyprMX", [](const std::string&, const std::string&) -> std::shared_ptr<ExtensionContext> {
        throw std::runtime_error("sdk missing");
    });
    // The capture has to exist before create runs, since the trace is the only place where the
    // reason for the null result shows up.
    Trace::Capture capture;
    EXPECT_EQ(ExtensionContext::create("com.ovk.HyprMX"), nullptr);
    EXPECT_EQ(capture.count("com.ovk.HyprMX"), 1u);
    EXPECT_EQ(capture.count("sdk missing"), 1u);
}

TEST_F(ExtensionFixture, CallingAMissingFunctionThrowsNamingIt) {
    auto c = ExtensionContext::create("com.ovk.oudi", "OUDIExtension");
    try {
        c->call("getAdvertisingId");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("getAdvertisingId"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("com.ovk.oudi"), std::string::npos);
    }
    // Setting a null function removes the name. An empty std::function that was kept and called
    // would throw std::bad_function_call, which is not a runtime_error, so the last check tells
    // the two apart.
    c->setFunction("getOUDI", nullptr);
    EXPECT_FALSE(c->hasFunction("getOUDI"));
    EXPECT_THROW(c->call("getOUDI"), std::runtime_error);
}

TEST_F(ExtensionFixture, StatusReportsArriveFromTheLoopInOrder) {
    auto c = std::make_shared<ExtensionContext>("com.ovk.airconnector", "");
    std::vector<std::string> seen;
    c->addEventListener("status", EventListener([&](Event& e) {
        seen.push_back(e.data.get("code").toText() + "/" + e.data.get("level").toText());
    }));
    c->sendStatus("offersAvailable", "firstNeutral");
    c->sendStatus("videoSuccess", "25");
    EXPECT_TRUE(seen.empty());  // between frames, not inside the native call
    loop.runPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"offersAvailable/firstNeutral", "videoSuccess/25"}));
}

TEST_F(ExtensionFixture, AReportForAContextThatIsGoneIsDropped) {
    auto c = std::make_shared<ExtensionContext>("com.ovk.airconnector", "");
    int heard = 0;
    c->addEventListener("status", EventListener([&](Event&) { ++heard; }));
    c->sendStatus("error", "");
    // This drops the only shared owner while a report is still queued. A queue that kept the
    // context alive would deliver it and make heard 1.
    c.reset();
    loop.runPending();
    EXPECT_EQ(heard, 0);
}
