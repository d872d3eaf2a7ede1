/*
 * Runs a module's life as a chain of events: splash, timed wait, load, handshake, play, shutdown.
 * Each step is started by a listener or timer of the step before, so control returns to the main
 * loop in between. Two guards keep late events harmless: a weak reference to alive_ tells whether
 * the bridge still exists, and loadGeneration_ tells whether the event belongs to the current
 * load. Module code can run inside the handshake and the shutdown calls, so state is checked again
 * after such calls, and objects in use are held by local copies or released through the main loop.
 */
#include "qxgamewrapper/GameWrapper.h"

#include <cmath>
#include <exception>

#include "apis/ModuleCallbacks.h"
#include "apis/QXGameDataAPI.h"
#include "platform/gpu2d/EngineClass.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/Font.h"
#include "platform/runtime/Loader.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Shape.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/TextField.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/ApiProxy.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/HostFont.h"
#include "qxgamewrapper/LocalLoader.h"
#include "qxgamewrapper/PlatformType.h"
#include "qxgamewrapper/QXGameWrapper.h"

namespace qxgamewrapper {

using namespace platform::runtime;

namespace {

// "bgc": decimal digits or "0x" and hexadecimal digits; anything else is black.
uint32_t splashColour() {
    // The finite test has to come first: NaN passes both range comparisons and converting it to an
    // integer is undefined. 0xFF8000 is kept as it is, 0x1000000 is one past the limit and gives
    // black, and a fraction is cut off.
    const double v = ALSettings::getNumber("bgc");
    if (!std::isfinite(v) || v < 0 || v > 0xFFFFFF) return 0;
    return static_cast<uint32_t>(v);
}

bool inRange(int v, int low, int high) { return v >= low && v <= high; }

// The stage sizes the host lays a module out for without stretching.

std::string numberText(double v) { return Value(v).toText(); }

// The module's name for the player: the file name without its folder.
std::string moduleName(const std::string& url) { return url.substr(url.find_last_of('/') + 1); }

}  // namespace

// Both the context and the single services may be empty, so later code tests them before use and
// passes platform -1 when there is no context. The default log drops the level; an owner that
// wants it replaces the function.
GameWrapper::GameWrapper(Stage* stage, SDL_Rect screenRect, std::shared_ptr<AppContext> context,
                         AppController* appController, Services services)
    : stage_(stage),
      screenRect_(screenRect),
      context_(std::move(context)),
      appController_(appController),
      services_(std::move(services)) {
    log = [](const std::string& message, int) { Trace::write(message); };
    if (context_) urlHandler_ = context_->urlHandler;
    if (services_.addFakePackageId) services_.addFakePackageId("empty");
    debug("Game Wrapper Created.");
}

GameWrapper::~GameWrapper() {
    // Cleared before the shutdown, so anything the module sends while it is told to quit finds the
    // bridge gone and is ignored by the command callback. The shutdown itself is a direct call and
    // does not look at alive_.
    alive_.reset();
    // Nothing of a module may outlive the bridge that loaded it.
    try {
        shutdownGame();
    } catch (...) {
    }
}

void GameWrapper::debug(const std::string& line) const { HostDebug::textDebug(line); }

void GameWrapper::write(const std::string& line, int level) const {
    if (log) log(line, level);
}

// --- loading ---

void GameWrapper::loadGame(const std::string& gameURL) {
    debug("Loading game:" + gameURL);
    // Stored before the splash starts, because startLoadGame reads it from here once the splash
    // has ended, long after this call has returned.
    gameURL_ = gameURL;
    removeLoadError();
    if (context_ && context_->skipSplash) {
        startLoadGame();
        return;
    }
    loadAndShowSplash();
}

void GameWrapper::loadAndShowSplash() {
    showingSplash_ = true;
    splashComplete_ = false;
    write("Init Container.");
    // The rectangle is added before the picture's loader and so lies beneath it. Its size is that
    // of the stage at this moment; it does not follow a later resize.
    splashBg_ = std::make_shared<Shape>();
    splashBg_->setName("splashBg");
    splashBg_->graphics().beginFill(splashColour(), 1.f);
    splashBg_->graphics().drawRect(0, 0, float(stage_->stageWidth()), float(stage_->stageHeight()));
    splashBg_->graphics().endFill();
    stage_->addChild(splashBg_);
    splash_ = std::make_shared<Loader>();
    splash_->setName("splash");
    stage_->addChild(splash_);
    // The lambdas hold a weak reference and the plain address of this splash. alive is tested
    // first because members may not be touched after destruction; the address comparison then
    // drops events from a splash that has been removed or replaced.
    std::weak_ptr<bool> alive = alive_;
    auto* splash = splash_.get();
    splash_->contentLoaderInfo().addEventListener(events::kComplete, EventListener([this, alive, splash](Event&) {
        if (alive.lock() && splash_.get() == splash) onSplashLoaded();
    }));
    splash_->contentLoaderInfo().addEventListener(events::kIoError, EventListener([this, alive, splash](Event& e) {
        if (alive.lock() && splash_.get() == splash) onSplashFailed(e.data.get("text").toText());
    }));
    splash_->load(URLRequest(SPLASH_URL));
}

void GameWrapper::onSplashLoaded() {
    // Counted from now, not from the request: a slow read still shows the splash in full.
    splashTimer_ = std::make_unique<Timer>(SPLASH_DURATION, 1);
    std::weak_ptr<bool> alive = alive_;
    splashTimer_->addEventListener(events::kTimer, EventListener([this, alive](Event&) {
        if (alive.lock()) onSplashComplete();
    }));
    splashTimer_->start();
    const auto& info = splash_->contentLoaderInfo();
    // Centred only now, since the picture's size is unknown until it has loaded. On a stage of
    // 1024 by 600, a picture of 400 by 200 goes to x 312 and y 200.
    splash_->setX(float(stage_->stageWidth()) / 2 - float(info.width()) / 2);
    splash_->setY(float(stage_->stageHeight()) / 2 - float(info.height()) / 2);
}

// Unlike onSplashComplete this leaves splashComplete_ false, so that flag tells a splash shown for
// its full time from one that was skipped or failed.
void GameWrapper::onSplashFailed(const std::string& text) {
    // Without its picture the splash has nothing to show: the module comes at once.
    write("the splash " + std::string(SPLASH_URL) + " cannot be shown: " + text, 2);
    removeSplash();
    showingSplash_ = false;
    startLoadGame();
}

void GameWrapper::onSplashComplete() {
    debug(std::string(TAG) + "onSplashComplete::");
    splashComplete_ = true;
    // The splash goes before the load starts, which also stops its timer, so startLoadGame runs
    // once for each splash.
    removeSplash();
    showingSplash_ = false;
    startLoadGame();
}

// Can be called at any stage of the splash, even before the timer exists, because each part is
// tested on its own and emptied afterwards. Both the normal end and a shutdown in mid-splash come
// through here.
void GameWrapper::removeSplash() {
    if (splashTimer_) {
        splashTimer_->stop();
        // It may be firing now: destroyed after its event.
        if (MainLoop* loop = MainLoop::current())
            loop->post([old = std::shared_ptr<Timer>(std::move(splashTimer_))] {});
        splashTimer_.reset();
    }
    if (splash_) {
        // An exception from the unload is only noted, so the picture still leaves the stage and
        // its listeners are still removed.
        if (splash_->parent() == stage_) {
            try {
                splash_->unloadAndStop();
            } catch (const std::exception&) {
                debug("unable to shut down the splash");
            }
            stage_->removeChild(splash_);
        }
        splash_->contentLoaderInfo().removeEventListeners();
        splash_.reset();
    }
    if (splashBg_) {
        if (splashBg_->parent()) splashBg_->parent()->removeChild(splashBg_);
        splashBg_.reset();
    }
}

void GameWrapper::startLoadGame() { loadAndShowGame(gameURL_); }

void GameWrapper::loadAndShowGame(const std::string& gameURL) {
    write("Load game...");
    // Each load takes a new number and its listeners keep a copy. If load 1 is shut down the
    // counter moves to 2, so a late event carrying 1 no longer matches and is dropped; the next
    // load gets 3.
    const uint64_t generation = ++loadGeneration_;
    gameLoader_ = std::make_shared<LocalLoader>();
    gameLoader_->setName("game");
    placeLoader();

    std::weak_ptr<bool> alive = alive_;
    auto current = [this, alive, generation] { return alive.lock() && generation == loadGeneration_; };
    // These three are kept as members because shutdownGame removes them by passing the same
    // listener objects again.
    loadedListener_ = EventListener([this, current](Event&) {
        if (current()) onGameLoaded();
    });
    loadFailedListener_ = EventListener([this, current](Event& e) {
        if (current()) onGameLoadFailed(e.data.get("text").toText(), false);
    });
    uncaughtListener_ = EventListener([this, current](Event& e) {
        if (current()) onUncaughtError(e.data);
    });
    gameLoader_->contentLoaderInfo().addEventListener(events::kComplete, loadedListener_);
    gameLoader_->contentLoaderInfo().addEventListener(events::kIoError, loadFailedListener_);
    // A module file that cannot be fetched fails on the loader itself.
    for (const char* type : {events::kIoError, events::kSecurityError}) {
        gameLoader_->addEventListener(type, EventListener([this, current](Event& e) {
            if (current()) onGameLoadFailed(e.data.get("text").toText(), true);
        }));
    }
    // Index 0 puts the module beneath everything else on the stage. It stays hidden until the
    // handshake is through, so the player sees nothing of a module that cannot talk to the host.
    stage_->addChildAt(gameLoader_, 0);
    gameLoader_->setVisible(false);

    debug("begin loading '" + gameURL + "'");
    LoaderContext loadContext;
    // On this platform the module is loaded into the host's own code domain and may bring in code;
    // elsewhere the context keeps its defaults.
    if (QXGameWrapper::ctx && QXGameWrapper::ctx->platform == PlatformType::IOS) {
        debug("iOS platform");
        loadContext.domain = ModuleLoader::Domain::Host;
        loadContext.allowCodeImport = true;
        debug("allow code import worked");
        loadContext.allowLoadBytesCodeExecution = true;
        debug("allow bytes code execution");
    }
    gameLoader_->load(URLRequest(gameURL), loadContext);
    gameLoader_->uncaughtErrorEvents().addEventListener(events::kUncaughtError, uncaughtListener_);
}

bool GameWrapper::standardStage(int width, int height) {
    return (width == 1024 && inRange(height, 580, 600)) || (width == 600 && inRange(height, 1004, 1024));
}

// Needs gameLoader_ to exist already. The two named settings leave both position and scale mode
// alone; otherwise a non-standard stage is stretched and a standard one gets an offset.
void GameWrapper::placeLoader() {
    const std::string stg = ALSettings::getSetting("stg").value_or("");
    if (stg == "noScaleBottomAlign" || stg == "noScaleForced") return;
    const int width = stage_->stageWidth(), height = stage_->stageHeight();
    if (!standardStage(width, height)) {
        // The flag outlives this call: onGameLoaded reads it to set the exact fit once more after
        // the module's code has run.
        if (QXGameWrapper::instance) QXGameWrapper::instance->useExactScale = true;
        stage_->setScaleMode(Stage::ScaleMode::ExactFit);
        return;
    }
    const SDL_Rect& start = QXGameWrapper::originalScreenRect;
    // The offset is half the difference from the original screen, and may be negative. With an
    // original height of 600 and a stage height of 585, y is -7.5 when centred and -15 when
    // aligned to the top. An unset alignment counts as centred.
    const double x = (width - start.w) / 2.0;
    const double y = ALSettings::getSetting("aln") == "top" ? double(height - start.h) : (height - start.h) / 2.0;
    gameLoader_->setX(float(x));
    gameLoader_->setY(float(y));
    // The host's context is preferred to the bridge's own. The cast cuts towards zero, so a loader
    // placed at -7.5 is recorded as -7.
    if (auto& ctx = QXGameWrapper::ctx ? QXGameWrapper::ctx : context_) ctx->yOffset = int(y);
    debug("Y offset to center content:" + numberText(y));
}

// --- the handshake ---

void GameWrapper::onGameLoaded() {
    debug("Game Loaded successfully.");
    // Remembered because the calls into the module below may lead to shutdownGame, which raises
    // the counter and drops the proxy.
    const uint64_t generation = loadGeneration_;
    auto& info = gameLoader_->contentLoaderInfo();
    stage_->setFrameRate(info.frameRate());

    auto apiClass = info.getDefinition(API_CLASS);
    // The loader stays on the stage, hidden, until shutdownGame takes it away.
    if (!apiClass) {
        // The handshake stops here without a line; the player is told.
        showLoadError("it does not speak to the host");
        return;
    }
    probeGpuDisplay();

    debug("Created API Object");
    const std::string platformName = PlatformType::platformToString(context_ ? context_->platform : -1);
    // The fields are set before the module is told that the API is ready, so its code can read
    // them in answer to that message. A class that does not accept wrapperAPI is only logged, and
    // the handshake goes on.
    apiClass->set("platform", Value(platformName));
    apiClass->set("playerName", Value("Guest"));
    const Value service = services_.wrapperAPI ? Value(services_.wrapperAPI) : Value();
    if (!apiClass->set("wrapperAPI", service)) write("Outdated Client API used");

    apiProxy_ = std::make_shared<ApiProxy>(apiClass, commandCallback());
    debug("Created API Proxy");
    setButtonSwitches();

    debug("Passed Init");
    apiProxy_->tellGameAPIReady();
    // The module's answer may have shut it down already.
    if (generation != loadGeneration_ || !apiProxy_) return;
    // Passing the current context changes nothing in the bridge; the call is made for its message.
    // It throws without a proxy, which is why the check above precedes it, and the check is
    // repeated because this message runs module code too.
    sendPlatformToGame(context_);
    if (generation != loadGeneration_ || !apiProxy_) return;

    debug("API created successfully.");
    gameLoader_->setVisible(true);
    reportLoadedStat();
    if (QXGameWrapper::instance && QXGameWrapper::instance->showGameStartAd && services_.showAdvertisement)
        services_.showAdvertisement("gameStart");
    if (QXGameWrapper::instance && QXGameWrapper::instance->useExactScale)
        stage_->setScaleMode(Stage::ScaleMode::ExactFit);
    debug("Width at game loaded:" + std::to_string(stage_->stageWidth()));
    debug("Height at game loaded:" + std::to_string(stage_->stageHeight()));
}

namespace {

// Declared ahead because the two functions call each other: one asks a loader's domain, the other
// walks the display tree until it meets the next loader.
std::shared_ptr<Dynamic> engineClassBelow(const platform::runtime::DisplayObject& node);

// The engine class of a loaded module, else of the first module that it
// loaded itself and that draws with the engine: a launcher draws nothing
// with it, the title it started does.
std::shared_ptr<Dynamic> engineClassOf(const platform::runtime::Loader& loader) {
    std::shared_ptr<Dynamic> engine;
    // A lookup that throws counts as a module without the engine class, so the search goes on into
    // its content.
    try {
        engine = loader.contentLoaderInfo().getDefinition(platform::gpu2d::EngineClass::kQualifiedName);
    } catch (const std::exception&) {
        engine.reset();
    }
    if (engine) return engine;
    const auto content = loader.content();
    return content ? engineClassBelow(*content) : nullptr;
}

std::shared_ptr<Dynamic> engineClassBelow(const platform::runtime::DisplayObject& node) {
    // Tested before the container case so that a nested module is asked for its class before its
    // content is searched. The walk goes depth first in child order, and the first class found
    // ends it.
    if (auto* loader = dynamic_cast<const platform::runtime::Loader*>(&node)) return engineClassOf(*loader);
    auto* container = dynamic_cast<const platform::runtime::DisplayObjectContainer*>(&node);
    if (!container) return nullptr;
    for (const auto& child : container->children()) {
        if (!child) continue;
        if (auto engine = engineClassBelow(*child)) return engine;
    }
    return nullptr;
}

}  // namespace

void GameWrapper::probeGpuDisplay() {
    QXGameWrapper* host = QXGameWrapper::instance;
    const std::shared_ptr<Dynamic> engine = gameLoader_ ? engineClassOf(*gameLoader_) : nullptr;
    if (!host) return;
    // Flag and class are written together, so they agree even when nothing is found and both are
    // cleared.
    host->usesGpuDisplay = engine != nullptr;
    host->gpuDisplayClass = engine;
}

void GameWrapper::setButtonSwitches() {
    auto config = apiProxy_->apiClass()->get("config").asRef();
    if (!config) {
        write("This game is not using API v.2 or newer.  Configuration variables are not supported.");
        write("You may also get this error if you are not calling QXGAmeAPI.create within your games constructor "
              "class.");
        write("Please see documentation for example.");
        return;
    }
    // The variables override the defaults only by these exact words.
    config->set("showQuitButtons", Value(GameConfig::get(GameConfig::kShowQuitButtons) != "false"));
    config->set("showMoreGamesButtons", Value(GameConfig::get(GameConfig::kShowMoreGamesButtons) != "false"));
    config->set("showLeaderboardButtons", Value(GameConfig::get(GameConfig::kShowLeaderboardButtons) == "true"));
}

void GameWrapper::reportLoadedStat() {
    // A failed report must not break off onGameLoaded, which still has the advert and the scale
    // mode to see to.
    try {
        apis::QXGameDataAPI::logStat(8);
    } catch (const std::exception& e) {
        write(std::string("game-data stat 8 not sent: ") + e.what(), 2);
    }
}

GameWrapper::Value GameWrapper::commandCallback() {
    // The module may keep this callback longer than the bridge lives, hence the weak reference.
    // Missing arguments become empty text or an empty list, and the module gets an empty value
    // back in every case.
    std::weak_ptr<bool> alive = alive_;
    return Value(ValueFunction([this, alive](const std::vector<Value>& a) -> Value {
        if (!alive.lock()) return Value();
        const Value& args = a.size() > 2 ? a[2] : Value::null();
        onGameApiEvent(a.size() > 0 ? a[0].toText() : "", a.size() > 1 ? a[1].toText() : "",
                       args.asArray() ? *args.asArray() : ValueArray{});
        return Value();
    }));
}

void GameWrapper::onGameApiEvent(const std::string& command, const std::string& gameId, const ValueArray& args) {
    // The game id and the arguments go to the host's reaction alone; the signaller passes on just
    // the command name.
    if (services_.onCommand) services_.onCommand(command, gameId, args);
    signaller_.dispatch(command);
}

void GameWrapper::notifyGame(const std::string& message) {
    if (apiProxy_) apiProxy_->notifyGame(message);
}

void GameWrapper::sendPlatformToGame(std::shared_ptr<AppContext> context) {
    context_ = std::move(context);
    const std::string name = PlatformType::platformToString(context_ ? context_->platform : -1);
    write(name);
    if (!apiProxy_) throw std::runtime_error("apiProxy is null");
    // Set before the message goes out, so a module that reads the field while handling the message
    // finds the new name.
    apiProxy_->apiClass()->set("platform", Value(name));
    apiProxy_->notifyGame(SET_PLATFORM);
}

// --- failures ---

void GameWrapper::onGameLoadFailed(const std::string& text, bool fetch) {
    if (fetch) {
        // A file that cannot be fetched writes no line; the player is told.
        showLoadError("its file cannot be read");
    } else {
        write("[ERROR] could not load game:" + text, 2);
        showLoadError("it is not a game module");
    }
}

void GameWrapper::onUncaughtError(const Value& error) {
    // A missing errorID is written as 0, and the folder is left out: for "games/game.so" the line
    // starts "Uncaught error 0 in game.so". The module is not unloaded for it.
    const std::string line = "Uncaught error " + error.get("errorID").toText("0") + " in " + moduleName(gameURL_) +
                             ": " + error.get("name").toText() + ": " + error.get("message").toText() + " " +
                             error.toText();
    const std::string stack = "--->stack:" + error.get("stack").toText();
    debug(line);
    write(line);
    debug(stack);
    write(stack, 2);
}

void GameWrapper::showLoadError(const std::string& reason) {
    // At most one message is up at a time. The font is registered before the field that draws with
    // it as an embedded font.
    removeLoadError();
    HostFont::ensureRegistered();
    loadError_ = std::make_shared<TextField>();
    loadError_->setName("loadError");
    TextFormat format;
    format.font = HostFont::FACE;
    format.size = 20;
    format.color = 0xFFFFFF;
    format.align = TextFormat::Align::Center;
    loadError_->setDefaultTextFormat(format);
    loadError_->setEmbedFonts(true);
    loadError_->setSelectable(false);
    loadError_->setWordWrap(true);
    loadError_->setMultiline(true);
    // The box takes 80 percent of the stage width: 819.2 of 1024, which leaves 102.4 on each side.
    // The height of 40 is just a start, as the box is sized to its text afterwards; y is therefore
    // worked out last.
    const float width = float(stage_->stageWidth()) * 0.8f;
    loadError_->setBoxSize(width, 40);
    loadError_->setText("The game \"" + moduleName(gameURL_) + "\" cannot start: " + reason + ".");
    loadError_->setAutoSize(TextField::AutoSize::Left);
    loadError_->setX((float(stage_->stageWidth()) - width) / 2);
    loadError_->setY((float(stage_->stageHeight()) - loadError_->boxHeight()) / 2);
    stage_->addChild(loadError_);
}

void GameWrapper::removeLoadError() {
    if (!loadError_) return;
    if (loadError_->parent()) loadError_->parent()->removeChild(loadError_);
    loadError_.reset();
}

// --- shut-down ---

void GameWrapper::shutdownGame() {
    // A shutdown during the splash stops the timer and with it the load that was to follow. There
    // is no loader yet in that case, so the call ends early below.
    if (showingSplash_) {
        removeSplash();
        showingSplash_ = false;
    }
    removeLoadError();
    if (!gameLoader_) return;
    // Raised before the module hears of the end, so events of this load that arrive during the
    // steps below are ignored, and a handshake waiting further up the call stack sees that it is
    // over.
    ++loadGeneration_;
    debug("shutting down game");
    if (apiProxy_) {
        // The local copy keeps the proxy alive through both calls, even if the module's answer
        // leads to apiProxy_ being emptied. The quit message must precede dispose, while the
        // module can still be reached.
        auto proxy = apiProxy_;
        proxy->notifyGame(GAME_QUITTING);
        proxy->dispose();
    }
    auto loader = gameLoader_;
    // Web calls still out lose the module's callbacks before its code goes.
    apis::ModuleCallbacks::dropAll();
    try {
        // Asked from inside the module's own call, the unload waits for it to return.
        loader->unloadAndStop(true);
    } catch (const std::exception&) {
        debug("unable to shut down game");
    }
    if (services_.shutdownInGameAd && services_.shutdownInGameAd()) debug("ad is shut down");
    // Done even when the unload has thrown, so a module that resists unloading still loses its
    // listeners and its place on the stage.
    loader->contentLoaderInfo().removeEventListener(events::kComplete, loadedListener_);
    loader->contentLoaderInfo().removeEventListener(events::kIoError, loadFailedListener_);
    loader->uncaughtErrorEvents().removeEventListener(events::kUncaughtError, uncaughtListener_);
    loader->removeEventListeners();
    if (loader->parent()) loader->parent()->removeChild(loader);
    gameLoader_.reset();
    apiProxy_.reset();
    gameURL_.clear();
    // The loader may be dispatching the event that led here: destroyed after it.
    if (MainLoop* loop = MainLoop::current()) loop->post([loader] {});
    debug("events and variables cleared");
}

}  // namespace qxgamewrapper
