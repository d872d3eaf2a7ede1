#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/GameApiEventHandler.h"
#include "qxgamewrapper/GameWrapper.h"
#include "qxgamewrapper/HostFixture.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/ServiceFakes.h"

// The host services wired to a real module bridge, with every service they
// reach replaced by a recording fake, all writing one journal; a manual
// clock; the controller's listener (bound to the bridge's signaller), the
// developer log and the messages to the module recorded in the same
// journal.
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
    // The host document, whose switches the services read.
    std::unique_ptr<qxgamewrapper::QXGameWrapper> hostDocument = std::make_unique<qxgamewrapper::QXGameWrapper>();
    std::unique_ptr<qxgamewrapper::HostServices> services;
    std::unique_ptr<qxgamewrapper::GameWrapper> bridge;
    qxgamewrapper::WrapperAPI* api = nullptr;
    std::pair<double, double> moduleOrigin{0, 0};
    int boxesMade = 0;

    void SetUp() override {
        HostFixture::SetUp();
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

        context = qxgamewrapper::AppContext::googlePlayContext();
        context->urlHandler = urlHandler;
        services = std::make_unique<qxgamewrapper::HostServices>(
            clock, [this](const std::string& category, const std::string& base) {
                journal.push_back("controller.showMoreGames(" + category + "," + base + ")");
            });
        bridge = std::make_unique<qxgamewrapper::GameWrapper>(nullptr, SDL_Rect{0, 0, 600, 1024}, context, nullptr,
                                                              services->forBridge());
        services->attach(*bridge);
        bridge->log = [this](const std::string& text, int level) {
            journal.push_back("log(" + text + (level ? "," + std::to_string(level) : "") + ")");
        };
        bridge->signaller().bind([this](const std::string& command) { journal.push_back("controller(" + command + ")"); });
        // The module's side of the bridge as the journal sees it.
        services->commands().attach(qxgamewrapper::GameApiEventHandler::Bridge{
            [this](const std::string& message) { journal.push_back("module(" + message + ")"); },
            [this] { return moduleOrigin; }, bridge->log});

        api = &services->api();
        api->gameServicesAPI = gameServices;
        qxgamewrapper::QXGameWrapper::interstitialAdManager = interstitials;
        qxgamewrapper::QXGameWrapper::rewardAdManager = rewards;
        api->inGameAdFactory = [this](platform::runtime::Stage*, std::shared_ptr<qxgamewrapper::AppContext> ctx,
                                      const std::string& gameId) {
            journal.push_back("new box(" + (ctx ? ctx->getPlatformName() : "none") + "," + gameId + ")");
            return std::make_shared<fakes::AdBox>(journal, ++boxesMade);
        };
        debugLines.clear();  // the context's and the bridge's own lines
    }

    void TearDown() override {
        bridge.reset();
        services.reset();
        hostDocument.reset();
        qxgamewrapper::QXGameWrapper::interstitialAdManager.reset();
        qxgamewrapper::QXGameWrapper::rewardAdManager.reset();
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

    // The command callback as the handshake hands it to a module.
    Value moduleCallback() {
        return Value(platform::runtime::ValueFunction([this](const Args& a) {
            const Value& args = a.size() > 2 ? a[2] : Value::null();
            bridge->onGameApiEvent(a.at(0).toText(), a.size() > 1 ? a[1].toText() : "",
                                   args.asArray() ? *args.asArray() : Args{});
            return Value();
        }));
    }

    // A command as a module sends it: through the bridge's callback.
    void command(const std::string& name, const Args& args = {}, const std::string& gameId = "game-1") {
        bridge->onGameApiEvent(name, gameId, args);
    }

    // A context change as the bridge makes one; with no module loaded the
    // bridge says so after the change.
    void useContext(std::shared_ptr<qxgamewrapper::AppContext> ctx) {
        context = std::move(ctx);
        EXPECT_THROW(bridge->sendPlatformToGame(context), std::exception);
    }
    void useDesktop() { useContext(qxgamewrapper::AppContext::desktopContext()); }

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
