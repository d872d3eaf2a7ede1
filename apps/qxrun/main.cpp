// qxrun: runs one module alone on a stage (development and tests).
#include <unistd.h>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/runtime/Application.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/ModuleLoader.h"
#include "platform/runtime/Stage.h"

using platform::runtime::Application;
using platform::runtime::CommandLine;
using platform::runtime::FileStorage;

namespace {

constexpr const char* kDefaultModule = "gameselvane";

// ---- MODULE LOADING -------------------------------------------------------
// Loads the module file `module` from the application folder and puts its
// document on the stage. False with a message when it cannot. Called only
// when a module was named on the command line.
bool loadModule(Application& app, const std::string& module, std::string* error) {
    using namespace platform::runtime;
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot load module \"" + module + "\": " + why;
        return false;
    };
    // A name, not a path: nothing outside the application folder is loaded.
    bool plain = !module.empty() && module.front() != '.';
    for (char c : module) {
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '-' || c == '.');
    }
    if (!plain) return fail("a module is named by its file name in the application folder");
    const std::string suffix = ".so";
    std::string file = module;
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        file += suffix;
    const std::string path = FileStorage::applicationDirectory() + "/" + file;

    // The module runs until the process ends, as the runtime runs one alone:
    // platform objects may hold its listeners up to the very end, so its code
    // is never unmapped (the loader is deliberately never destroyed).
    static ModuleLoader* loader = nullptr;
    if (loader) return fail("a module is already loaded");
    loader = new ModuleLoader(&app.mainLoop());
    std::string loadError;
    EventListener onIoError([&loadError](Event& e) { loadError = e.data.get("text").toText(); });
    EventListener onUncaught([&app](Event& e) {
        app.reportError(e.data.get("stack").toText());
        e.preventDefault();
    });
    loader->addEventListener(events::kIoError, onIoError);
    loader->addEventListener(events::kUncaughtError, onUncaught);
    loader->load(path);
    app.mainLoop().runPending();  // the load runs on the loop; finish it before the first frame
    loader->removeEventListener(events::kIoError, onIoError);
    loader->removeEventListener(events::kUncaughtError, onUncaught);
    if (!loader->loaded()) return fail(loadError.empty() ? "the load did not finish" : loadError);

    Stage& stage = app.stage();
    stage.setFrameRate(loader->frameRate());
    if (loader->width() > 0 && loader->height() > 0) stage.setContentSize(loader->width(), loader->height());
    if (auto content = loader->content()) stage.addChild(content);
    return true;
}
// ---------------------------------------------------------------------------

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    if (auto status = cl.start(argc, argv, "qxrun", QX_VERSION)) return *status;
    std::string error;

    try {
        Application app(cl.options);
        // With no module named, the default title runs when it is installed.
        std::string module = cl.module;
        if (module.empty() && access((FileStorage::applicationDirectory() + "/" + kDefaultModule + ".so").c_str(), R_OK) == 0)
            module = kDefaultModule;
        if (!module.empty() && !loadModule(app, module, &error)) {
            std::fprintf(stderr, "qxrun: %s\n", error.c_str());
            return CommandLine::kExitFailure;
        }
        const int status = cl.run(app, "qxrun");
        app.shutdown();
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qxrun: %s\n", e.what());
        return CommandLine::kExitFailure;
    }
}
