/*
 * Brings the host up in two steps and wires its parts together. Being on the stage leads to
 * init(), which loads the settings, sets up debug output and calls immediateStartup(); a one-shot
 * timer then runs delayedStartup(), which builds the app controller and starts it last. Settings
 * must be loaded before anything else asks for them, and ctx and appController must be set before
 * the steps that dereference them. Optional steps mostly run through guarded(), which turns an
 * exception into a debug line. Callbacks given to other objects hold a weak copy of alive_ and do
 * nothing once the wrapper is gone.
 */
#include "qxgamewrapper/QXGameWrapper.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "apis/QXGameDataAPI.h"
#include "brellan/wrappertools/WrapperTools.h"
#include "ovk/net/DeviceSharedObject.h"
#include "ovk/oudi/OUDI.h"
#include "platform/runtime/AppDescriptor.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/TextField.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/DeviceStoreStartup.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/HostFont.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/MultiAppController.h"
#include "qxgamewrapper/SingleAppController.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/adservices/AdNetworkRoster.h"
#include "qxgamewrapper/adservices/sdk/HualeSdk.h"
#include "qxgamewrapper/adservices/IInterstitialAdManager.h"
#include "qxgamewrapper/adservices/IRewardAdManager.h"
#include "qxgamewrapper/adservices/NullInterstitialAdManager.h"
#include "qxgamewrapper/adservices/NullRewardAdManager.h"
#include "qxgamewrapper/gameservices/GameServiceHost.h"
#include "qxgamewrapper/gameservices/GameServicesManager.h"
#include "qxgamewrapper/gameservices/LootsieService.h"
#include "qxgamewrapper/overlays/OverlayManager.h"

namespace qxgamewrapper {

using namespace platform::runtime;

// The destructor resets only this pointer. The other statics keep their last value after the
// wrapper is destroyed, so a later wrapper starts with them until its own start-up overwrites
// them.
QXGameWrapper* QXGameWrapper::instance = nullptr;
std::shared_ptr<AppContext> QXGameWrapper::ctx;
std::shared_ptr<AppController> QXGameWrapper::appController;
std::shared_ptr<adservices::IInterstitialAdManager> QXGameWrapper::interstitialAdManager;
std::shared_ptr<adservices::IRewardAdManager> QXGameWrapper::rewardAdManager;
std::string QXGameWrapper::ORIENTATION = "unknown";
SDL_Rect QXGameWrapper::originalScreenRect{0, 0, 0, 0};
std::string QXGameWrapper::renderMode = "cpu";

namespace {

// An absent setting reads as an empty string, so comparing it with a store word simply fails.
std::string rawContext() { return ALSettings::getSetting("ctx").value_or(""); }

// Both conditions are needed: "ovk" has to be present and the context word has to be exactly
// "googleplay". Overlays and poll services are skipped in that case.
bool partnerOnGooglePlay() { return ALSettings::isPresent("ovk") && rawContext() == "googleplay"; }

// The flag tells whether the file could be opened, and is taken before the text is read. When
// opening fails the result is an empty string, so callers look at the flag and not at the text.
std::string readFile(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    *ok = bool(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

QXGameWrapper::QXGameWrapper(HostComponents components) : components_(std::move(components)) {
    // Set before init() can run, so that code called during start-up already finds the wrapper
    // through the static.
    instance = this;
    setName("QXGameWrapper");
    // A wrapper that already has a stage starts inside the constructor. Otherwise it waits for the
    // added-to-stage event, and the listener is kept in a member so that triggerInit() can remove
    // the same one.
    if (stage()) {
        init();
        return;
    }
    addedListener_ = EventListener([this](Event&) { triggerInit(); });
    addEventListener(events::kAddedToStage, addedListener_);
}

// Guarded callbacks test whether their weak copy of alive_ has expired, which happens when that
// member is destroyed. It is declared last in the class, so it goes before the other members; keep
// it there when adding fields.
QXGameWrapper::~QXGameWrapper() {
    *alive_ = false;
    if (delayTimer_) delayTimer_->stop();
    // A newer wrapper may have taken over the static. In that case the older one leaves both the
    // pointer and the debug writer alone, because they may belong to the newer one.
    if (instance == this) {
        if (initDone_) HostDebug::setWriter(nullptr);
        instance = nullptr;
    }
}

void QXGameWrapper::triggerInit() {
    removeEventListener(events::kAddedToStage, addedListener_);
    init();
}

// --- start-up ---

void QXGameWrapper::init() {
    // Makes start-up a one-time step. The flag is set before the work begins, so a second call,
    // even one made from within start-up, returns at once.
    if (initDone_) return;
    initDone_ = true;
    const std::string descriptor = FileStorage::applicationDirectory() + "/app.xml";
    // Read once per run: the application has it from its start.
    const Application* app = Application::instance();
    const AppDescriptor* known = app ? app->descriptor() : nullptr;
    // The application's text is reused only if it came from this very path; with no application,
    // no descriptor or another source, the file is read here.
    bool read = known && known->source() == descriptor;
    std::error_code ec;
    const bool folder = !read && std::filesystem::is_directory(descriptor, ec);
    const std::string xml = read ? known->xml() : readFile(descriptor, &read);
    // The folder test comes before the read flag because on some systems a folder can be opened
    // like a file, which would make it look like an empty descriptor. After either error the
    // settings are not loaded, but start-up goes on and settingsError_ holds the reason.
    if (folder)
        settingsError_ = "cannot read the application descriptor " + descriptor + ": it is a folder, not a file";
    else if (!read) settingsError_ = "cannot read the application descriptor " + descriptor;
    else ALSettings::loadXML(xml, descriptor, &settingsError_);

    // "true" turns on both flags, "logcat" only the device log, and other values or none leave
    // both off. This has to follow the loading of the settings and precede the first textDebug()
    // call, which would otherwise be dropped.
    const auto dbg = ALSettings::getSetting("dbg");
    showDebug_ = dbg == std::optional<std::string>("true");
    showDebugLogcat_ = showDebug_ || dbg == std::optional<std::string>("logcat");
    std::weak_ptr<bool> alive = alive_;
    // The writer is held outside this object, so it checks alive before touching it.
    HostDebug::setWriter([this, alive](const std::string& line) {
        if (!alive.expired()) textDebug(line);
    });

    Stage* s = stage();
    const int w = s ? s->stageWidth() : 0, h = s ? s->stageHeight() : 0;
    originalScreenRect = SDL_Rect{0, 0, w, h};
    textDebug("Initial stage width:" + std::to_string(w) + " height:" + std::to_string(h));
    // Only a width greater than the height is landscape: 800 x 600 gives "landscape", while a
    // square stage, or no stage at all (0 x 0), gives "portrait".
    ORIENTATION = w > h ? "landscape" : "portrait";
    textDebug("Orientation:" + ORIENTATION);

    components_.createTrackingManager();
    components_.createRetentionManager();
    components_.createSharingManager();

    // The face is registered before the text format below names it, since the field is told to
    // draw with embedded fonts.
    HostFont::ensureRegistered();
    loadingText_ = std::make_shared<TextField>();
    TextFormat format;
    format.font = HostFont::FACE;
    format.size = 16;
    format.color = 0xFFFFFF;
    loadingText_->setDefaultTextFormat(format);
    loadingText_->setEmbedFonts(true);
    loadingText_->setSelectable(false);
    loadingText_->setAutoSize(TextField::AutoSize::Left);
    loadingText_->setText("Loading...");
    addChild(loadingText_);

    immediateStartup();
}

// Runs as soon as the settings are known. The order puts ctx in place before the timer is started,
// because delayedStartup() dereferences it without a check.
void QXGameWrapper::immediateStartup() {
    deviceLog("immediateStartup()");
    startDSO();
    setContext();
    setupImmediateAdNetworks();
    // Fires once, after 1000 ms. The wrapper owns the timer and its destructor stops it, which is
    // why the listener can capture this without an alive check.
    delayTimer_ = std::make_unique<Timer>(DELAYED_STARTUP, 1);
    delayListener_ = EventListener([this](Event&) { delayedStartup(); });
    delayTimer_->addEventListener(events::kTimerComplete, delayListener_);
    delayTimer_->start();
}

void QXGameWrapper::startDSO() {
    std::weak_ptr<bool> alive = alive_;
    DeviceStoreStartup::Notices notices;
    // Either notice may come while startDSO() is still running or much later, so both go through
    // dsoNotice(), which copes with a controller that doesn't exist yet.
    notices.ready = [this, alive] {
        if (!alive.expired()) dsoNotice(true);
    };
    notices.failed = [this, alive] {
        if (!alive.expired()) dsoNotice(false);
    };
    dso_ = DeviceStoreStartup::startDSO(std::move(notices));
}

// Holds a notice back while there is no controller. createAppController() replays the held ones in
// the order they came.
void QXGameWrapper::dsoNotice(bool ready) {
    if (!appController) {
        // The controller's bridge hears it once it exists.
        pendingDsoNotices_.push_back(ready);
        return;
    }
    WrapperAPI& api = appController->services().api();
    if (ready) api.onDSOReady();
    else api.onDSOFailed();
}

void QXGameWrapper::setContext() { ctx = AppContext::forContextWord(ALSettings::getSetting("ctx")); }

void QXGameWrapper::setupImmediateAdNetworks() {
    guarded(
        [this] {
            // Both managers are checked before either static is written, so a half-made pair
            // throws and the handler below replaces the two together. Callers therefore don't meet
            // one real manager beside one left from before.
            auto managers = components_.createAdManagers(ALSettings::isPresent("ovk"));
            if (!managers.first || !managers.second) throw std::runtime_error("no ad manager was made");
            interstitialAdManager = std::move(managers.first);
            rewardAdManager = std::move(managers.second);
        },
        [this](const std::string& message) {
            textDebug("Error initializing ad managers!!");
            textDebug(message);
            // Working managers that show nothing, never empty slots.
            interstitialAdManager = std::make_shared<adservices::NullInterstitialAdManager>();
            rewardAdManager = std::make_shared<adservices::NullRewardAdManager>();
        });
    // Each adapter has its own guard: one network that fails logs its own line and the loop goes
    // on with the next. Networks without their settings key are not tried.
    for (const adservices::AdNetworkRoster::Network& network : adservices::AdNetworkRoster::networks()) {
        if (!ALSettings::isPresent(network.key)) continue;
        const std::string key = network.key, line = network.errorLine;
        guarded([this, key] { components_.createAdAdapter(key); },
                [this, line](const std::string&) { textDebug(line); });
    }
}

// The order here carries dependencies: the controller is created before startGameServices(), which
// uses its services, and it is started only after everything else has been set up.
void QXGameWrapper::delayedStartup() {
    // The field may have been taken off the display list already, so its parent is checked first.
    // Dropping the pointer makes loadingText() return null from here on.
    if (loadingText_ && loadingText_->parent()) loadingText_->parent()->removeChild(loadingText_);
    loadingText_.reset();
    deviceLog("delayedStartup");

    renderMode = ALSettings::renderMode;

    // The prompt needs both the setting and support on the device. If either is absent, ratePrompt
    // stays null and useRateBox stays false, so the flag tells whether a prompt was made.
    if (ALSettings::isPresent("rat") && components_.ratePromptSupported()) {
        textDebug("creating rate box");
        ratePrompt = components_.createRatePrompt({"", "Rate This Game",
                                      "If you like this app, please take a moment to rate it.  Thanks!",
                                      {"Rate Now", "Not Now", "Don't ask again"},
                                      {0, ALSettings::getNumber("rat"), 0, 1}});
        useRateBox = true;
    }

    if (auto var = ALSettings::getSetting("var"))
        GameConfig::loadVariables(*var, [this](const std::string& line) { textDebug(line); });

    showGameStartAd = ALSettings::isOn("gsa");
    show3rdPartyWithInternal = ALSettings::isOn("gas");

    if (orientationSupported()) initialOrientation = stageOrientation();

    // The handler may be called long after this step, so it takes a weak copy of alive_ along with
    // this.
    std::weak_ptr<bool> alive = alive_;
    localNotifications_ = components_.createLocalNotifications(
        [this, alive](const std::string& type, const std::string& title, const std::string& message,
                      const Value& payload) {
            if (!alive.expired()) onNotification(type, title, message, payload);
        });
    const bool notifications = localNotifications_;
    textDebug(notifications ? "Local notifications created" : "Local notifications not supported");

    // Schedules a sample notification with id 100, due after 30 seconds.
    if (ALSettings::isOn("loc")) {
        guarded(
            [this, notifications] {
                // Throwing inside the guard sends a device without notifications down the same
                // path as a failed scheduling: one debug line, and start-up continues.
                if (!notifications) throw std::runtime_error("no local notifications");
                ValueObject payload;
                payload["coins"] = Value(50);
                payload["name"] = Value("Robin");
                payload["type"] = Value("ONE_DAY");
                components_.scheduleLocalNotification(
                    {100, 30, "Come back!", "Hey, you should come play some more.", "Play now", Value(payload)});
            },
            [this](const std::string&) { textDebug("Error testing local notification"); });
    }

    components_.runReferral(ctx->getPlatformName());
    ctx->developer = ALSettings::getSetting("dev");
    if (ALSettings::isOn("tap")) {
        ctx->wrapperTapToResume = true;
        textDebug(std::string("Tap to resume: ") + (ctx->wrapperTapToResume ? "true" : "false"));
    }
    applyStageScaling();
    components_.setIdleMode(true);
    if (Stage* s = stage()) {
        const std::string quality = ALSettings::getSetting("qua").value_or("");
        // The condition covers all three comparisons, so "best", "high" and "medium" pass through
        // unchanged. Anything else, such as an absent setting or "High", becomes "low".
        s->setQuality(quality == "best" || quality == "high" || quality == "medium" ? quality : "low");
    }
    // Only the exact word "false" skips the splash; an absent setting leaves the context's own
    // value.
    if (ALSettings::getSetting("spl") == std::optional<std::string>("false")) ctx->skipSplash = true;

    components_.connectWebAPIs();
    apis::QXGameDataAPI::init(ALSettings::applicationId, components_.referralDeviceId(), ctx->getPlatformName(),
                              ALSettings::getSetting("mod") == std::optional<std::string>("multi"));
    apis::QXGameDataAPI::logStat(apis::QXGameDataAPI::kStatDeviceId, ovk::oudi::OUDI::getOUDI().value_or(""));

    // This case wins over "ovr": with the partner on Google Play, overlays are not registered even
    // if the setting lists some.
    if (partnerOnGooglePlay()) {
        textDebug("Skipping overlays, using lumora");
    } else if (ALSettings::isPresent("ovr")) {
        textDebug("Setting up game overlays");
        overlays::OverlayManager::registerOverlays(ALSettings::getList("ovr", ';'));
    }

    textDebug("Creating QuickLaunchManager");
    components_.createQuickLaunchManager();

    createAppController();

    // Sound enhancement is optional, so a failure is logged and the services below still start.
    guarded(
        [this] {
            if (components_.soundEnhancementSupported()) {
                components_.createSoundEnhancement();
                textDebug("Sound enhancement created");
            } else {
                textDebug("Sound enhancement not supported");
            }
        },
        [this](const std::string& message) { textDebug("Error creating sound enhancement: " + message); });

    startGameServices();
    components_.createPushManager();
    apis::QXGameDataAPI::logStat(1);
    startPollServices();

    textDebug("Fully Initialized.");
    deviceLog("Fully Initialized.");
    // Set before start(), so code that the controller runs from there already sees the host as
    // fully initialised.
    fullyInitialized_ = true;
    appController->start();
}

// Chooses the controller, then hands it the hooks it needs from the components. All of this is
// done before delayedStartup() calls start(), so the controller doesn't run without them.
void QXGameWrapper::createAppController() {
    Stage* s = stage();
    const bool multi = ALSettings::getSetting("mod") == std::optional<std::string>("multi");
    // The picker is used only if "mod" is "multi" and the build supplies a factory for it. Without
    // the factory the host falls back to the single-game controller and logs why.
    if (multi && components_.createMultiAppController) {
        appController = components_.createMultiAppController(s, originalScreenRect, ctx);
    } else {
        if (multi) textDebug("No picker controller in this build; starting the single game.");
        textDebug("Single.");
        appController = std::make_shared<SingleAppController>(s, originalScreenRect, ctx);
    }
    appController->setIdleMode = components_.setIdleMode;
    // The hook is left unset where notifications could not be created, so its presence tells
    // whether they are available.
    if (localNotifications_) {
        appController->services().api().localNotification =
            [this, alive = std::weak_ptr<bool>(alive_)](int id, double seconds, const std::string& title,
                                                        const std::string& message) {
                if (alive.expired()) return;
                // The request comes from outside the host, so an exception from scheduling ends as
                // a debug line and does not reach the caller. The two trailing arguments are an
                // empty action text and an empty payload.
                guarded([&] { components_.scheduleLocalNotification({id, seconds, title, message, "", Value()}); },
                        [this](const std::string& why) { textDebug("Error scheduling local notification: " + why); });
            };
    }
    appController->moreGamesFactory = components_.createMoreGamesPage;
    appController->services().api().inGameAdFactory = components_.createInGameAd;
    // Web views and content updates are wired only for the picker; for the single-game controller
    // the cast gives null and the block is skipped.
    if (auto* picker = dynamic_cast<MultiAppController*>(appController.get())) {
        if (components_.createWebView) {
            picker->webViewFactory = [s, make = components_.createWebView](
                                         const SDL_Rect& rect, const std::string& address,
                                         std::shared_ptr<urlHandlers::IURLHandler> handler) {
                return make(s, rect, address, std::move(handler));
            };
        }
        picker->contentUpdater = components_.runContentUpdater;
    }
    // The network is looked up at each call, so one installed later is still found. When there is
    // none the hook throws, and its caller has to handle that.
    appController->hualeMoreGames = [] {
        auto huale = adservices::sdk::installed<adservices::sdk::HualeSdk>();
        if (!huale) throw std::runtime_error("the Huale network is not on this device");
        huale->showMoreGames();
    };
    // Device-store notices that came early reach the bridge now, in order.
    std::vector<bool> pending;
    // The list is emptied before the replay. The controller is set by now, so dsoNotice() delivers
    // directly and adds nothing back; for example, held notices {false, true} call onDSOFailed()
    // and then onDSOReady().
    pending.swap(pendingDsoNotices_);
    for (bool ready : pending) dsoNotice(ready);
}

// Needs appController to exist. The manager is published to the services API first and then filled
// with one provider for each settings key that is present.
void QXGameWrapper::startGameServices() {
    auto manager = std::make_shared<gameservices::GameServicesManager>();
    auto& services = appController->services().api();
    services.gameServicesAPI = manager;
    gameservices::GameServiceHost host;
    host.stage = stage();
    // A weak pointer, because a provider that keeps this host would otherwise keep the controller
    // alive too. After the controller is gone, messages are dropped.
    host.notifyGame = [controller = std::weak_ptr<AppController>(appController)](const std::string& message) {
        if (auto c = controller.lock()) c->notifyGame(message);
    };
    // Reads the static when called, so a manager that has been replaced since is picked up.
    host.interstitialAdManager = [] { return interstitialAdManager; };
    // Only SessionM's provider has a guard of its own.
    if (ALSettings::isPresent("lts")) components_.createGameServiceProvider("lts", host, *manager);
    if (ALSettings::isPresent("sem")) {
        // If this provider throws, the failure is logged and the ones after it are still tried.
        guarded([this, &host, manager] { components_.createGameServiceProvider("sem", host, *manager); },
                [this](const std::string&) { textDebug("Error creating SessionMService"); });
    }
    if (ALSettings::isPresent("goo")) components_.createGameServiceProvider("goo", host, *manager);
    if (ALSettings::isPresent("agc")) components_.createGameServiceProvider("agc", host, *manager);
    // A module's pause and resume requests reach the Lootsie award timer.
    for (const auto& provider : manager->activeServices()) {
        // The first Lootsie provider found gets the timer hook and the search ends. The hook holds
        // it weakly, so a toggle after the provider is gone does nothing.
        if (auto lootsie = std::dynamic_pointer_cast<gameservices::LootsieService>(provider)) {
            services.lootsieTimer = [weak = std::weak_ptr<gameservices::LootsieService>(lootsie)](bool on) {
                if (auto l = weak.lock()) l->toggleTimer(on);
            };
            break;
        }
    }
}

void QXGameWrapper::startPollServices() {
    if (!ALSettings::isPresent("not")) return;
    textDebug("Notifications enabled:");
    // Every item, an empty one (a trailing or doubled ";") too, is logged
    // and tried in its own guard.
    for (const auto& item : ALSettings::getList("not", ';')) {
        textDebug("Creating poll service for:" + item);
        // With the partner on Google Play the channel is only logged and no poll service is
        // started for it.
        if (partnerOnGooglePlay()) {
            textDebug("Using Lumora to notify channel:" + item);
            continue;
        }
        guarded([this, item] { components_.startPollService(item, ALSettings::getSetting("ctx")); },
                [this](const std::string& message) { textDebug("Error creating poll service:" + message); });
    }
}

// Applies the "stg" word to the stage. With an unknown or absent word, or with no stage, nothing
// is changed.
void QXGameWrapper::applyStageScaling() {
    Stage* s = stage();
    if (!s) return;
    const std::string stg = ALSettings::getSetting("stg").value_or("");
    auto listenForResize = [this, s] {
        // The member doubles as a marker that the listener is in place, so a second call doesn't
        // add another and log each resize twice.
        if (resizeListener_) return;
        resizeListener_ = EventListener([this](Event&) { stageResize(); });
        s->addEventListener(events::kResize, resizeListener_);
    };
    if (stg == "noScale" || stg == "noScaleForced") {
        s->setScaleMode(Stage::ScaleMode::NoScale);
        s->setAlign(Stage::Align::TopLeft);
        listenForResize();
    }
    // This word selects NoBorder scaling, which keeps the proportions and may crop the edges, with
    // the picture held to the bottom.
    if (stg == "noScaleBottomAlign") {
        s->setScaleMode(Stage::ScaleMode::NoBorder);
        s->setAlign(Stage::Align::Bottom);
        listenForResize();
    }
    if (stg == "exact" || stg == "exactFit") {
        // Recorded beside the scale mode so that other code can tell exact fit without asking the
        // stage.
        useExactScale = true;
        s->setScaleMode(Stage::ScaleMode::ExactFit);
    }
}

void QXGameWrapper::onNotification(const std::string& type, const std::string& title, const std::string& message,
                                   const Value& payload) {
    textDebug("OnNotification");
    textDebug(type + ": " + title + "/ " + message + " /" + payload.toJsonText());
}

void QXGameWrapper::stageResize() {
    if (Stage* s = stage()) textDebug(std::to_string(s->stageWidth()) + " x " + std::to_string(s->stageHeight()));
}

// An empty optional from the component means that the device can't turn; stageOrientation() then
// returns an empty string.
bool QXGameWrapper::orientationSupported() const { return components_.stageOrientation().has_value(); }

std::string QXGameWrapper::stageOrientation() const { return components_.stageOrientation().value_or(""); }

void QXGameWrapper::setStageOrientation(const std::string& orientation) { components_.setStageOrientation(orientation); }

// Runs a step at once and passes any exception to the handler as text, with "unknown error" for
// one not derived from std::exception. The handler runs outside the try block, so whatever it
// throws reaches the caller.
void QXGameWrapper::guarded(const std::function<void()>& step,
                            const std::function<void(const std::string&)>& onError) {
    try {
        step();
    } catch (const std::exception& e) {
        onError(e.what());
    } catch (...) {
        onError("unknown error");
    }
}

// --- debug output ---

void QXGameWrapper::deviceLog(const std::string& line) { brellan::wrappertools::WrapperTools::logDebug(TAG, line); }

// The two outputs are separate: "logcat" writes only to the device log and returns before the
// field is made, while "true" does both. The field is created on the first line that needs it and
// shown again if a click had hidden it.
void QXGameWrapper::textDebug(const std::string& line) {
    if (showDebugLogcat_) deviceLog(line);
    if (!showDebug_) return;
    if (!textDebugActive_) setupTextDebug();
    Trace::write("[DEBUG] " + line);
    tField_->appendText(line + "\n");
    tField_->setVisible(true);
}

// Replaces the field's text where textDebug() appends, and does not write to the device log.
void QXGameWrapper::textDebugNew(const std::string& line) {
    if (!showDebug_) return;
    if (!textDebugActive_) setupTextDebug();
    Trace::write("[DEBUG] " + line);
    tField_->setText(line);
    tField_->setVisible(true);
}

void QXGameWrapper::setupTextDebug() {
    textDebugActive_ = true;
    tField_ = std::make_shared<TextField>();
    tField_->setName("textDebug");
    TextFormat format;
    format.color = 0xFF0000;
    tField_->setDefaultTextFormat(format);
    tField_->setSelectable(false);
    tField_->setBackground(true);
    tField_->setBackgroundColor(0xFFFFFF);
    tField_->setMultiline(true);
    tField_->setWordWrap(true);
    tField_->setBoxSize(600, 600);
    tField_->addEventListener(MouseEvent::kClick, EventListener([this](Event&) { hideText(); }));
    addChild(tField_);
}

// Each click drops the oldest 500 characters. With 1200 characters the first click leaves 700, the
// second 200, and the third clears the field and hides it; exactly 500 are cleared in one click.
// The next debug line makes it visible again.
void QXGameWrapper::hideText() {
    if (!tField_) return;
    const std::string& text = tField_->text();
    // Characters, not bytes: a cut inside a character would show as U+FFFD.
    const size_t cut = TextTools::utf8Offset(text, 500);
    if (cut < text.size()) {
        tField_->setText(text.substr(cut));
    } else {
        tField_->setText("");
        tField_->setVisible(false);
    }
}

}  // namespace qxgamewrapper
