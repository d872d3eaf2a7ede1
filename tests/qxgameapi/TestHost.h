#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Dynamic.h"
#include "platform/runtime/Value.h"

namespace qxgameapi::testing {

// A small host that meets the library only by name, as the real host does:
// through the class object, a host object of services and a command callback.
class TestHost {
public:
    struct Command {
        std::string name;
        std::string tag;
        platform::runtime::ValueArray args;
    };
    struct ServiceCall {
        std::string name;
        platform::runtime::ValueArray args;
    };

    TestHost();
    // A host of the library inside a loaded module, reached through its class object.
    explicit TestHost(std::shared_ptr<platform::runtime::Dynamic> classObject);

    // The button switches the host writes into the module's config.
    struct Switches {
        bool quit = true;
        bool moreGames = true;
        bool leaderboard = false;
    };
    // The host's half of the handshake, step by step as the host runs it.
    void handOver(const std::string& platformName = "desktop");
    void handOver(const std::string& platformName, Switches switches);
    void notify(const std::string& message);
    void dispose();

    // A service of the host object that records its call and answers `result`.
    void addService(const std::string& name, platform::runtime::Value result = {});
    void addService(const std::string& name, std::function<platform::runtime::Value()> body);

    std::shared_ptr<platform::runtime::Dynamic> api;              // the library's class object
    std::shared_ptr<platform::runtime::DynamicObject> wrapper;   // the host object (wrapperAPI)
    std::vector<Command> commands;
    std::vector<ServiceCall> serviceCalls;
    // Commands and module events in the order they happened ("cmd:" / "event:" + name).
    std::vector<std::string>* timeline = nullptr;
    bool configMissingAtHandOver = false;
};

}  // namespace qxgameapi::testing
