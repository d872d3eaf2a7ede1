/*
 * Links one game module to its host through static state and a single instance. A ready handshake
 * joins the two sides: gameReady and containerReady may come in either order, and the later one
 * triggers the announcement. After that, commands go out through the host's callback, and host
 * messages come in by name and are raised as events on the instance. Services take another road,
 * as calls by name on wrapperAPI, and use the callback only to report a failure. create must come
 * before gameReady, the commands and the service wrappers, which throw without an instance.
 */
#include "qxgameapi/QXGameAPI.h"

#include <stdexcept>
#include <system_error>

#include "platform/runtime/Trace.h"
#include "qxgameapi/CoinsAPI.h"
#include "qxgameapi/ConfigAPI.h"
#include "qxgameapi/GamedataAPI.h"
#include "qxgameapi/InsightsAPI.h"
#include "qxgameapi/ListenerContainer.h"
#include "qxgameapi/events/QXGameEvent.h"

namespace qxgameapi {

using events::QXGameEvent;

namespace {

constexpr const char* kAlreadyInitialized = "QXGameAPI Already Initialized.";
constexpr const char* kDirectConstruction = "Initialize QXGameAPI with QXGameAPI.create(Stage,gameId).";
constexpr const char* kNotInitialized = "QXGameAPI Not initialized; call create(Stage,gameId).";
constexpr const char* kNotReady = "API not ready; wait for QXGameEvent.CONTAINER_READY.";
constexpr const char* kInvalidStatType =
    "Invalid stat type.  Valid types are QXGameAPI.STAT_TYPE_MIN, QXGameAPI.STAT_TYPE_MAX, "
    "QXGameAPI.STAT_TYPE_REPLACE";
// Value of platform from construction until the host writes the real one.
constexpr const char* kPlatformPending = "willBeSetAfterAPIReadyEvent";

// Container message -> event type raised on the instance. Any other name raises nothing.
struct MessageEvent {
    const char* message;
    const char* event;
};
constexpr MessageEvent kMessageEvents[] = {
    {"qxSetPlatform", QXGameEvent::SETTING_PLATFORM},
    {"qxProfileChanged", QXGameEvent::PROFILE_CHANGED},
    {"qxUserPressedBackButton", QXGameEvent::USER_PRESSED_BACK_BUTTON},
    {"qxwGamePausing", QXGameEvent::GAME_PAUSING},
    {"qxwGameResumed", QXGameEvent::GAME_RESUMED},
    {"qxwMoreGamesShowing", QXGameEvent::MORE_GAMES_SHOWING},
    {"qxwMoreGamesDismissed", QXGameEvent::MORE_GAMES_DISMISSED},
    {"qxwGameQuitting", QXGameEvent::GAME_QUITTING},
};

// The library's debug traces go to the runtime's trace output.
void trace(const std::string& line) { ::platform::runtime::Trace::write(line); }

// Errors that cross from the host are standard exceptions; only a
// system_error carries a numeric id.
int errorId(const std::exception& e) {
    // The pointer form of dynamic_cast gives null for other exception types, so a runtime_error
    // yields 0, while a system_error whose code has value 5 yields 5.
    if (auto* se = dynamic_cast<const std::system_error*>(&e)) return se->code().value();
    return 0;
}

}  // namespace

std::string QXGameAPI::platform;
std::shared_ptr<::platform::runtime::Dynamic> QXGameAPI::wrapperAPI;
std::string QXGameAPI::playerName = "NotSet";
bool QXGameAPI::gameHandlesBackButton = false;
std::shared_ptr<ConfigAPI> QXGameAPI::config;
std::shared_ptr<GamedataAPI> QXGameAPI::gamedata;
// Unlike config and gamedata, which are null until create, coins and insights exist from load and
// can be called before there is an instance.
std::shared_ptr<CoinsAPI> QXGameAPI::coins = std::make_shared<CoinsAPI>();
std::shared_ptr<InsightsAPI> QXGameAPI::insights = std::make_shared<InsightsAPI>();

bool QXGameAPI::_isGameReady = false;
bool QXGameAPI::_isContainerReady = false;
bool QXGameAPI::_creating = false;
::platform::runtime::Value QXGameAPI::_containerCallback;
std::shared_ptr<QXGameAPI> QXGameAPI::_instance;

QXGameAPI::QXGameAPI(Stage* stage, std::string gameId) : stage_(stage), gameId_(std::move(gameId)) {
    // The constructor has to be public for make_shared, so this flag is what restricts it to
    // create. The check comes first, so a refused construction leaves platform unchanged.
    if (!_creating) throw std::runtime_error(kDirectConstruction);
    platform = kPlatformPending;
}

QXGameAPI::~QXGameAPI() = default;

// --- life cycle ---

std::shared_ptr<QXGameAPI> QXGameAPI::create(Stage* stage, const std::string& gameId) {
    // One instance at a time: a second create throws until dispose or resetLoadedState has dropped
    // the first.
    if (_instance) throw std::runtime_error(kAlreadyInitialized);
    // Scope guard: the flag falls back to false even if construction throws, so a failed create
    // does not leave the constructor open to direct use.
    struct Creating {
        Creating() { _creating = true; }
        ~Creating() { _creating = false; }
    } creating;
    // The constructor overwrites platform with the pending text, so a value written before create
    // is lost.
    _instance = std::make_shared<QXGameAPI>(stage, gameId);
    gamedata = std::make_shared<GamedataAPI>();
    config = std::make_shared<ConfigAPI>();
    return _instance;
}

std::shared_ptr<QXGameAPI> QXGameAPI::getInstance() {
    if (!_instance) throw std::runtime_error(kNotInitialized);
    return _instance;
}

void QXGameAPI::announceReady() {
    // The event first: its listeners run to completion, and whatever they
    // send reaches the host before "qxGameReady".
    auto api = getInstance();
    // The local shared pointer keeps the instance alive through the dispatch, so gameId_ can still
    // be read afterwards even if a listener calls dispose.
    QXGameEvent ready(QXGameEvent::CONTAINER_READY);
    api->dispatchEvent(ready);
    containerDispatch("qxGameReady", api->gameId_, {});
}

// Game half of the handshake. If the host is already ready, the announcement goes out at once;
// otherwise it waits for containerReady.
void QXGameAPI::gameReady() {
    getInstance();
    // Repeated calls do nothing. The flag is set before announcing, so a CONTAINER_READY listener
    // that calls gameReady again returns here instead of announcing twice.
    if (_isGameReady) return;
    _isGameReady = true;
    if (_isContainerReady) announceReady();
}

void QXGameAPI::addEventListener(const std::string& type, const EventListener& listener, bool useCapture,
                                 int priority, bool /*useWeakReference*/) {
    auto api = getInstance();
    // The qualified name reaches the base class version, since this static method hides it and a
    // plain call would recurse.
    api->EventDispatcher::addEventListener(type, listener, useCapture, priority);
    // Every call adds a record, even for a registration already listed: adding the same listener
    // twice makes activeListenerCount grow by 2.
    api->activeListeners_.push_back(std::make_unique<ListenerContainer>(api.get(), type, listener, useCapture));
}

void QXGameAPI::removeEventListener(const std::string& type, const EventListener& listener, bool useCapture) {
    EventDispatcher::removeEventListener(type, listener, useCapture);
    // Drops all records equal in type, listener and capture flag, so one removal clears repeated
    // registrations from the list. A listener added with capture true is not matched by a removal
    // with false.
    std::erase_if(activeListeners_, [&](const std::unique_ptr<ListenerContainer>& record) {
        return record->equals(type, listener, useCapture);
    });
}

// Used by ListenerContainer::dispose, whose record has already been taken off the list.
void QXGameAPI::removeSuperListener(const std::string& type, const EventListener& listener, bool useCapture) {
    EventDispatcher::removeEventListener(type, listener, useCapture);
}

bool QXGameAPI::isContainerReady() const { return _isContainerReady; }

// --- host-facing ---

void QXGameAPI::containerReady(const Value& callback) {
    // The callback is stored before the announcement, which sends "qxGameReady" through it. There
    // is no repeat check here: once the game is ready, each further call replaces the callback and
    // announces again.
    _containerCallback = callback;
    _isContainerReady = true;
    if (_isGameReady) announceReady();
}

void QXGameAPI::onContainerMessage(const std::string& name, const ValueArray& args) {
    trace("on container message:" + name + "/" + std::to_string(args.size()));
    // Early messages are dropped, not queued, so the module never sees those sent before
    // gameReady. The host's own ready flag plays no part in this test.
    if (!_isGameReady) {
        trace("container msg ignored, game not ready.");
        return;
    }
    for (const auto& entry : kMessageEvents) {
        // Names must match exactly. "qxwGamePausing" raises GAME_PAUSING, whereas an unlisted name
        // ends the loop with nothing but the trace. The message arguments are not passed on to the
        // event; just their count is traced.
        if (name == entry.message) {
            auto api = getInstance();
            QXGameEvent event(entry.event);
            api->dispatchEvent(event);
            return;
        }
    }
}

// Takes the module's listeners off and releases the instance; a second call does nothing. The
// readiness flags, the callback and the static services keep their values, which resetLoadedState
// clears.
void QXGameAPI::dispose() {
    if (!_instance) return;
    auto api = _instance;  // kept alive while its records go
    while (!api->activeListeners_.empty()) {
        // Newest first. The record leaves the list before it is disposed, so the list never holds
        // one with cleared fields, and the loop ends because each turn shortens it.
        auto record = std::move(api->activeListeners_.back());
        api->activeListeners_.pop_back();
        record->dispose();
    }
    // A module that still holds its own shared pointer keeps the object, but getInstance throws
    // from here on.
    _instance.reset();
}

// --- commands ---

void QXGameAPI::containerDispatch(const std::string& command, const std::string& tag, ValueArray args) {
    // Checked before the callback is touched, because until containerReady it holds no host
    // function.
    if (!_isContainerReady) throw std::runtime_error(kNotReady);
    trace("**dispatch internal:" + command);
    // The host function gets three arguments however many the command has, as the list travels as
    // one value. For game id "g", setFrameRate(30) arrives as "qxSetFrameRate", "g", [30].
    _containerCallback.call({Value(command), Value(tag), Value(std::move(args))});
}

// getInstance is evaluated as an argument, before containerDispatch runs, so with neither an
// instance nor a ready host the caller sees the "Not initialized" error. The static commands below
// follow the same pattern.
void QXGameAPI::requestPause() { containerDispatch("qxRequestPauseGame", getInstance()->gameId_, {}); }
void QXGameAPI::requestResume() { containerDispatch("qxRequestResumeGame", getInstance()->gameId_, {}); }
void QXGameAPI::showMoreGames() { containerDispatch("qxRequestShowMoreGames", getInstance()->gameId_, {}); }
void QXGameAPI::requestQuit() { containerDispatch("qxRequestQuitGame", getInstance()->gameId_, {}); }
void QXGameAPI::log(const std::string& text) { containerDispatch("qxLog", getInstance()->gameId_, {text}); }
void QXGameAPI::changeProfile() { containerDispatch("qxChangeProfile", getInstance()->gameId_, {}); }
void QXGameAPI::setFrameRate(double rate) {
    containerDispatch("qxSetFrameRate", getInstance()->gameId_, {rate});
}
void QXGameAPI::setStageQuality(const std::string& quality) {
    containerDispatch("qxSetStageQuality", getInstance()->gameId_, {quality});
}

void QXGameAPI::submitStat(const std::string& statName, int64_t value, bool showLeaderboard,
                           const std::string& statType) {
    // Compared by content and case, so "max" passes and "Max" throws. The check precedes the
    // readiness test, so a bad type is reported even while the host is not ready.
    if (statType != STAT_TYPE_MAX && statType != STAT_TYPE_MIN && statType != STAT_TYPE_REPLACE)
        throw std::runtime_error(kInvalidStatType);
    containerDispatch("qxReceiveStat", gameId_,
                      {statName, Value(static_cast<long long>(value)), showLeaderboard, statType});
}

// As an instance method it uses its own gameId_ and does not go through getInstance.
void QXGameAPI::showLeaderboard(const std::string& statName) {
    containerDispatch("qxShowLeaderBoard", gameId_, {statName});
}

void QXGameAPI::showAd(double x, double y) { containerDispatch("qxShowAd", getInstance()->gameId_, {x, y}); }
void QXGameAPI::removeAd() { containerDispatch("qxRemoveAd", getInstance()->gameId_, {}); }
void QXGameAPI::showNextAd() { containerDispatch("qxShowNextAd", getInstance()->gameId_, {}); }
// Static entry to the instance method whose name is spelt differently; the command sent is
// "openAppPurchasePage" either way.
void QXGameAPI::openAppPurchasePage(const std::string& packageName) {
    getInstance()->openAppPurchagePage(packageName);
}
void QXGameAPI::openAppPurchagePage(const std::string& packageName) {
    containerDispatch("openAppPurchasePage", gameId_, {packageName});
}
void QXGameAPI::customCommand(const std::string& text) {
    containerDispatch("customCommand", getInstance()->gameId_, {text});
}

// --- services ---

QXGameAPI::Value QXGameAPI::apiCall(const std::string& serviceName, const ValueArray& args) {
    // These three tests make an unsupported service a quiet no-op: the caller gets null and
    // nothing is logged.
    if (!wrapperAPI) return {};
    if (!wrapperAPI->has(serviceName)) return {};
    if (wrapperAPI->get(serviceName).isNull()) return {};
    // Filled by the handlers and read after them. If submitScore throws a runtime_error saying
    // "offline", the host logs "failed api call of:submitScore message:offline error id:0".
    std::string message;
    int id = 0;
    try {
        return wrapperAPI->call(serviceName, args);
    } catch (const std::exception& e) {
        message = e.what();
        id = errorId(e);
    } catch (...) {
        // Catches thrown objects not derived from std::exception; they have no text to read, and
        // id stays 0.
        message = "unknown error";
    }
    // Outside the handler: the report may itself throw (not ready), and that error is the caller's.
    containerDispatch("qxLog", "failed",
                      {"failed api call of:" + serviceName + " message:" + message + " error id:" +
                       std::to_string(id)});
    return {};
}

// Keeps "no answer" apart from an empty answer: null gives nullopt, empty text gives an empty
// string.
std::optional<std::string> QXGameAPI::textResult(const Value& result) {
    if (result.isNull()) return std::nullopt;
    return result.toText();
}

bool QXGameAPI::isPackageInstalled(const std::string& packageName) {
    // Called just for its throw: the service wrappers require create to have run, although apiCall
    // itself does not. The returned pointer is discarded.
    getInstance();
    trace("[QXGameAPI] Checking if package is installed: " + packageName);
    return apiCall("isPackageInstalled", {packageName}).toBool(false);
}
bool QXGameAPI::usingGameServices() {
    getInstance();
    return apiCall("usingGameServices", {}).toBool(false);
}
std::optional<std::string> QXGameAPI::getGameServicesName() {
    getInstance();
    return textResult(apiCall("getGameServicesName", {}));
}
// The result is dropped here and in the other void wrappers, so the caller cannot tell a missing
// service from a completed one.
void QXGameAPI::displayScoreboard(const std::string& boardId) {
    getInstance();
    apiCall("displayScoreboard", {boardId});
}
void QXGameAPI::hideScoreboard() {
    getInstance();
    apiCall("hideScoreboard", {});
}
void QXGameAPI::submitScore(const std::string& boardId, double score, const std::string& extra) {
    getInstance();
    apiCall("submitScore", {boardId, score, extra});
}
void QXGameAPI::grantAchievement(const std::string& achievementId) {
    getInstance();
    apiCall("grantAchievement", {achievementId});
}
void QXGameAPI::showAchievements() {
    getInstance();
    apiCall("showAchievements", {});
}
bool QXGameAPI::hasAchievement(const std::string& achievementId) {
    getInstance();
    return apiCall("hasAchievement", {achievementId}).toBool(false);
}
void QXGameAPI::initChartBoost(const std::string& appId, const std::string& appSignature) {
    getInstance();
    apiCall("initChartBoost", {appId, appSignature});
}
void QXGameAPI::chartBoostShowInterstitial(const std::string& location) {
    getInstance();
    apiCall("chartBoostShowInterstitial", {location});
}
void QXGameAPI::chartBoostShowMoreApps() {
    getInstance();
    apiCall("chartBoostShowMoreApps", {});
}
void QXGameAPI::show3rdPartyAd(const std::string& location, const std::string& extra) {
    getInstance();
    // The service name differs from the method name; the host must offer "showAdvertisement".
    apiCall("showAdvertisement", {location, extra});
}
std::optional<std::string> QXGameAPI::getFilePath(const std::string& fileName) {
    getInstance();
    return textResult(apiCall("getFilePath", {fileName}));
}
std::optional<std::string> QXGameAPI::getConfigVariable(const std::string& name) {
    getInstance();
    return textResult(apiCall("getConfigVariable", {name}));
}
void QXGameAPI::initPocketChange(const std::string& id) {
    getInstance();
    apiCall("initPocketChange", {id});
}
void QXGameAPI::showRewardScreen() {
    getInstance();
    apiCall("showRewardScreen", {});
}
void QXGameAPI::showShopScreen() {
    getInstance();
    apiCall("showShopScreen", {});
}
void QXGameAPI::showMorePocketChangeGames() {
    getInstance();
    apiCall("showMorePocketChangeGames", {});
}
void QXGameAPI::reportGameState(const std::string& state) {
    getInstance();
    apiCall("reportGameState", {state});
}
void QXGameAPI::showRewardsOverlay(const std::string& first, const std::string& second) {
    getInstance();
    apiCall("showRewardsOverlay", {first, second});
}
void QXGameAPI::hideRewardsOverlay() {
    getInstance();
    apiCall("hideRewardsOverlay", {});
}

// --- the class as the host sees it ---

std::shared_ptr<::platform::runtime::Dynamic> QXGameAPI::classObject() {
    using ::platform::runtime::DynamicObject;
    // The lambdas capture no values of the statics and read or write them on each access, so the
    // host sees current values through an object built earlier.
    auto cls = std::make_shared<DynamicObject>();
    using Args = std::vector<Value>;
    // Adapts a void operation to the method signature by returning a null value. It catches
    // nothing, so an exception such as the not-ready error passes on to whoever called by name.
    auto none = [](auto fn) { return [fn](const Args& a) { fn(a); return Value(); }; };
    // Turns an absent string back into null, the reverse of textResult.
    auto text = [](const std::optional<std::string>& t) { return t ? Value(*t) : Value(); };

    // Registered with a getter and no setter, as config is below.
    cls->property("VERSION", [] { return Value(VERSION); });
    cls->property(
        "platform", [] { return Value(platform); }, [](const Value& v) { platform = v.toText(); });
    cls->property(
        "playerName", [] { return Value(playerName); }, [](const Value& v) { playerName = v.toText(); });
    cls->property(
        "gameHandlesBackButton", [] { return Value(gameHandlesBackButton); },
        [](const Value& v) { gameHandlesBackButton = v.toBool(false); });
    // Null before create. Afterwards the host gets the live ConfigAPI object and sets its switches
    // by name on that, rather than replacing the object.
    cls->property("config", [] {
        return config ? Value(std::static_pointer_cast<Dynamic>(config)) : Value();
    });
    // Anything but an object reference leaves no host object.
    cls->property(
        "wrapperAPI", [] { return wrapperAPI ? Value(wrapperAPI) : Value(); },
        [](const Value& v) { wrapperAPI = v.asRef(); });

    // Host-facing.
    cls->method("__containerReady", none([](const Args& a) { containerReady(a.size() ? a[0] : Value()); }));
    cls->method("__onContainerMessage", none([](const Args& a) {
                    // A missing second argument, or one that is not an array, becomes an empty
                    // list: a call with just "qxwGameResumed" still raises its event.
                    const Value& list = a.size() > 1 ? a[1] : Value::null();
                    onContainerMessage(a.size() ? a[0].toText() : "", list.asArray() ? *list.asArray() : Args{});
                }));
    cls->method("__dispose", none([](const Args&) { dispose(); }));

    // Module-facing statics, for callers that reach the class by name.
    cls->method("gameReady", none([](const Args&) { gameReady(); }));
    cls->method("requestPause", none([](const Args&) { requestPause(); }));
    cls->method("requestResume", none([](const Args&) { requestResume(); }));
    cls->method("showMoreGames", none([](const Args&) { showMoreGames(); }));
    cls->method("requestQuit", none([](const Args&) { requestQuit(); }));
    // Argument counts are checked before indexing, here and below: missing text becomes "" and a
    // missing number 0.0, so a short call still reaches the operation.
    cls->method("log", none([](const Args& a) { log(a.size() ? a[0].toText() : ""); }));
    cls->method("changeProfile", none([](const Args&) { changeProfile(); }));
    cls->method("setFrameRate", none([](const Args& a) { setFrameRate(a.size() ? a[0].toNumber() : 0.0); }));
    cls->method("setStageQuality",
                none([](const Args& a) { setStageQuality(a.size() ? a[0].toText() : ""); }));
    cls->method("showAd", none([](const Args& a) {
                    // Each coordinate is tested separately, so a call with just 10 gives x = 10
                    // and y = 0.
                    showAd(a.size() > 0 ? a[0].toNumber() : 0.0, a.size() > 1 ? a[1].toNumber() : 0.0);
                }));
    cls->method("removeAd", none([](const Args&) { removeAd(); }));
    cls->method("showNextAd", none([](const Args&) { showNextAd(); }));
    cls->method("openAppPurchasePage",
                none([](const Args& a) { openAppPurchasePage(a.size() ? a[0].toText() : ""); }));
    cls->method("customCommand", none([](const Args& a) { customCommand(a.size() ? a[0].toText() : ""); }));
    cls->method("reportGameState",
                none([](const Args& a) { reportGameState(a.size() ? a[0].toText() : ""); }));
    cls->method("show3rdPartyAd", none([](const Args& a) {
                    show3rdPartyAd(a.size() > 0 ? a[0].toText() : "", a.size() > 1 ? a[1].toText() : "");
                }));
    // Registered without the none wrapper, because the caller needs the result; the same holds for
    // isPackageInstalled.
    cls->method("getConfigVariable",
                [text](const Args& a) { return text(getConfigVariable(a.size() ? a[0].toText() : "")); });
    cls->method("isPackageInstalled",
                [](const Args& a) { return Value(isPackageInstalled(a.size() ? a[0].toText() : "")); });
    return cls;
}

// Repeats the initial values of the static definitions above, so a static added there needs a line
// here too, or its value carries over into the next run.
void QXGameAPI::resetLoadedState() {
    // Releases the instance without disposing its listener records one by one. Anyone still
    // holding the object keeps it with its listeners attached.
    _instance.reset();
    platform.clear();
    wrapperAPI.reset();
    playerName = "NotSet";
    gameHandlesBackButton = false;
    config.reset();
    gamedata.reset();
    coins = std::make_shared<CoinsAPI>();
    insights = std::make_shared<InsightsAPI>();
    _isGameReady = false;
    _isContainerReady = false;
    _creating = false;
    // Lets go of the host's function, so nothing here keeps it alive after the reset.
    _containerCallback = Value();
}

}  // namespace qxgameapi
