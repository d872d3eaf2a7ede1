// A small module for the host bridge's tests, built once per way of
// meeting the host: gameReady in the constructor, later or never; an API
// that is never created; no API class at all.
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/runtime/DynamicSprite.h"
#include "platform/runtime/ModuleEntry.h"
#include "qxgameapi/ConfigAPI.h"
#include "qxgameapi/QXGameAPI.h"
#include "qxgameapi/events/QXGameEvent.h"

using namespace platform::runtime;
using qxgameapi::QXGameAPI;
using qxgameapi::events::QXGameEvent;

namespace {

// 0: in the constructor, 1: when the host calls "ready", 2: never.
constexpr int kReady = HANDSHAKE_READY;
constexpr bool kCreates = HANDSHAKE_CREATES;
constexpr bool kHasApi = HANDSHAKE_HAS_API;

int constructed = 0;
int afterQuit = 0;
std::weak_ptr<DisplayObject> document;

// Every event the module hears goes back to the host as a log line, so the
// host's record shows where in its own sequence the module heard it.
void tell(const std::string& text) {
    try {
        QXGameAPI::log("module: " + text);
    } catch (const std::exception&) {
        // Not connected yet: the host cannot hear it.
    }
}

class HandshakeDocument : public DynamicSprite {
public:
    HandshakeDocument() {
        ++constructed;
        setName("handshake-" HANDSHAKE_ID);
        if (!kCreates) return;
        QXGameAPI::create(nullptr, "tests.handshake." HANDSHAKE_ID);
        QXGameAPI::addEventListener(QXGameEvent::CONTAINER_READY, [](Event&) {
            tell("containerReady platform=" + QXGameAPI::platform);
        });
        QXGameAPI::addEventListener(QXGameEvent::SETTING_PLATFORM, [](Event&) {
            tell("setPlatform " + QXGameAPI::platform);
        });
        QXGameAPI::addEventListener(QXGameEvent::GAME_QUITTING, [](Event&) { tell("quitting"); });
        QXGameAPI::addEventListener(QXGameEvent::GAME_PAUSING, [](Event&) { tell("pausing"); });
        if (kReady == 0) QXGameAPI::gameReady();
    }
};

std::shared_ptr<Dynamic> moduleClass() {
    auto cls = std::make_shared<DynamicObject>();
    cls->method("ready", [](const std::vector<Value>&) {
        QXGameAPI::gameReady();
        return Value();
    });
    cls->property("constructed", [] { return Value(constructed); });
    cls->property("afterQuit", [] { return Value(afterQuit); });
    cls->property("platform", [] { return Value(QXGameAPI::platform); });
    cls->property("playerName", [] { return Value(QXGameAPI::playerName); });
    cls->property("hasWrapperAPI", [] { return Value(QXGameAPI::wrapperAPI != nullptr); });
    cls->property("switches", [] {
        auto c = QXGameAPI::config;
        if (!c) return Value();
        return Value(ValueArray{Value(c->showQuitButtons), Value(c->showMoreGamesButtons),
                                Value(c->showLeaderboardButtons)});
    });
    // An error of the module's code in the next frame.
    cls->method("throwLater", [](const std::vector<Value>&) {
        auto fired = std::make_shared<bool>(false);
        document.lock()->addEventListener(events::kEnterFrame, EventListener([fired](Event&) {
            if (*fired) return;
            *fired = true;
            throw std::runtime_error("the module tripped");
        }));
        return Value();
    });
    // A host service by name, as the module's library calls it.
    cls->method("apiCall", [](const std::vector<Value>& a) {
        const Value& args = a.size() > 1 ? a[1] : Value::null();
        return QXGameAPI::apiCall(a.empty() ? "" : a[0].toText(), args.asArray() ? *args.asArray() : ValueArray{});
    });
    cls->method("requestPause", [](const std::vector<Value>&) {
        QXGameAPI::requestPause();
        return Value();
    });
    // Asks the host to quit, then goes on running its own code.
    cls->method("quitAndContinue", [](const std::vector<Value>&) {
        QXGameAPI::requestQuit();
        ++afterQuit;
        return Value("returned after quit " + std::to_string(afterQuit));
    });
    return cls;
}

std::shared_ptr<DisplayObject> createDocument() {
    auto d = std::make_shared<HandshakeDocument>();
    document = d;
    return d;
}

std::shared_ptr<Dynamic> findClass(const std::string& name) {
    if (name == QXGameAPI::kQualifiedName) return kHasApi ? QXGameAPI::classObject() : nullptr;
    if (name == "tests.handshake.Module") return moduleClass();
    return nullptr;
}

}  // namespace

QX_MODULE_ENTRY {
    static const ModuleDescriptor d{kModuleAbiVersion, HANDSHAKE_FRAME_RATE, 600, 1024, &createDocument, &findClass};
    return &d;
}
