// A module that carries the game API library and starts it the way the
// launcher does; built twice under different game ids.
#include <memory>
#include <string>

#include "platform/runtime/ModuleEntry.h"
#include "platform/runtime/Sprite.h"
#include "qxgameapi/QXGameAPI.h"
#include "qxgameapi/events/QXGameEvent.h"

using namespace platform::runtime;
using qxgameapi::QXGameAPI;
using qxgameapi::events::QXGameEvent;

namespace {

class ApiDocument : public Sprite {
public:
    ApiDocument() {
        QXGameAPI::create(nullptr, API_MODULE_GAME_ID);
        QXGameAPI::addEventListener(QXGameEvent::CONTAINER_READY,
                                    [](Event&) { QXGameAPI::log(std::string(API_MODULE_GAME_ID) + " api ready"); });
        QXGameAPI::gameReady();
    }
};

std::shared_ptr<DisplayObject> createDocument() { return std::make_shared<ApiDocument>(); }

std::shared_ptr<Dynamic> findClass(const std::string& name) {
    if (name == QXGameAPI::kQualifiedName) return QXGameAPI::classObject();
    return nullptr;
}

}  // namespace

QX_MODULE_ENTRY {
    static const ModuleDescriptor d{kModuleAbiVersion, 60.0, 600, 1024, &createDocument, &findClass};
    return &d;
}
