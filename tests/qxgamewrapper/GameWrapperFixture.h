#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/Loader.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/GameWrapper.h"
#include "qxgamewrapper/LocalLoader.h"
#include "qxgamewrapper/PlatformType.h"
#include "qxgamewrapper/QXGameWrapper.h"

// A headless application over the host fixture's folders, whose application
// folder holds the test modules, the splash and the host's font; one
// GameWrapper on its stage, and one record of everything the bridge says:
// debug lines, log lines (with their level) and the commands it receives.
class GameWrapperFixture : public HostFixture {
protected:
    using Value = platform::runtime::Value;

    std::unique_ptr<platform::runtime::Application> app;
    std::unique_ptr<qxgamewrapper::QXGameWrapper> host;
    std::shared_ptr<qxgamewrapper::AppContext> context;
    std::unique_ptr<qxgamewrapper::GameWrapper> wrapper;
    std::vector<std::string> record;
    bool adBoxShown = false;  // an in-game advert box stands
    int adBoxShutdowns = 0;
    std::vector<std::string> adverts;
    std::shared_ptr<platform::runtime::DynamicObject> services = std::make_shared<platform::runtime::DynamicObject>();

    void SetUp() override { start(600, 1024); }

    // (Re)starts the application with a window of this size.
    void start(int width, int height, int startWidth = -1, int startHeight = -1) {
        HostFixture::SetUp();
        namespace fs = std::filesystem;
        for (const char* m : {"hs_ready_ctor.so", "hs_ready_later.so", "hs_never_ready.so", "hs_no_create.so",
                              "hs_no_api.so", "probe_plain.so"})
            fs::create_symlink(fs::path(QX_TEST_MODULE_DIR) / m, appDir / m);
        for (const char* f : {"qxSplashAnim.dat", "fonts", "gameselvane.so", "data_selvane"})
            fs::create_symlink(fs::path(QX_APP_DIR) / f, appDir / f);
        std::ofstream(appDir / "notes.so") << "not a module";
        apis::QXGameDataAPI::init("tests.host", "device", "desktop");

        platform::runtime::AppOptions o;
        o.headless = true;
        o.windowWidth = width;
        o.windowHeight = height;
        o.appDir = appDir.string();
        o.storageDir = storageDir.string();
        o.documentsDir = (storageDir / "documents").string();
        app = std::make_unique<platform::runtime::Application>(o);
        host = std::make_unique<qxgamewrapper::QXGameWrapper>();
        context = std::make_shared<qxgamewrapper::AppContext>();
        context->platform = qxgamewrapper::PlatformType::DESKTOP;
        qxgamewrapper::QXGameWrapper::ctx = context;
        qxgamewrapper::QXGameWrapper::originalScreenRect =
            SDL_Rect{0, 0, startWidth < 0 ? width : startWidth, startHeight < 0 ? height : startHeight};
        qxgamewrapper::HostDebug::setWriter([this](const std::string& line) { record.push_back("debug " + line); });
        makeWrapper();
    }

    void makeWrapper() {
        qxgamewrapper::GameWrapper::Services s;
        s.wrapperAPI = services;
        s.onCommand = [this](const std::string& command, const std::string& gameId, const std::vector<Value>& args) {
            std::string line = "command " + command + " (" + gameId + ")";
            for (const auto& a : args) line += " " + a.toText();
            record.push_back(line);
        };
        s.showAdvertisement = [this](const std::string& location) { adverts.push_back(location); };
        s.shutdownInGameAd = [this] {
            if (!adBoxShown) return false;
            adBoxShown = false;
            ++adBoxShutdowns;
            return true;
        };
        SDL_Rect rect = qxgamewrapper::QXGameWrapper::originalScreenRect;
        wrapper = std::make_unique<qxgamewrapper::GameWrapper>(&app->stage(), rect, context, nullptr, s);
        wrapper->log = [this](const std::string& line, int level) {
            record.push_back("log" + (level ? "(" + std::to_string(level) + ") " : std::string(" ")) + line);
        };
    }

    void TearDown() override { stop(); }

    void stop() {
        wrapper.reset();
        if (app) app->runFrame();  // deferred unloads and releases
        host.reset();
        app.reset();
        qxgamewrapper::QXGameWrapper::ctx.reset();
        platform::runtime::LocalStore::closeAll();
        HostFixture::TearDown();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) app->runFrame();
    }
    // Runs frames until the module has loaded one way or the other.
    void untilSettled(int limit = 30) {
        for (int i = 0; i < limit; ++i) {
            if (contains("debug API created successfully.") || containsPrefix("log(2) [ERROR]")) return;
            app->runFrame();
        }
    }
    void loadNow(const std::string& module) {
        context->skipSplash = true;
        wrapper->loadGame(module);
        untilSettled();
    }

    bool contains(const std::string& line) const {
        return std::find(record.begin(), record.end(), line) != record.end();
    }
    bool containsPrefix(const std::string& prefix) const {
        for (const auto& l : record)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // The record from the first line that starts with `from` on.
    std::vector<std::string> recordFrom(const std::string& from) const {
        for (size_t i = 0; i < record.size(); ++i)
            if (record[i].rfind(from, 0) == 0) return {record.begin() + long(i), record.end()};
        return {};
    }

    // The module's own test class (its statics by name).
    std::shared_ptr<platform::runtime::Dynamic> moduleClass() const {
        auto* loader = wrapper->gameLoader();
        return loader ? loader->contentLoaderInfo().getDefinition("tests.handshake.Module") : nullptr;
    }

    // Loaded from memory, a module shows in the process map by its file's name.
    static bool mappedFromMemory(const std::string& module) {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            if (line.find("memfd:qxmodule-" + module + " ") != std::string::npos) return true;
        }
        return false;
    }
    // A module shows in the process map by its file's path, or by its
    // file's name when it was loaded from memory.
    static bool mapped(const std::string& module) {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        const std::string byPath = "/" + module;
        while (std::getline(maps, line)) {
            if (line.find("memfd:qxmodule-" + module + " ") != std::string::npos) return true;
            if (line.size() >= byPath.size() && line.compare(line.size() - byPath.size(), byPath.size(), byPath) == 0)
                return true;
        }
        return false;
    }
};
