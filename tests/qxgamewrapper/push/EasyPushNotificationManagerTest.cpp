// The push client's start with the ids from the settings, and the links of
// notifications the player opens.
#include "qxgamewrapper/push/EasyPushNotificationManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qxgamewrapper/HostFixture.h"
#include "qxgamewrapper/push/IPushClient.h"
#include "qxgamewrapper/urlHandlers/IURLHandler.h"
#include "qxgamewrapper/urlHandlers/StandardURLHandler.h"
#include "support/CaseName.h"

namespace qxgamewrapper::push {
namespace {

using platform::runtime::Value;
using platform::runtime::ValueObject;

// A push client under the test's control. It notes each start and keeps the callbacks it was
// given, so a test can play the push service by calling them. They are filled only by start, so a
// test must have an active manager before it fires an event.
class ScriptedPush : public IPushClient {
public:
    bool supported = true;
    std::vector<std::string> starts;
    Events events;
    bool isSupported() override { return supported; }
    void start(const std::string& id, const std::string& sender, bool third, Events e) override {
        // Joins all arguments into one string, so a single comparison covers the ids, their order
        // and the flag.
        starts.push_back(id + " " + sender + (third ? " true" : " false"));
        events = std::move(e);
    }
};

class RecordingHandler : public urlHandlers::IURLHandler {
public:
    std::vector<std::string> handled;
    void handleURL(const urlHandlers::SimpleURL& url) override {
        handled.push_back(url.protocol().value_or("(none)") + " | " + url.rest());
    }
};

// Pairs are separated by semicolons, and name and value by a comma. Both ids are needed for a
// start.
const char* const kPush = "appId,5b2e91c4-7fa3-4d06-9e18-c3a07d64b2f9;sender,305718264950";

class PushTest : public HostFixture {
protected:
    // Shared by all managers a test creates, so starts adds up over several calls of start().
    std::shared_ptr<ScriptedPush> client = std::make_shared<ScriptedPush>();
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::unique_ptr<EasyPushNotificationManager> manager;

    // Call this before start(), which builds the manager that reads the ids. The text goes into
    // the XML unescaped, so it must not contain markup.
    void settings(const std::string& psh) {
        ASSERT_TRUE(ALSettings::loadXML("<application><id>tests.host</id><description><text lang=\"psh\">" + psh +
                                        "</text></description></application>"));
    }
    // Builds a manager on the current settings, replacing an earlier one. With false the factory
    // returns null, as on a platform without a push client. The flag is captured by value because
    // the factory may be called after this function has returned.
    void start(bool withClient = true) {
        EasyPushNotificationManager::Host host;
        host.createClient = [this, withClient] { return withClient ? client : nullptr; };
        host.urlHandler = [this] { return handler; };
        manager = std::make_unique<EasyPushNotificationManager>(host);
    }
    // A null argument leaves the "custom" key out entirely, which is a different case from an
    // empty object under that key.
    static Value notification(const Value& custom) {
        ValueObject n;
        n["title"] = Value("New level");
        if (!custom.isNull()) n["custom"] = custom;
        return Value(n);
    }
    static Value withLink(const std::string& link) {
        ValueObject custom;
        custom["link"] = Value(link);
        return notification(Value(custom));
    }
    // Looks for a part of a line, so a test can also prove that a fragment of an id appears
    // nowhere in the log.
    bool logged(const std::string& text) const {
        return std::any_of(debugLines.begin(), debugLines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_F(PushTest, StartsOnceWithTheIdsOfTheSettingsNeverLogged) {
    settings(kPush);
    start();
    EXPECT_TRUE(manager->active());
    // Comparing the whole list also proves that there was one start and no second.
    EXPECT_EQ(client->starts,
              (std::vector<std::string>{"5b2e91c4-7fa3-4d06-9e18-c3a07d64b2f9 305718264950 true"}));
    client->events.registered("tok-ABCDEF0123456789");
    client->events.registrationFailed("503", "service unavailable");
    EXPECT_TRUE(logged("token was registered"));
    EXPECT_TRUE(logged("reg failed: 503=service unavailable"));
    // Checked after both events, so the token's own log line is covered too. Only the beginnings
    // are searched for, so a shortened id in the log would fail as well.
    for (const char* secret : {"5b2e91c4", "305718264950", "tok-ABCDEF"}) EXPECT_FALSE(logged(secret)) << secret;
}

// Takes the reasons in turn: no client, a client that reports no support, and settings without a
// sender. Support is switched back on before the last step, so that the missing id alone keeps the
// manager inactive.
TEST_F(PushTest, WithoutSupportOrIdsItStaysInactive) {
    settings(kPush);
    start(false);
    EXPECT_FALSE(manager->active());
    EXPECT_TRUE(logged("Push is not supported or is turned off..."));
    client->supported = false;
    start();
    EXPECT_FALSE(manager->active());
    client->supported = true;
    settings("appId,5b2e91c4-7fa3-4d06-9e18-c3a07d64b2f9");
    start();
    EXPECT_FALSE(manager->active()) << "no sender";
    // The client is the same throughout, so this covers the second and third attempts together.
    EXPECT_TRUE(client->starts.empty());
}

struct LinkCase {
    const char* name;
    const char* link;
    const char* handled;  // null: refused
};
class PayloadLink : public PushTest, public ::testing::WithParamInterface<LinkCase> {};

// A payload comes from outside: only a web link reaches the URL handler.
TEST_P(PayloadLink, OnlyWebLinksReachTheURLHandler) {
    settings(kPush);
    start();
    // The same link is sent through both events that open links. An accepted link must therefore
    // be recorded twice and a refused one not at all.
    client->events.resumed(withLink(GetParam().link));
    client->events.alertDismissed(withLink(GetParam().link));
    if (GetParam().handled)
        EXPECT_EQ(handler->handled, (std::vector<std::string>{GetParam().handled, GetParam().handled}));
    else
        EXPECT_TRUE(handler->handled.empty());
}

// The scheme is compared without regard to case but handed on as written, so "HTTP" stays in
// capitals. Several refused rows also contain "://", which shows that the scheme itself decides
// and not the shape of the text.
INSTANTIATE_TEST_SUITE_P(
    Links, PayloadLink,
    ::testing::Values(LinkCase{"Https", "https://games.tallowick.com/new", "https | games.tallowick.com/new"},
                      LinkCase{"HttpUpperCase", "HTTP://games.tallowick.com", "HTTP | games.tallowick.com"},
                      LinkCase{"StoreScheme", "market://details?id=air.x", nullptr},
                      LinkCase{"Javascript", "javascript://alert(1)", nullptr},
                      LinkCase{"File", "file:///etc/passwd", nullptr},
                      LinkCase{"Mail", "mailto:someone@example.com", nullptr},
                      LinkCase{"NoScheme", "games.tallowick.com", nullptr},
                      LinkCase{"Empty", "", nullptr}),
    [](const auto& info) { return caseName(info.param.name); });

TEST_F(PushTest, AForegroundNotificationOrOneWithoutALinkOpensNothing) {
    settings(kPush);
    start();
    // A perfectly good link, so only the kind of event can be the reason that nothing opens.
    client->events.foreground(withLink("https://games.tallowick.com"));
    // Three payloads without a usable link follow: no custom data, an empty object, and a link
    // that is a number instead of a string. Each must be passed over without an error.
    client->events.resumed(notification(Value()));
    client->events.resumed(notification(Value(ValueObject{})));
    ValueObject numberLink;
    numberLink["link"] = Value(7);
    client->events.alertDismissed(notification(Value(numberLink)));
    EXPECT_TRUE(handler->handled.empty());
}

// Through the store context's standard handler a link is reported and
// opened on the desktop, behind its allow-list.
TEST_F(PushTest, TheStandardHandlerReportsAndOpensTheLink) {
    settings(kPush);
    // Sets up the store context before the event arrives, since the standard handler reports and
    // opens links through it.
    apis::QXGameDataAPI::init("tests.host", "device", "googleplay");
    EasyPushNotificationManager::Host host;
    host.createClient = [this] { return client; };
    host.urlHandler = [] { return std::make_shared<urlHandlers::StandardURLHandler>(); };
    manager = std::make_unique<EasyPushNotificationManager>(host);
    client->events.resumed(withLink("https://games.tallowick.com/new"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://games.tallowick.com/new"}));
    // The reported text is the link without its scheme, while the desktop gets the full address.
    EXPECT_EQ(stats, (std::vector<std::pair<int, std::string>>{{6, "games.tallowick.com/new"}}));
}

}  // namespace
}  // namespace qxgamewrapper::push
