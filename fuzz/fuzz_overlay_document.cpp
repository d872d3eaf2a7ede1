// Overlay documents: the XML an overlay's asset module carries, which a
// content update may replace. The overlay loads it, lays it out, shows at
// every location it lists and at a few it may not, renders each of its
// menus, and releases every button of the menu shown (running the action
// texts with their variables expanded and the verbs they name).
#include <pugixml.hpp>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AssetModuleWriter.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/overlays/ActionManager.h"
#include "qxgamewrapper/overlays/AssetLibrary.h"
#include "qxgamewrapper/overlays/CustomButton.h"
#include "qxgamewrapper/overlays/MenuItem.h"
#include "qxgamewrapper/overlays/MenuScreen.h"
#include "qxgamewrapper/overlays/MenuScreenManager.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/overlays/XMLOverlay.h"

namespace {

namespace fs = std::filesystem;
using namespace qxgamewrapper::overlays;
using platform::runtime::MainLoop;
using platform::runtime::ManualClock;
using platform::runtime::Stage;

// Names both the module file and the XML document inside it, and is the name the overlay is
// registered under.
constexpr const char* kName = "fuzzOverlay";

// What lives for the whole run: folders, a loop, a stage with the module's layer.
struct World {
    fs::path app;
    // Declared before `loop`, whose initialiser takes it.
    ManualClock clock;
    MainLoop loop{clock};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(600, 1024);
    std::map<std::string, std::string> store;

    World() {
        // mkdtemp replaces the X's in place, so the string keeps its length and afterwards holds
        // the real path.
        std::string root = (fs::temp_directory_path() / "qx-fuzz-overlay-XXXXXX").string();
        if (!mkdtemp(root.data())) abort();
        app = fs::path(root) / "app";
        fs::create_directories(app);
        fs::create_directories(fs::path(root) / "storage");
        platform::runtime::FileStorage::setApplicationDirectory(app.string());
        platform::runtime::FileStorage::setStorageDirectory((fs::path(root) / "storage").string());
        platform::runtime::Trace::setEcho(false);
        MainLoop::setCurrent(&loop);
        stage->addChild(std::make_shared<platform::runtime::Sprite>());
    }
};

World& world() {
    // Never deleted, so the current loop and the stage stay valid until the process ends, whatever
    // still refers to them.
    static World* w = new World();
    return *w;
}

// The callbacks hold `w` by reference, which is sound because the world is never destroyed.
// Opening a store page and module input do nothing, so a document's actions have no effect outside
// the process.
OverlayManager::Host hostOf(World& w) {
    OverlayManager::Host host;
    host.stage = [&w] { return w.stage.get(); };
    host.orientation = [] { return std::string("portrait"); };
    // A key that was never stored gives no value, which differs from a stored empty text.
    host.readValue = [&w](const std::string& key) -> std::optional<std::string> {
        const auto found = w.store.find(key);
        if (found == w.store.end()) return std::nullopt;
        return found->second;
    };
    // What one action stores, later reads for the same input see; the store is emptied before the
    // next input.
    host.storeValue = [&w](const std::string& key, const std::string& value) { w.store[key] = value; };
    host.openStorePage = [](const std::string&) {};
    host.moduleInput = [](bool) {};
    return host;
}

// Releases each button of the menu shown, in document order; a release may switch the menu.
void releaseButtons(XMLOverlay& overlay) {
    if (!overlay.menus() || !overlay.menus()->currentMenu()) return;
    // `auto` makes a copy of the list, so the loop keeps its footing when a release changes the
    // current menu.
    const auto items = overlay.menus()->currentMenu()->menuList();
    for (const auto& item : items) {
        auto button = std::dynamic_pointer_cast<CustomButton>(item->myItem());
        if (!button) continue;
        platform::runtime::Event release(platform::runtime::MouseEvent::kMouseUp, true);
        button->buttonClick(release);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    // The same file is overwritten for each input, and the temporary stream closes it before the
    // overlay is registered.
    std::ofstream(w.app / (std::string(kName) + ".assets"), std::ios::binary | std::ios::trunc)
        << contentgen::AssetModuleWriter::write({{std::string(kName) + ".xml", std::vector<uint8_t>(data, data + size)}});
    qxgamewrapper::GameConfig::set("notifyChannel", "notifyPuzzles");
    qxgamewrapper::GameConfig::set("channelName", "puzzle");

    // The locations and menus the document names, read as the overlay reads it.
    std::set<std::string> locations{"main_menu", "game_end", "message", "playing"};
    std::vector<std::string> menus;
    pugi::xml_document doc;
    // Text that does not parse leaves the four fixed locations and no menus, but the overlay is
    // still registered with it, so its own handling of bad XML is tested too.
    if (doc.load_buffer(data, size)) {
        const pugi::xml_node config = doc.document_element().child("config");
        std::string listed = config.attribute("visibleOn").as_string();
        // Splits at commas and keeps empty parts: "a,,b" gives "a", an empty name and "b". The
        // last part sets `end` to the size, so `start` passes it and the loop stops. The cap of 32
        // includes the four fixed locations.
        for (size_t start = 0, end = 0; start <= listed.size() && locations.size() < 32; start = end + 1) {
            end = listed.find(',', start);
            if (end == std::string::npos) end = listed.size();
            locations.insert(listed.substr(start, end - start));
        }
        for (const pugi::xml_node menu : doc.document_element().children("menu"))
            if (menus.size() < 32) menus.push_back(menu.attribute("id").as_string());
    }

    // Installed as the service before the static calls below, which are given no manager.
    auto manager = std::make_shared<OverlayManager>(hostOf(w));
    qxgamewrapper::ServiceInstance<OverlayManager>::set(manager);
    // The input's size picks the alignment, so the same input always takes the same path: 6 bytes
    // give 6 % 4 = 2, ",center,right".
    const char* alignments[] = {"", ",bottom", ",center,right", ",top,center"};
    OverlayManager::registerOverlay(std::string(kName) + alignments[size % 4]);
    // Loading gets at most 20 turns and may still be unfinished after them, hence the tests for an
    // overlay and for `loaded()` below.
    for (int i = 0; i < 20 && AssetLibrary::busy(); ++i) w.loop.runPending();

    if (!manager->overlays().empty()) {
        XMLOverlay& overlay = *manager->overlays().front();
        // The overlay is not rebuilt between locations, so each one starts from the state the
        // earlier releases left.
        for (const auto& location : locations) {
            OverlayManager::checkOverlaysWithGameLocation(location);
            releaseButtons(overlay);
        }
        if (overlay.loaded())
            for (const auto& menu : menus) {
                // Asks for the menus by name, which also reaches those that no location shows.
                overlay.showMenu(menu);
                releaseButtons(overlay);
            }
    }

    // The service lets go of the manager before the local pointer does, so static calls cannot
    // find it while it is destroyed. The static state and the store are then emptied, so that an
    // input gives the same result alone as after others.
    qxgamewrapper::ServiceInstance<OverlayManager>::set(nullptr);
    manager.reset();
    AssetLibrary::reset();
    ActionManager::clear();
    qxgamewrapper::GameConfig::reset();
    w.store.clear();
    return 0;
}
