#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Dynamic.h"
#include "platform/runtime/Value.h"

// A host that loads a title directly and meets its game API only by name,
// as the real host does. Commands and service calls are recorded in one
// list, in order, as the name followed by the arguments in brackets.
class TitleTestHost {
public:
    TitleTestHost();

    // The host's half of the handshake, with its three button switches.
    void handOver(bool leaderboard = true, bool moreGames = true, bool quit = true);
    // A container message with its usual argument list [0].
    void notify(const std::string& message);
    // A host service answering `result`.
    void addService(const std::string& name, platform::runtime::Value result = {});

    std::shared_ptr<platform::runtime::Dynamic> api;
    std::shared_ptr<platform::runtime::DynamicObject> wrapper;
    std::vector<std::string> calls;
    std::vector<std::string> tags;  // the tag of each command
};
