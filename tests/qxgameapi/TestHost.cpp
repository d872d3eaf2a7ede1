/*
 * Plays the host's side of the library for tests: it hands the class object its platform, services
 * object and command callback, then sends it messages by name. Commands that come back and service
 * calls are recorded in public lists for the test to read. handOver comes first, since it installs
 * the callback that fills the command list.
 */
#include "qxgameapi/TestHost.h"

#include "qxgameapi/QXGameAPI.h"

namespace qxgameapi::testing {

using platform::runtime::Value;
using platform::runtime::ValueArray;
using platform::runtime::ValueFunction;

TestHost::TestHost() : TestHost(QXGameAPI::classObject()) {}

TestHost::TestHost(std::shared_ptr<platform::runtime::Dynamic> classObject)
    : api(std::move(classObject)), wrapper(std::make_shared<platform::runtime::DynamicObject>()) {}

void TestHost::handOver(const std::string& platformName) { handOver(platformName, Switches{}); }

void TestHost::handOver(const std::string& platformName, Switches switches) {
    api->set("platform", platformName);
    api->set("playerName", "Guest");
    api->set("wrapperAPI", Value(std::static_pointer_cast<platform::runtime::Dynamic>(wrapper)));
    if (auto config = api->get("config").asRef()) {
        config->set("showQuitButtons", switches.quit);
        config->set("showMoreGamesButtons", switches.moreGames);
        config->set("showLeaderboardButtons", switches.leaderboard);
    } else {
        configMissingAtHandOver = true;
    }
    // The callback holds this host's address, so the host has to outlive its use. A command with
    // fewer than three arguments throws from at(); a third argument that is no array leaves args
    // empty.
    ValueFunction callback = [this](const std::vector<Value>& a) {
        Command c{a.at(0).toText(), a.at(1).toText(), {}};
        if (auto* list = a.at(2).asArray()) c.args = *list;
        commands.push_back(c);
        // Logged before the reply below, so a pause command comes ahead of whatever events the
        // module's answer adds to the timeline.
        if (timeline) timeline->push_back("cmd:" + c.name);
        // The host answers a module's pause and resume requests in kind.
        if (c.name == "qxRequestPauseGame") notify("qxwGamePausing");
        if (c.name == "qxRequestResumeGame") notify("qxwGameResumed");
        return Value();
    };
    api->call("__containerReady", {Value(callback)});
    api->set("platform", platformName);
    notify("qxSetPlatform");
}

void TestHost::notify(const std::string& message) {
    api->call("__onContainerMessage", {message, Value(ValueArray{Value(0)})});
}

void TestHost::dispose() { api->call("__dispose", {}); }

void TestHost::addService(const std::string& name, Value result) {
    addService(name, [result] { return result; });
}

void TestHost::addService(const std::string& name, std::function<Value()> body) {
    wrapper->method(name, [this, name, body](const std::vector<Value>& args) {
        serviceCalls.push_back({name, args});
        return body();
    });
}

}  // namespace qxgameapi::testing
