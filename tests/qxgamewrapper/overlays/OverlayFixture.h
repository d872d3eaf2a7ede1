/*
 * Runs the overlay manager against files, a loop and a stage that a test controls. Modules are put
 * into the application folder, loaded while runLoop turns the loop, and then driven by pointer and
 * tap through the stage. The manager reaches its surroundings through callbacks into the fixture's
 * fields, so a changed orientation or store takes effect without a new manager, and callbacks that
 * act append to calls for a test to compare in order. SetUp must run before the helpers, and
 * TearDown clears the shared static state for the next test.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AssetModuleWriter.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/HostFixture.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/overlays/ActionManager.h"
#include "qxgamewrapper/overlays/AssetLibrary.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/overlays/XMLOverlay.h"

// A stage of the design size with the module's layer at index 0, the
// overlay manager installed with a recording host (an in-memory device
// store), the shipped overlay modules in the application folder, and a
// main loop that the test turns.
class OverlayFixture : public HostFixture {
protected:
    using OverlayManager = qxgamewrapper::overlays::OverlayManager;
    using XMLOverlay = qxgamewrapper::overlays::XMLOverlay;

    std::shared_ptr<platform::runtime::Stage> stage;
    std::shared_ptr<platform::runtime::Sprite> module = std::make_shared<platform::runtime::Sprite>();
    std::shared_ptr<OverlayManager> manager;
    std::string orientation = "portrait";
    std::map<std::string, std::string> store;
    std::vector<std::string> calls;

    void SetUp() override {
        HostFixture::SetUp();
        qxgamewrapper::overlays::ActionManager::clear();
        qxgamewrapper::overlays::AssetLibrary::reset();
        platform::runtime::MainLoop::setCurrent(&loop_);
        module->setName("module");
        for (const char* name : {"notifyDynamic", "notifyHiddenObject", "quickLaunch", "message"}) {
            const std::string file = std::string(name) + ".assets";
            std::filesystem::copy_file(std::filesystem::path(QX_APP_DIR) / file, appDir / file);
        }
        makeStage(600, 1024);
    }
    // The manager is released first, while the loop, the asset library and the actions it may
    // still use exist. Its callbacks capture this fixture, so it must not outlive it.
    void TearDown() override {
        qxgamewrapper::ServiceInstance<OverlayManager>::set(nullptr);
        manager.reset();
        platform::runtime::MainLoop::setCurrent(nullptr);
        qxgamewrapper::overlays::AssetLibrary::reset();
        qxgamewrapper::overlays::ActionManager::clear();
        HostFixture::TearDown();
    }

    // A test can call this again for another size. Stage and manager are then replaced, while
    // module, store and calls carry over.
    void makeStage(int w, int h) {
        stage = std::make_shared<platform::runtime::Stage>(w, h);
        // Added before any overlay, which gives the module index 0 and leaves the overlays above
        // it.
        stage->addChild(module);
        OverlayManager::Host host;
        // Reads the member at the time of the call, so the manager gets whichever stage is
        // current.
        host.stage = [this] { return stage.get(); };
        host.orientation = [this] { return orientation; };
        host.readValue = [this](const std::string& key) -> std::optional<std::string> {
            const auto found = store.find(key);
            // A key that was not stored gives nullopt, which the manager can tell from a stored
            // empty string.
            if (found == store.end()) return std::nullopt;
            return found->second;
        };
        host.storeValue = [this](const std::string& key, const std::string& value) {
            store[key] = value;
            calls.push_back("store " + key + "=" + value);
        };
        host.openStorePage = [this](const std::string& package) { calls.push_back("open " + package); };
        host.moduleInput = [this](bool on) { calls.push_back(on ? "module input on" : "module input off"); };
        // Uninstalls the previous manager first, so that it is not the installed one while its
        // successor is constructed.
        qxgamewrapper::ServiceInstance<OverlayManager>::set(nullptr);
        manager = std::make_shared<OverlayManager>(host);
        qxgamewrapper::ServiceInstance<OverlayManager>::set(manager);
    }
    // A module that carries only the overlay's document, installed or
    // (in storageDir) as the content updater stores one.
    void writeDocumentModule(const std::string& name, const std::string& xml) { writeDocumentModuleIn(appDir, name, xml); }
    void writeDocumentModuleIn(const std::filesystem::path& folder, const std::string& name, const std::string& xml) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the loop reads it. A module of the same name in that folder is
        // overwritten.
        std::ofstream(folder / (name + ".assets"))
            << contentgen::AssetModuleWriter::write({{name + ".xml", std::vector<uint8_t>(xml.begin(), xml.end())}});
    }
    // Stops after 20 turns even if work is still pending, so that work which keeps scheduling
    // itself cannot hang a test.
    void runLoop() {
        for (int i = 0; i < 20 && loop_.hasPending(); ++i) loop_.runPending();
    }
    XMLOverlay& overlay(size_t index) { return *manager->overlays().at(index); }
    void pointer(platform::runtime::PointerInput::Phase phase, float x, float y) {
        platform::runtime::PointerInput p;
        p.phase = phase;
        p.x = x;
        p.y = y;
        stage->pointer(p);
    }
    // Press and release at the same point, with no move before them; tests of rollover send their
    // own Move.
    void tap(float x, float y) {
        pointer(platform::runtime::PointerInput::Phase::Down, x, y);
        pointer(platform::runtime::PointerInput::Phase::Up, x, y);
    }
    // The overlays on the stage, bottom first, by name.
    std::vector<std::string> shown() const {
        std::vector<std::string> names;
        for (const auto& child : stage->children())
            if (child != module) names.push_back(child->name());
        return names;
    }

    platform::runtime::ManualClock clock_;
    platform::runtime::MainLoop loop_{clock_};
};
