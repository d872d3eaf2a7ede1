// The entry of a title module. Built once per title with QX_TITLE_ID
// (0 Selvane, 1 Orrick, 2 Caldrin) and that title's settings file embedded.
#include <memory>
#include <string>

#include "platform/gpu2d/EngineClass.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/DisplayObject.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/ModuleEntry.h"
#include "qxgameapi/QXGameAPI.h"
#include "tamrow/Main.h"
#include "title/core/Random.h"
#include "title/core/Settings.h"
#include "title/core/TGlobalClass.h"
#include "title/core/TitleProfile.h"

#ifndef QX_TITLE_ID
#error "QX_TITLE_ID names the title this module is built for"
#endif

extern const unsigned char qxEmbeddedSettings[];
extern const unsigned long qxEmbeddedSettings_size;

namespace {

using platform::runtime::DisplayObject;
using platform::runtime::Dynamic;

constexpr title::TitleId kTitle = static_cast<title::TitleId>(QX_TITLE_ID);
static_assert(QX_TITLE_ID >= 0 && QX_TITLE_ID <= 2, "QX_TITLE_ID is 0, 1 or 2");

std::shared_ptr<DisplayObject> createDocument() {
    title::TitleProfile::select(kTitle);
    title::TGlobalClass::initForTitle();
    title::Settings::setEmbeddedFile(
        std::string(reinterpret_cast<const char*>(qxEmbeddedSettings), qxEmbeddedSettings_size));
    if (auto* app = platform::runtime::Application::instance(); app && app->options().seedSet)
        title::Random::seed(app->options().seed);
    return std::make_shared<tamrow::Main>();
}

// "tamrow.Main": the document's host hooks, called by name by the launcher;
// the title's own game API class, for a host that loads the title directly;
// the engine the title draws with.
std::shared_ptr<Dynamic> findClass(const std::string& qualifiedName) {
    if (qualifiedName == "tamrow.Main") {
        if (tamrow::Main* main = tamrow::Main::current()) return main->hooks();
    }
    if (qualifiedName == qxgameapi::QXGameAPI::kQualifiedName) return qxgameapi::QXGameAPI::classObject();
    if (qualifiedName == platform::gpu2d::EngineClass::kQualifiedName) return platform::gpu2d::EngineClass::classObject();
    return nullptr;
}

}  // namespace

QX_MODULE_ENTRY {
    static const platform::runtime::ModuleDescriptor descriptor{
        platform::runtime::kModuleAbiVersion, 60.0, 600, 1024, &createDocument, &findClass};
    return &descriptor;
}
