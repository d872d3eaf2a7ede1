/*
 * Owns the registered overlays and links them to the application. The static functions go through
 * one shared instance: entries become XMLOverlay objects, and each location check is offered to
 * them in turn. The Host callbacks carry everything that reaches outside, such as stored answers,
 * the store page and the module's input, and the verbs object receives some of them along with a
 * way to close overlays. Overlays report back through overlayChanged, which decides whether the
 * module may take input.
 */
#include "qxgamewrapper/overlays/OverlayManager.h"

#include "ovk/net/DeviceSharedObject.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/GameWrapper.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/overlays/XMLOverlay.h"

namespace qxgamewrapper::overlays {

namespace {

using platform::runtime::Value;

// The host's device store; with "dso" "skip" there is none, and the
// overlays keep the player's answers in a local store of their own.
Value& storeData(std::shared_ptr<ovk::net::DeviceSharedObject>& store,
                 std::shared_ptr<platform::runtime::LocalStore>& local) {
    // The wrapper's store comes first, then the shared device store, then the local one. The two
    // pointers belong to the caller: they tell which store was chosen and hold it while the
    // returned reference is in use.
    store = QXGameWrapper::instance ? QXGameWrapper::instance->deviceStore() : nullptr;
    if (!store) store = ovk::net::DeviceSharedObject::instance();
    if (store) return store->data();
    local = platform::runtime::LocalStore::getLocal("overlayAnswers");
    return local->data();
}

// Splits at commas and keeps empty pieces: "a,,b" gives "a", "" and "b". The result has at least
// one element even for an empty entry, so addOverlay can read parts[0] unchecked.
std::vector<std::string> pieces(const std::string& entry) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t end = entry.find(',', start);
        out.push_back(entry.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

}  // namespace

// The callbacks look up the wrapper and controller when they are called, not when the host is
// made, and do without them while they are null.
OverlayManager::Host OverlayManager::applicationHost() {
    Host host;
    host.stage = []() -> platform::runtime::Stage* {
        return QXGameWrapper::instance ? QXGameWrapper::instance->stage() : nullptr;
    };
    host.orientation = [] { return QXGameWrapper::ORIENTATION; };
    host.readValue = [](const std::string& key) -> std::optional<std::string> {
        std::shared_ptr<ovk::net::DeviceSharedObject> store;
        std::shared_ptr<platform::runtime::LocalStore> local;
        const Value& value = storeData(store, local).get(key);
        // A null value in the store reads as no answer at all, which differs from a stored empty
        // text.
        if (value.isNull()) return std::nullopt;
        return value.toText();
    };
    host.storeValue = [](const std::string& key, const std::string& value) {
        std::shared_ptr<ovk::net::DeviceSharedObject> store;
        std::shared_ptr<platform::runtime::LocalStore> local;
        storeData(store, local)[key] = Value(value);
        // storeData leaves `store` null exactly when it chose the local store, so past this branch
        // `local` is set.
        if (store) {
            store->flush();
            return;
        }
        std::string error;
        if (!local->flush(&error)) HostDebug::textDebug("setVar: the answer was not saved: " + error);
    };
    host.openStorePage = [](const std::string& packageName) {
        if (QXGameWrapper::appController) QXGameWrapper::appController->services().api().onOpenAppPurchasePage(packageName);
    };
    host.moduleInput = [](bool touchable) {
        // Looked up now: a title the launcher started after the handshake
        // draws with the engine that the launcher itself lacks.
        if (QXGameWrapper::appController) QXGameWrapper::appController->gameWrapper().probeGpuDisplay();
        QXGameWrapper* wrapper = QXGameWrapper::instance;
        if (wrapper && wrapper->usesGpuDisplay && wrapper->gpuDisplayClass)
            wrapper->gpuDisplayClass->set("rootTouchable", Value(touchable));
    };
    return host;
}

OverlayManager::OverlayManager() : OverlayManager(applicationHost()) {}

OverlayManager::OverlayManager(Host host) : host_(std::move(host)) {
    // The verbs get copies of two host callbacks, while the close callback captures this manager,
    // so the verbs must not outlive it.
    verbs_ = std::make_unique<OverlayVerbs>(OverlayVerbs::Host{
        host_.storeValue, host_.openStorePage, [this](const std::string& name) { closeOverlay(name); }});
}

OverlayManager::~OverlayManager() {
    // The menus' verbs leave with their overlays, before the manager's own.
    overlays_.clear();
    verbs_.reset();
}

// Makes the manager on first use and stores it, so that later calls share the same overlays and
// verbs.
std::shared_ptr<OverlayManager> OverlayManager::instance() {
    if (auto manager = ServiceInstance<OverlayManager>::get()) return manager;
    auto made = std::make_shared<OverlayManager>();
    ServiceInstance<OverlayManager>::set(made);
    return made;
}

void OverlayManager::checkOverlaysWithGameLocation(const std::string& location) {
    HostDebug::textDebug("Check overlay with location of:" + location);
    instance()->checkLocation(location);
}

void OverlayManager::registerOverlay(const std::string& entry) {
    // The length is tested before the entry is logged or split; an entry of exactly
    // kMaxEntryLength characters still passes.
    if (entry.size() > kMaxEntryLength) {
        HostDebug::textDebug("overlay entry skipped: its " + std::to_string(entry.size()) +
                             " characters are more than " + std::to_string(kMaxEntryLength));
        return;
    }
    HostDebug::textDebug("registering overlay:" + entry);
    instance()->addOverlay(entry);
}

void OverlayManager::registerOverlays(const std::vector<std::string>& entries) {
    // The limit counts the entries of this call, not the overlays already registered, and an entry
    // skipped for its length still uses up a place.
    for (size_t i = 0; i < entries.size() && i < kMaxOverlays; ++i) registerOverlay(entries[i]);
    if (entries.size() > kMaxOverlays)
        HostDebug::textDebug("overlays: " + std::to_string(entries.size() - kMaxOverlays) +
                             " entries past the first " + std::to_string(kMaxOverlays) + " left out");
}

void OverlayManager::awaitReward(const std::string& overlayName, OverlayVerbs::RewardWait wait) {
    instance()->verbs_->awaitReward(overlayName, std::move(wait));
}

void OverlayManager::cancelReward() { instance()->verbs_->cancelReward(); }

void OverlayManager::checkLocation(const std::string& location) {
    // A copy: an overlay's reaction may register more.
    const auto list = overlays_;
    for (const auto& overlay : list) overlay->checkOverlay(location);
}

void OverlayManager::addOverlay(const std::string& entry) {
    // The fields are the overlay's source, vertical and horizontal alignment: "promo,top,right"
    // ends in setAlign("right", "top"). Further fields are ignored.
    const std::vector<std::string> parts = pieces(entry);
    auto overlay = std::make_shared<XMLOverlay>(parts[0], *this);
    overlays_.push_back(overlay);
    // The vertical alignment comes first; a lone one leaves the horizontal empty (left).
    if (parts.size() > 1) overlay->setAlign(parts.size() > 2 ? parts[2] : "", parts[1]);
}

// Closes all overlays of that name, since the same name may be registered more than once.
// closedByUser is set first so that it already holds while close() runs.
void OverlayManager::closeOverlay(const std::string& overlayName) {
    for (const auto& overlay : overlays_) {
        if (overlay->overlayName != overlayName) continue;
        overlay->closedByUser = true;
        overlay->close();
    }
}

void OverlayManager::allowKey(const std::string& key) { verbs_->allowKey(key); }

// Works out the state afresh from all overlays: one that is showing and waits for the player is
// enough to block the module. With two such overlays, closing one changes nothing and the host is
// not called; closing the second calls moduleInput(true).
void OverlayManager::overlayChanged() {
    bool blocked = false;
    for (const auto& overlay : overlays_) blocked = blocked || (overlay->showing() && overlay->waitsForPlayer());
    if (blocked == moduleBlocked_) return;
    // The new state is stored before the host hears of it, so a nested call during the callback
    // compares against the current value.
    moduleBlocked_ = blocked;
    if (host_.moduleInput) host_.moduleInput(!blocked);
}

}  // namespace qxgamewrapper::overlays
