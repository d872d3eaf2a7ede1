/*
 * Puts a desktop host on a test driver's stage and, at the end, clears the process-wide state it
 * touched. Both constructors run through the one taking options, which makes driver and host and
 * clears old overlays before the host joins the stage. The destructor goes the other way, host
 * before driver, then resets the process settings.
 */
#include "HostSession.h"

#include <algorithm>

#include "DumpTree.h"

#include "platform/runtime/DesktopOpener.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/PublisherSites.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/overlays/AssetLibrary.h"
#include "qxgamewrapper/overlays/OverlayManager.h"

using qxgamewrapper::HostDebug;
using qxgamewrapper::QXGameWrapper;

namespace {
// The overlays and their asset modules are the process's, made for one host
// per run: an earlier host of this process may have left overlays that
// list its locations, and the assets of its modules.
void freshOverlays() {
    qxgamewrapper::ServiceInstance<qxgamewrapper::overlays::OverlayManager>::set(nullptr);
    qxgamewrapper::overlays::AssetLibrary::reset();
}
}  // namespace

HostSession::HostSession(TestDriver::Options options)
    : driver_(std::make_unique<TestDriver>(std::move(options))), host_(std::make_shared<QXGameWrapper>()) {
    freshOverlays();  // before the host starts and registers its own
    driver_->stage().addChild(host_);
    // Swapping in null hands back the writer already in place, so the new one can keep each line
    // and still pass it on.
    auto hostWriter = HostDebug::setWriter(nullptr);
    HostDebug::setWriter([this, hostWriter](const std::string& line) {
        debug_.push_back(line);
        if (hostWriter) hostWriter(line);
    });
}

namespace {
TestDriver::Options optionsFor(const std::filesystem::path& dir, const std::filesystem::path& app) {
    TestDriver::Options o;
    o.appDir = app.string();
    o.storageDir = (dir / "storage").string();
    o.documentsDir = (dir / "docs").string();
    return o;
}
}  // namespace

HostSession::HostSession(const std::filesystem::path& dir, const std::filesystem::path& app)
    : HostSession(optionsFor(dir, app)) {}

HostSession::~HostSession() {
    QXGameWrapper::appController.reset();
    if (host_->parent()) driver_->stage().removeChild(host_);
    host_.reset();
    driver_.reset();
    // Cleared only now so that lines written during the teardown above still reach debug_; the
    // writer holds this object and must not outlive it.
    HostDebug::setWriter(nullptr);
    platform::runtime::LocalStore::closeAll();
    freshOverlays();
    qxgamewrapper::GameConfig::reset();
    qxgamewrapper::PublisherSites::reset();
    platform::runtime::DesktopOpener::setOpener(nullptr);
}

size_t HostSession::debugCount(const std::string& line) const {
    return size_t(std::count(debug_.begin(), debug_.end(), line));
}

std::string HostSession::closeTestMessageLines() const {
    const platform::runtime::Value stage = driver_->dumpValue().get("stage");
    const platform::runtime::Value* message = dumptree::findIn(stage, "overlay_message");
    const platform::runtime::Value* close = message ? dumptree::findIn(*message, "btn_close") : nullptr;
    if (!close) return "";
    const dumptree::Box b = dumptree::boxOf(*close);
    // Taps the middle in whole pixels: a button at 400, 20 sized 40 by 30 gives "tap 420 35". The
    // two frames follow the tap.
    return "tap " + std::to_string(int(b.x + b.w / 2)) + " " + std::to_string(int(b.y + b.h / 2)) + "\nframes 2\n";
}
