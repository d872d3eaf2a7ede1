/*
 * Plays the host's side of the game API. handOver fills in the API object's properties and passes
 * it a callback through __containerReady; commands then arrive at that callback, while services
 * added with addService are called on the wrapper object.
 */
#include "TitleTestHost.h"

#include "qxgameapi/QXGameAPI.h"

using platform::runtime::Value;
using platform::runtime::ValueArray;
using platform::runtime::ValueFunction;

namespace {

std::string describe(const std::string& name, const ValueArray& args) {
    std::string text = name;
    for (const Value& a : args) text += " [" + a.toText() + "]";
    return text;
}

}  // namespace

TitleTestHost::TitleTestHost()
    : api(qxgameapi::QXGameAPI::classObject()), wrapper(std::make_shared<platform::runtime::DynamicObject>()) {}

void TitleTestHost::handOver(bool leaderboard, bool moreGames, bool quit) {
    api->set("platform", "desktop");
    api->set("playerName", "Guest");
    api->set("wrapperAPI", Value(std::static_pointer_cast<platform::runtime::Dynamic>(wrapper)));
    // Without a config object the three switches are simply not set.
    if (auto config = api->get("config").asRef()) {
        config->set("showLeaderboardButtons", leaderboard);
        config->set("showMoreGamesButtons", moreGames);
        config->set("showQuitButtons", quit);
    }
    ValueFunction callback = [this](const std::vector<Value>& a) {
        ValueArray args;
        if (a.size() > 2)
            if (auto* list = a[2].asArray()) args = *list;
        calls.push_back(describe(a.at(0).toText(), args));
        // A missing tag is stored as an empty text, so each command has an entry. Service calls
        // add to calls but not to tags, so the two lists share indices only while no service has
        // been called.
        tags.push_back(a.size() > 1 ? a[1].toText() : "");
        return Value();
    };
    api->call("__containerReady", {Value(callback)});
    api->set("platform", "desktop");
    notify("qxSetPlatform");
}

void TitleTestHost::notify(const std::string& message) {
    api->call("__onContainerMessage", {message, Value(ValueArray{Value(0)})});
}

void TitleTestHost::addService(const std::string& name, Value result) {
    wrapper->method(name, [this, name, result](const std::vector<Value>& args) {
        calls.push_back(describe(name, args));
        return result;
    });
}
