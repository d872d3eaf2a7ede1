/*
 * Keeps the identification given at start-up in one process-wide state and adds it to each stat
 * and subscription handed to the installed sender or subscriber. The web service is one such pair,
 * turning a report into a GET; without a pair, reports are dropped. In multi mode, loading a title
 * swaps its game id into that state and unloading puts the main one back, so stats in between
 * count for the title. init has to come before any stat or subscription.
 */
#include "apis/QXGameDataAPI.h"

#include <stdexcept>

#include "apis/APICall.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/PublisherSites.h"

namespace apis {

namespace {
constexpr const char* kNotInitialized = "GameData API not initialized";

struct State {
    bool initialized = false;
    std::string gameId, deviceId, context;
    bool dadarGame = false;
    QXGameDataAPI::Sender sender;
    QXGameDataAPI::Subscriber subscriber;
    const platform::runtime::Clock* clock = nullptr;
    std::string mainGameId;  // while a title is loaded
    bool titleLoaded = false;
    int64_t titleLoadedMs = 0;
    std::string root;
};
State& state() {
    static State s;
    return s;
}
// The gate for everything that reports: it throws before a sender is even looked for.
const State& ready() {
    const auto& s = state();
    if (!s.initialized) throw std::logic_error(kNotInitialized);
    return s;
}
// A clock set by hand goes first, then the application's; with neither, time stands at 0 and
// titles last 0 seconds.
int64_t nowMs() {
    const auto& s = state();
    if (s.clock) return s.clock->nowMs();
    auto* app = platform::runtime::Application::instance();
    return app ? app->clock().nowMs() : 0;
}
}  // namespace

void QXGameDataAPI::init(const std::string& gameId, const std::string& deviceId, const std::string& context,
                         bool dadarGame) {
    auto& s = state();
    s.gameId = gameId;
    s.deviceId = deviceId;
    s.context = context;
    s.dadarGame = dadarGame;
    s.initialized = true;
}

bool QXGameDataAPI::initialized() { return state().initialized; }

void QXGameDataAPI::logStat(int stat, const std::string& data, Callback onSuccess, Callback onError) {
    const auto& s = ready();
    if (!s.sender) return;
    // The ids are copied into the report, so a later title switch does not alter one a sender has
    // kept.
    s.sender(StatReport{s.gameId, s.deviceId, s.context, s.dadarGame, stat, data, std::move(onSuccess),
                        std::move(onError)});
}

void QXGameDataAPI::subscribe(const std::string& email, const std::string& name, Callback onSuccess,
                              Callback onError) {
    const auto& s = ready();
    if (!s.subscriber) return;
    s.subscriber(Subscription{s.gameId, s.deviceId, s.context, email, name, std::move(onSuccess), std::move(onError)});
}

void QXGameDataAPI::dadarGameLoaded(const std::string& gameId) {
    auto& s = state();
    // Also true before init, so a call that early returns here instead of throwing in logStat.
    if (!s.dadarGame) return;
    if (s.titleLoaded)
        platform::runtime::Trace::write(
            "[QXGameDataAPI] Bad game switch, no unload called for previous dadar game.");
    // Sent before the switch, so it goes out under the id in force until now, with the new title's
    // id as data.
    logStat(STAT_COMBOGAME_LOAD, gameId);
    // Saved only when coming from the main game. With main "1" and titles "7" then "8" loaded
    // without an unload, it stays "1" and is not overwritten by "7".
    if (!s.titleLoaded) s.mainGameId = s.gameId;
    s.gameId = gameId;
    s.titleLoaded = true;
    s.titleLoadedMs = nowMs();
}

void QXGameDataAPI::unloadDadarGame() {
    auto& s = state();
    if (!s.dadarGame || !s.titleLoaded) return;
    // Copied first, as the next line overwrites it.
    std::string titleId = s.gameId;
    s.gameId = s.mainGameId;
    s.titleLoaded = false;
    // Goes out under the main game's id again. A title "7" that ran 90500 ms gives "7,90": the
    // division drops the rest.
    logStat(STAT_COMBOGAME_UNLOAD, titleId + "," + std::to_string((nowMs() - s.titleLoadedMs) / 1000));
}

QXGameDataAPI::Subscriber QXGameDataAPI::setSubscriber(Subscriber subscriber) {
    Subscriber previous = std::move(state().subscriber);
    state().subscriber = std::move(subscriber);
    return previous;
}

// Only the pointer is kept, so the clock must outlive its use here; null goes back to the
// application's.
void QXGameDataAPI::setClock(const platform::runtime::Clock* clock) { state().clock = clock; }

QXGameDataAPI::Sender QXGameDataAPI::setSender(Sender sender) {
    Sender previous = std::move(state().sender);
    state().sender = std::move(sender);
    return previous;
}

std::string QXGameDataAPI::serviceRoot() {
    const auto& root = state().root;
    return root.empty() ? qxgamewrapper::PublisherSites::webRoot() + "/gamedata/" : root;
}

void QXGameDataAPI::setServiceRoot(const std::string& root) { state().root = root; }

void QXGameDataAPI::useWebService() {
    setSender(sendStatRequest);
    setSubscriber(sendSubscribeRequest);
}

void QXGameDataAPI::sendStatRequest(const StatReport& r) {
    APICall::Arguments args{{"game_id", r.gameId}, {"device", r.deviceId}, {"context", r.context},
                            {"stat", std::to_string(r.stat)}};
    if (!r.data.empty()) args.emplace_back("data", r.data);
    // For this stat the data is itself a device id, so it is masked in the log line; the request
    // still carries it.
    const std::set<std::string> secret =
        r.stat == kStatDeviceId ? std::set<std::string>{"data"} : std::set<std::string>{};
    auto call = APICall::send(serviceRoot(), "logStat", args, APICall::ErrorRule::AnyErrorMember, secret);
    // Setting these after the send is in time, because the reply is handled later on the main
    // loop.
    call->onSuccess = r.onSuccess;
    call->onError = r.onError;
}

void QXGameDataAPI::sendSubscribeRequest(const Subscription& s) {
    APICall::Arguments args{{"game_id", s.gameId}, {"device", s.deviceId}, {"context", s.context}, {"email", s.email}};
    if (!s.name.empty()) args.emplace_back("name", s.name);
    auto call = APICall::send(serviceRoot(), "subscribe", args);
    call->onSuccess = s.onSuccess;
    call->onError = s.onError;
}

// Clears the clock and any loaded title as well.
void QXGameDataAPI::reset() { state() = State{}; }

}  // namespace apis
