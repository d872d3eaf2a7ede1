// A test-only module named game for the host's end-to-end runs: it shakes
// hands, shows what it last heard from the host, handles the back key and
// quits when its "Quit" text is tapped. "Bonus?" asks the host's rewarded
// services whether a video can be had and "Watch" asks for it, by name as a
// title would; the outcome's container message shows too. Every event also
// goes back to the host as a log line.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Dynamic.h"
#include "platform/runtime/DynamicSprite.h"
#include "platform/runtime/ModuleEntry.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/TextField.h"
#include "qxgameapi/QXGameAPI.h"
#include "qxgameapi/events/QXGameEvent.h"

using namespace platform::runtime;
using qxgameapi::QXGameAPI;
using qxgameapi::events::QXGameEvent;

namespace {

// What the module shows; set while its document lives.
std::function<void(const std::string&)>& showState() {
    static std::function<void(const std::string&)> show;
    return show;
}

void tell(const std::string& text) {
    try {
        QXGameAPI::log("module: " + text);
    } catch (const std::exception&) {
        // Not connected yet: the host cannot hear it.
    }
}

std::shared_ptr<TextField> label(const std::string& name, const std::string& text, float y) {
    auto t = std::make_shared<TextField>();
    t->setName(name);
    TextFormat format;
    format.size = 28;
    format.color = 0xFFFFFF;
    t->setDefaultTextFormat(format);
    t->setSelectable(false);
    t->setAutoSize(TextField::AutoSize::Left);
    t->setText(text);
    t->setX(40);
    t->setY(y);
    return t;
}

class HostGameDocument : public DynamicSprite {
public:
    HostGameDocument() {
        setName("hostgame");
        graphics().beginFill(0x203040);
        graphics().drawRect(0, 0, 600, 1024);
        graphics().endFill();
        state_ = label("state", "starting", 200);
        addChild(state_);
        auto quit = label("quit", "Quit", 600);
        quit->addEventListener(MouseEvent::kClick, EventListener([](Event&) {
            tell("quit requested");
            QXGameAPI::requestQuit();
        }));
        addChild(quit);
        auto bonus = label("bonus", "Bonus?", 320);
        bonus->addEventListener(MouseEvent::kClick, EventListener([](Event&) {
            const auto answer = QXGameAPI::apiCall(
                "isRewardedVideoAvailable", {Value("replace"), Value("Level found!"),
                                             Value("Watch a video for a free hint"), Value("Hint awarded!")});
            showState()(std::string("bonus available: ") + (answer.toBool() ? "yes" : "no"));
        }));
        addChild(bonus);
        auto watch = label("watch", "Watch", 420);
        watch->addEventListener(MouseEvent::kClick, EventListener([](Event&) {
            showState()("video requested");
            QXGameAPI::apiCall("requestRewardedVideo", {});
        }));
        addChild(watch);

        QXGameAPI::create(nullptr, "tests.hostgame");
        QXGameAPI::gameHandlesBackButton = true;
        showState() = [this](const std::string& text) {
            state_->setText(text);
            tell(text);
        };
        auto show = [](const std::string& text) { return EventListener([text](Event&) { showState()(text); }); };
        QXGameAPI::addEventListener(QXGameEvent::CONTAINER_READY, show("ready"));
        QXGameAPI::addEventListener(QXGameEvent::GAME_PAUSING, show("paused"));
        QXGameAPI::addEventListener(QXGameEvent::GAME_RESUMED, show("resumed"));
        QXGameAPI::addEventListener(QXGameEvent::USER_PRESSED_BACK_BUTTON, show("back"));
        QXGameAPI::addEventListener(QXGameEvent::MORE_GAMES_SHOWING, show("more games"));
        QXGameAPI::addEventListener(QXGameEvent::MORE_GAMES_DISMISSED, show("more games closed"));
        QXGameAPI::addEventListener(QXGameEvent::GAME_QUITTING, show("quitting"));
        QXGameAPI::gameReady();
    }

    ~HostGameDocument() override { showState() = nullptr; }

private:
    std::shared_ptr<TextField> state_;
};

// The library's class as the host reaches it, with the rewarded outcomes
// heard on the way: the library raises no event for them.
class ListeningApiClass : public Dynamic {
public:
    explicit ListeningApiClass(std::shared_ptr<Dynamic> inner) : inner_(std::move(inner)) {}
    Value get(const std::string& name) const override { return inner_->get(name); }
    bool set(const std::string& name, const Value& value) override { return inner_->set(name, value); }
    bool has(const std::string& name) const override { return inner_->has(name); }
    Value call(const std::string& name, const std::vector<Value>& args) override {
        if (name == "__onContainerMessage" && !args.empty()) {
            const std::string message = args[0].toText();
            if (message.rfind("rewardVideo", 0) == 0 && showState()) showState()("heard " + message);
        }
        return inner_->call(name, args);
    }

private:
    std::shared_ptr<Dynamic> inner_;
};

std::shared_ptr<DisplayObject> createDocument() { return std::make_shared<HostGameDocument>(); }

std::shared_ptr<Dynamic> findClass(const std::string& name) {
    if (name == QXGameAPI::kQualifiedName) return std::make_shared<ListeningApiClass>(QXGameAPI::classObject());
    return nullptr;
}

}  // namespace

QX_MODULE_ENTRY {
    static const ModuleDescriptor d{kModuleAbiVersion, 30, 600, 1024, &createDocument, &findClass};
    return &d;
}
