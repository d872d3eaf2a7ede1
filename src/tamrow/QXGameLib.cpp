#include "tamrow/QXGameLib.h"

#include <exception>

#include "platform/runtime/Application.h"
#include "platform/runtime/DisplayObject.h"
#include "platform/runtime/DisplayObjectContainer.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/Trace.h"

namespace tamrow {

namespace {

std::weak_ptr<platform::runtime::DisplayObject> gMain;
std::weak_ptr<platform::runtime::Dynamic> gLauncher;
bool gMainTaken = false;

}  // namespace

int32_t QXGameLib::Publisher = QXGameLib::PUBLISHER_NONE;

void QXGameLib::GetMain(const std::shared_ptr<platform::runtime::DisplayObject>& main) {
    if (gMainTaken || !main) return;
    gMainTaken = true;
    gMain = main;
    platform::runtime::DisplayObjectContainer* parent = main->parent();
    platform::runtime::DisplayObjectContainer* grandparent = parent ? parent->parent() : nullptr;
    if (!grandparent) return;
    // The launcher answers its relay methods by name.
    gLauncher = std::dynamic_pointer_cast<platform::runtime::Dynamic>(grandparent->weak_from_this().lock());
}

bool QXGameLib::hasLauncher() { return !gLauncher.expired(); }

void QXGameLib::reset() {
    gMain.reset();
    gLauncher.reset();
    gMainTaken = false;
}

bool QXGameLib::hostMode() { return Publisher >= PUBLISHER_QXFHOUSE && Publisher <= PUBLISHER_QXFHOUSE_FULL_ADS; }

bool QXGameLib::relay(const std::string& method, const std::vector<platform::runtime::Value>& args) {
    auto launcher = gLauncher.lock();
    if (!launcher) return false;
    try {
        launcher->call(method, args);
    } catch (const std::exception& e) {
        platform::runtime::Trace::write("QXGameLib: the launcher's " + method + " failed: " + e.what());
    }
    return true;
}

void QXGameLib::ReportGameState(const std::string& state) {
    if (!hostMode()) return;
    if (relay("ReportGameState", {state})) relay("log", {"Report game state: " + state});
}

void QXGameLib::ShowMoreGames() {
    if (!hostMode()) return;
    relay("ShowMoreGames");
}

void QXGameLib::Show3rdPartyAd(const std::string& placement) {
    if (Publisher != PUBLISHER_QXFHOUSE_FULL_ADS) return;
    relay("Show3rdPartyAd", {placement});
}

void QXGameLib::RequestQuit() {
    // Without a launcher to ask, the title runs alone and leaves by itself.
    if (hostMode() && relay("RequestQuit")) return;
    if (auto* app = platform::runtime::Application::instance()) app->quit();
}

}  // namespace tamrow
