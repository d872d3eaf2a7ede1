// A test-only module named game for the host's end-to-end runs: it shakes
// hands, shows what it last heard from the host, handles the back key and
// quits when its "Quit" text is tapped. Every event also goes back to the
// host as a log line.
#include <memory>
#include <stdexcept>
#include <string>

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

        QXGameAPI::create(nullptr, "tests.hostgame");
        QXGameAPI::gameHandlesBackButton = true;
        auto show = [this](const std::string& text) {
            return EventListener([this, text](Event&) {
                state_->setText(text);
                tell(text);
            });
        };
        QXGameAPI::addEventListener(QXGameEvent::CONTAINER_READY, show("ready"));
        QXGameAPI::addEventListener(QXGameEvent::GAME_PAUSING, show("paused"));
        QXGameAPI::addEventListener(QXGameEvent::GAME_RESUMED, show("resumed"));
        QXGameAPI::addEventListener(QXGameEvent::USER_PRESSED_BACK_BUTTON, show("back"));
        QXGameAPI::addEventListener(QXGameEvent::MORE_GAMES_SHOWING, show("more games"));
        QXGameAPI::addEventListener(QXGameEvent::MORE_GAMES_DISMISSED, show("more games closed"));
        QXGameAPI::addEventListener(QXGameEvent::GAME_QUITTING, show("quitting"));
        QXGameAPI::gameReady();
    }

private:
    std::shared_ptr<TextField> state_;
};

std::shared_ptr<DisplayObject> createDocument() { return std::make_shared<HostGameDocument>(); }

std::shared_ptr<Dynamic> findClass(const std::string& name) {
    if (name == QXGameAPI::kQualifiedName) return QXGameAPI::classObject();
    return nullptr;
}

}  // namespace

QX_MODULE_ENTRY {
    static const ModuleDescriptor d{kModuleAbiVersion, 30, 600, 1024, &createDocument, &findClass};
    return &d;
}
