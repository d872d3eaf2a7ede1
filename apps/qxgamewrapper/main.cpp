// qxgamewrapper: the host shell. Reads app.xml, starts the host's services
// and the app controller, which loads the module named game.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/runtime/Application.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/DesktopExtensions.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/QXGameWrapper.h"

using platform::runtime::Application;
using platform::runtime::CommandLine;
using platform::runtime::FileStorage;
using qxgamewrapper::ALSettings;
using qxgamewrapper::QXGameWrapper;

namespace {

constexpr const char* kProgram = "qxgamewrapper";

// The first window's size from the host settings "wid" and "hei", read
// only in the desktop context; otherwise the runtime's own choice (the
// largest 600 x 1024 shape that fits the display; 600 x 1024 headless).
// The text read is handed on: app.xml is read once per run.
void sizeFromSettings(platform::runtime::AppOptions& options) {
    if (!options.appDir.empty()) FileStorage::setApplicationDirectory(options.appDir);
    const std::string path = FileStorage::applicationDirectory() + "/app.xml";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;  // the host reports it once it starts
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::ostringstream xml;
    xml << in.rdbuf();
    if (in.bad()) return;
    options.descriptorXml = xml.str();
    if (options.windowWidth > 0 && options.windowHeight > 0) return;  // --window wins
    if (!ALSettings::loadXML(*options.descriptorXml)) return;
    if (!qxgamewrapper::AppContext::sizesWindow(ALSettings::getSetting("ctx"))) return;
    const double w = ALSettings::getNumber("wid"), h = ALSettings::getNumber("hei");
    if (!(w >= 1 && h >= 1 && w <= 16384 && h <= 16384)) return;
    options.windowWidth = int(std::lround(w));
    options.windowHeight = int(std::lround(h));
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    if (auto status = cl.start(argc, argv, kProgram, QX_VERSION)) return *status;
    if (!cl.module.empty()) {
        std::fprintf(stderr, "%s: unexpected argument \"%s\" (the host loads the module named game)\nTry '%s --help'.\n",
                     kProgram, cl.module.c_str(), kProgram);
        return CommandLine::kExitUsage;
    }

    try {
        sizeFromSettings(cl.options);
        Application app(cl.options);
        platform::runtime::DesktopExtensions::registerAll();
        auto host = std::make_shared<QXGameWrapper>();
        app.stage().addChild(host);
        if (!host->settingsError().empty()) {
            std::fprintf(stderr, "%s: %s\n", kProgram, host->settingsError().c_str());
            return CommandLine::kExitFailure;
        }
        const int status = cl.run(app, kProgram);
        app.shutdown();
        // The module and the ad networks go before the runtime they run on.
        QXGameWrapper::appController.reset();
        QXGameWrapper::interstitialAdManager.reset();
        QXGameWrapper::rewardAdManager.reset();
        app.stage().removeChild(host);
        host.reset();
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return CommandLine::kExitFailure;
    }
}
