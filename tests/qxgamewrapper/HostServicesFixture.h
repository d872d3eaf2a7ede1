#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/GameApiEventHandler.h"
#include "qxgamewrapper/HostFixture.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/ServiceFakes.h"

// The host services and the command dispatch with every service they reach
// replaced by a recording fake, all writing one journal; a manual clock;
// the controller's listener, the developer log and the messages to the
// module recorded in the same journal.
class HostServicesFixture : public HostFixture {
protected:
    using Value = platform::runtime::Value;
    using Args = std::vector<Value>;

    fakes::Journal journal;
    platform::runtime::ManualClock clock;
    std::shared_ptr<qxgamewrapper::AppContext> context;
    std::shared_ptr<fakes::GameServices> gameServices;
    std::shared_ptr<fakes::Interstitials> interstitials;
    std::shared_ptr<fakes::Rewards> rewards;
    std::shared_ptr<fakes::Coins> coins;
    std::shared_ptr<fakes::URLHandler> urlHandler;
    std::shared_ptr<qxgamewrapper::WrapperAPI> api;
    std::unique_ptr<qxgamewrapper::GameApiEventHandler> handler;
    std::pair<double, double> moduleOrigin{0, 0};
    int boxesMade = 0;

    void SetUp() override {
        HostFixture::SetUp();
        context = qxgamewrapper::AppContext::googlePlayContext();
        gameServices = std::make_shared<fakes::GameServices>(journal);
        interstitials = std::make_shared<fakes::Interstitials>(journal);
        rewards = std::make_shared<fakes::Rewards>(journal);
        coins = std::make_shared<fakes::Coins>(journal);
        urlHandler = std::make_shared<fakes::URLHandler>(journal);
        install<qxgamewrapper::overlays::OverlayManager>(std::make_shared<fakes::Overlays>(journal));
        install<qxgamewrapper::retention::RetentionManager>(std::make_shared<fakes::Retention>(journal));
        install<qxgamewrapper::quicklaunch::QuickLaunchManager>(std::make_shared<fakes::QuickLaunch>(journal));
        install<qxgamewrapper::sharing::SharingManager>(std::make_shared<fakes::Sharing>(journal));
        install<qxgamewrapper::tracking::TrackingManager>(std::make_shared<fakes::Tracking>(journal));
        install<apis::QXCoinsAPI>(coins);
        apis::QXGameDataAPI::init("game-1", "device-1", "googleplay");

        qxgamewrapper::WrapperAPI::Bridge bridge;
        bridge.clock = &clock;
        bridge.context = [this] { return context; };
        bridge.urlHandler = urlHandler;
        bridge.showMoreGames = [this](const std::string& category, const std::string& base) {
            journal.push_back("controller.showMoreGames(" + category + "," + base + ")");
        };
        bridge.log = [this](const std::string& text, int level) {
            journal.push_back("log(" + text + (level ? "," + std::to_string(level) : "") + ")");
        };
        api = std::make_shared<qxgamewrapper::WrapperAPI>(bridge);
        api->gameServicesAPI = gameServices;
        api->interstitialAdManager = interstitials;
        api->rewardAdManager = rewards;
        api->inGameAdFactory = [this](platform::runtime::Stage*, std::shared_ptr<qxgamewrapper::AppContext> ctx,
                                      const std::string& gameId) {
            journal.push_back("new box(" + (ctx ? ctx->getPlatformName() : "none") + "," + gameId + ")");
            return std::make_shared<fakes::AdBox>(journal, ++boxesMade);
        };

        qxgamewrapper::GameApiEventHandler::Bridge commands;
        commands.notifyGame = [this](const std::string& message) { journal.push_back("module(" + message + ")"); };
        commands.moduleOrigin = [this] { return moduleOrigin; };
        commands.signal = [this](const std::string& command) { journal.push_back("controller(" + command + ")"); };
        commands.log = bridge.log;
        handler = std::make_unique<qxgamewrapper::GameApiEventHandler>(*api, commands);
        debugLines.clear();  // the context's own lines
    }

    void TearDown() override {
        for (auto& clear : clearSlots_) clear();
        HostFixture::TearDown();
    }

    template <class Service>
    void install(std::shared_ptr<Service> fake) {
        qxgamewrapper::ServiceInstance<Service>::set(std::move(fake));
        clearSlots_.push_back([] { qxgamewrapper::ServiceInstance<Service>::set(nullptr); });
    }

    // A service call by name, as a module's API makes it.
    Value call(const std::string& name, const Args& args = {}) { return api->call(name, args); }

    void command(const std::string& name, const Args& args = {}, const std::string& gameId = "game-1") {
        handler->onGameApiEvent(name, gameId, args);
    }

    void useDesktop() { context = qxgamewrapper::AppContext::desktopContext(); }

    // What passed to the services, the module and the controller: the
    // journal without the developer log.
    std::vector<std::string> reached() const {
        std::vector<std::string> out;
        for (const auto& e : journal)
            if (e.rfind("log(", 0) != 0) out.push_back(e);
        return out;
    }

    // The journal entries that begin with `prefix`, in order.
    std::vector<std::string> entries(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : journal)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

private:
    std::vector<std::function<void()>> clearSlots_;
};
