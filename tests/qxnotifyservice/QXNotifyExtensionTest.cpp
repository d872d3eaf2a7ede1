// The poll-notification extension side: one shared context, and a channel
// of ASCII letters, digits and "_" or nothing sent.
#include "qxnotifyservice/QXNotifyExtension.h"

#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "support/services/ScriptedExtension.h"
#include "support/services/ServiceFixture.h"

using platform::runtime::Value;
using qxnotifyservice::QXNotifyExtension;
using testsupport::ScriptedExtension;

namespace {

// `name` becomes the case's suffix in the test name, and `sent` tells whether the channel is
// passed on or the call throws.
struct ChannelCase {
    const char* name;
    const char* channel;
    bool sent;
};

// The shared context forgotten around each test.
class PollExtension : public testsupport::ServiceFixture {
protected:
    void SetUp() override {
        testsupport::ServiceFixture::SetUp();
        // Without this a context left by an earlier test could be reused, and a new
        // ScriptedExtension would see none created.
        QXNotifyExtension::reset();
    }
    void TearDown() override {
        // Comes before the base TearDown, the reverse of SetUp, so the context goes while the base
        // fixture is still up.
        QXNotifyExtension::reset();
        testsupport::ServiceFixture::TearDown();
    }
};
class PollChannel : public PollExtension, public ::testing::WithParamInterface<ChannelCase> {};

}  // namespace

TEST_P(PollChannel, OnlyAPlainChannelIsSent) {
    ScriptedExtension ext(QXNotifyExtension::kExtensionId, QXNotifyExtension::kContextType);
    ext.answer("initExtension", Value()).answer("checkPollService", Value());
    QXNotifyExtension poll;
    if (GetParam().sent) {
        poll.checkPollService(GetParam().channel, "googleplay");
        ASSERT_EQ(ext.count("checkPollService"), 1u);
        // The last call is the one to look at, since initExtension is recorded ahead of it.
        EXPECT_EQ(ext.calls().back().args, (std::vector<Value>{Value(GetParam().channel), Value("googleplay")}));
    } else {
        try {
            poll.checkPollService(GetParam().channel, "googleplay");
            // ADD_FAILURE records the failure without throwing, so the count below is still
            // checked.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Channel must be alphanumeric, no spaces, periods, symbols, etc.");
        }
        EXPECT_EQ(ext.count("checkPollService"), 0u);
    }
}

// The two bytes after `caf` are one accented letter in UTF-8 and both lie outside ASCII, so the
// channel is refused although it is all letters. The empty channel is sent: it holds no character
// to refuse.
INSTANTIATE_TEST_SUITE_P(Table, PollChannel,
                         ::testing::Values(ChannelCase{"Letters", "notifyTovrels", true},
                                           ChannelCase{"DigitsAndUnderscore", "hidden_object_2", true},
                                           ChannelCase{"Blank", "hidden object", false},
                                           ChannelCase{"FullStop", "tovrels.news", false},
                                           ChannelCase{"Hyphen", "tovrels-news", false},
                                           ChannelCase{"NonAscii", "caf\xc3\xa9", false},
                                           ChannelCase{"Empty", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollExtension, OneContextIsMadeAndInitialisedForEveryStart) {
    ScriptedExtension ext(QXNotifyExtension::kExtensionId, QXNotifyExtension::kContextType);
    ext.answer("initExtension", Value()).answer("checkPollService", Value());
    // Two separate objects, each gone after its call, yet created() stays 1 and initExtension
    // comes once: the context outlives the object that made it.
    QXNotifyExtension().checkPollService("alpha", "amazon");
    QXNotifyExtension().checkPollService("beta", "");
    EXPECT_EQ(ext.created(), 1);
    EXPECT_EQ(ext.callNames(), (std::vector<std::string>{"initExtension", "checkPollService", "checkPollService"}));
}

TEST_F(PollExtension, AHostWithoutAContextSendsNone) {
    ScriptedExtension ext(QXNotifyExtension::kExtensionId, QXNotifyExtension::kContextType);
    ext.answer("initExtension", Value()).answer("checkPollService", Value());
    QXNotifyExtension().checkPollService("alpha", std::nullopt);
    QXNotifyExtension().checkPollService("beta", "");
    ASSERT_EQ(ext.count("checkPollService"), 2u);
    // Index 0 is initExtension. A missing host goes out as a null Value and an empty one as an
    // empty text, so the two stay apart.
    EXPECT_EQ(ext.calls()[1].args, (std::vector<Value>{Value("alpha"), Value()}));
    EXPECT_EQ(ext.calls()[2].args, (std::vector<Value>{Value("beta"), Value("")}));
}

TEST_F(PollExtension, WithoutTheExtensionAStartFailsWithItsOwnError) {
    ScriptedExtension ext(QXNotifyExtension::kExtensionId, QXNotifyExtension::kContextType);
    ext.absent();
    // Making the object and calling it are one expression, so the error may come from either step.
    EXPECT_THROW(QXNotifyExtension().checkPollService("alpha", "amazon"), std::runtime_error);
    EXPECT_TRUE(ext.calls().empty());
}
