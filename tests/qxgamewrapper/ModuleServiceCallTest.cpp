// The host services as a module reaches them: through its game API
// library's calls by name, with the host's command callback handed over.

#include "qxgameapi/CoinsAPI.h"
#include "qxgameapi/GamedataAPI.h"
#include "qxgameapi/QXGameAPI.h"
#include "qxgamewrapper/HostServicesFixture.h"

using qxgameapi::QXGameAPI;

namespace {

class ModuleServiceCallTest : public HostServicesFixture {
protected:
    void SetUp() override {
        HostServicesFixture::SetUp();
        // The module's API keeps its state in statics that outlive a test, so it is reset here
        // before use and again in TearDown(). The base set-up has to come first because it
        // provides the bridge whose wrapperAPI is handed over.
        QXGameAPI::resetLoadedState();
        QXGameAPI::create(nullptr, "module-1");
        QXGameAPI::wrapperAPI = bridge->services().wrapperAPI;
        QXGameAPI::containerReady(moduleCallback());
        // Cleared last, so that the lines written while connecting do not count in a test.
        journal.clear();
    }
    void TearDown() override {
        QXGameAPI::resetLoadedState();
        HostServicesFixture::TearDown();
    }
};

TEST_F(ModuleServiceCallTest, TheBridgesOperationsAnswerByNameAndTheCommandCallbackDoesNot) {
    // No module has shaken hands here: nothing to tell, nothing to shut down.
    for (const char* name : {"shutdownGame", "notifyGame", "onGameApiEvent"})
        EXPECT_TRUE(QXGameAPI::apiCall(name, {"qxwGamePausing"}).isNull()) << name;
    EXPECT_TRUE(journal.empty()) << "a name the host does not offer yields null without a log line";
    // With no module to send it to, the platform's sending fails as a service call.
    EXPECT_TRUE(QXGameAPI::apiCall("sendPlatformToGame", {}).isNull());
    // A service that throws gives the module null, plus one log line with the call's name, the
    // message and the error id. An unknown name, as above, gives null and no line, so the log
    // tells the two apart.
    EXPECT_EQ(entries("log(API log:failed api call of:sendPlatformToGame"),
              (std::vector<std::string>{"log(API log:failed api call of:sendPlatformToGame message:apiProxy is null "
                                        "error id:0)"}));
}

TEST_F(ModuleServiceCallTest, ResultsAndFallBacksAsTheModuleReadsThem) {
    EXPECT_EQ(QXGameAPI::getGameServicesName(), std::optional<std::string>("Game Service Manager"));
    EXPECT_TRUE(QXGameAPI::usingGameServices());
    // A missing variable reads as no value, not as an empty text.
    EXPECT_EQ(QXGameAPI::getConfigVariable("noSuchVariable"), std::nullopt);
    EXPECT_TRUE(QXGameAPI::isPackageInstalled("empty"));
    EXPECT_EQ(QXGameAPI::coins->username(), std::optional<std::string>("Guest"));
}

TEST_F(ModuleServiceCallTest, ServiceThatThrowsIsReportedOnceAsAFailedCall) {
    // Takes away the set-up of the game data service, so that the next call to it throws.
    apis::QXGameDataAPI::reset();
    QXGameAPI::gamedata->subscribe("ada@example.com");
    EXPECT_EQ(entries("log(API log:failed api call of:gamedataSubscribeEmail"),
              (std::vector<std::string>{"log(API log:failed api call of:gamedataSubscribeEmail message:GameData API "
                                        "not initialized error id:0)"}));
    // The failure report itself reaches the host as a qxLog command, and nothing may follow it in
    // the journal.
    EXPECT_EQ(journal.back(), "controller(qxLog)");
}

TEST_F(ModuleServiceCallTest, PauseRequestIsAnsweredToTheSameModule) {
    std::vector<std::string> events;
    QXGameAPI::gameReady();
    QXGameAPI::addEventListener("qxwGamePausing", [&](platform::runtime::Event& e) { events.push_back(e.type()); });
    // Closes the circle inside the test: what the host sends to its module goes straight into the
    // module's own message entry. The other two callbacks are null because this exchange does not
    // need them.
    services->commands().attach(qxgamewrapper::GameApiEventHandler::Bridge{
        [](const std::string& message) { QXGameAPI::onContainerMessage(message, {0}); }, nullptr, nullptr});
    QXGameAPI::requestPause();
    // Checked without running a frame, so the answer has to arrive before requestPause() returns.
    EXPECT_EQ(events, (std::vector<std::string>{"qxwGamePausing"}));
}

}  // namespace
