#include "apis/QXGameDataAPI.h"

#include <stdexcept>

namespace apis {

namespace {
struct State {
    bool initialized = false;
    std::string gameId, deviceId, context;
    bool dadarGame = false;
    QXGameDataAPI::Sender sender;
};
State& state() {
    static State s;
    return s;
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
    auto& s = state();
    if (!s.initialized) throw std::logic_error("GameData API not initialized");
    if (!s.sender) return;
    s.sender(StatReport{s.gameId, s.deviceId, s.context, s.dadarGame, stat, data, std::move(onSuccess),
                        std::move(onError)});
}

QXGameDataAPI::Sender QXGameDataAPI::setSender(Sender sender) {
    Sender previous = std::move(state().sender);
    state().sender = std::move(sender);
    return previous;
}

void QXGameDataAPI::reset() { state() = State{}; }

}  // namespace apis
