/*
 * Decides whether a request for an advert goes ahead and which registered adapter gets it. The
 * constructor sends the ad-order request, and readReply turns its answer into lists in which a
 * name stands once per unit of weight. selectNetwork draws a name from those lists and
 * getNetworkByName maps it to an adapter. showAd records the location and the chosen network, and
 * showBackupAd builds on that record, so it does nothing before a first request has reached a
 * network. Adapters have to be included before the reply is read, because weightList drops names
 * that are not registered at that moment.
 */
#include "qxgamewrapper/adservices/InterstitialAdManager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "apis/APICall.h"
#include "apis/QXGameDataAPI.h"
#include "ovk/net/DeviceSharedObject.h"
#include "ovk/oudi/OUDI.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/URLLoader.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/IRatePrompt.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/Utility.h"
#include "qxgamewrapper/WrapperAPI.h"
#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/gameservices/IGameServicesAPI.h"
#include "qxgamewrapper/retention/RetentionManager.h"
#include "qxgamewrapper/tracking/TrackingEvents.h"
#include "qxgamewrapper/tracking/TrackingManager.h"

namespace qxgamewrapper::adservices {

using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::Value;

namespace {

void debug(const std::string& line) { HostDebug::textDebug(line); }

std::string numberText(double n) { return Value(n).toText(); }

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ",") + name;
    return out;
}

// floor(r x count) for a uniform r in [0, 1).
size_t drawIndex(size_t count) {
    // The count must be at least 1: for 0 the subtraction below wraps round and index 0 comes back
    // for an empty list, so callers check for emptiness first. With 4 entries a draw of 0.8 gives
    // floor(3.2) = 3, and the min keeps the result on the last entry even if rounding reached the
    // count.
    const auto i = static_cast<size_t>(std::floor(Utility::random() * static_cast<double>(count)));
    return std::min(i, count - 1);
}

// A reply that does not have the expected form stops the reading.
struct BadReply : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

// Each check looks its host part up when it is called, not when it is made, so the manager can be
// constructed before the controller, the wrapper instance or the device store exists. A part that
// is absent at the time of a request simply does not hold the advert back.
InterstitialAdManager::HostChecks InterstitialAdManager::HostChecks::host() {
    HostChecks c;
    c.gameServicesVeto = [] {
        auto controller = QXGameWrapper::appController;
        auto services = controller ? controller->services().api().gameServicesAPI : nullptr;
        return services && services->disableAds();
    };
    c.ratePrompt = []() -> std::shared_ptr<IRatePrompt> {
        auto* host = QXGameWrapper::instance;
        return host && host->useRateBox ? host->ratePrompt : nullptr;
    };
    c.deviceStoreDisablesAds = [] {
        // The host may run without the device store ("dso" "skip"): then
        // nothing switches adverts off.
        const auto& store = ovk::net::DeviceSharedObject::instance();
        if (!store) return false;
        const Value& value = store->data().get(ovk::net::DeviceSharedObject::disableAdsKey());
        // Only the text "true" counts; a boolean true or a differently written text leaves adverts
        // on.
        return value.isText() && value.toText() == "true";
    };
    return c;
}

InterstitialAdManager::InterstitialAdManager(HostChecks checks) : checks_(std::move(checks)) {
    debug("Intersitial Ad Manager Created");
    requestAdOrder();
    // The setting gives the number of requests to swallow at the start. With "qui" on, a count of
    // 0 becomes 1, while a count already set to something else stays as it is.
    if (ALSettings::isPresent("ask")) adSkipCount = ALSettings::getNumber("ask");
    if (ALSettings::isOn("qui") && adSkipCount == 0) adSkipCount = 1;
}

// Defined here because the header only forward-declares URLLoader, and the unique_ptr that holds
// it needs the complete type to destroy it.
InterstitialAdManager::~InterstitialAdManager() = default;

// Without a context the platform is sent as "unknown", and without a device id "d" is sent empty,
// so the request can go out in either case.
std::string InterstitialAdManager::adOrderAddress(bool forLog) {
    const auto& ctx = QXGameWrapper::ctx;
    const apis::APICall::Arguments query{{"c", ctx ? ctx->getPlatformName() : "unknown"},
                                         {"o", QXGameWrapper::ORIENTATION},
                                         {"p", ALSettings::applicationId},
                                         {"d", ovk::oudi::OUDI::getOUDI().value_or("")}};
    return apis::APICall::address(apis::QXGameDataAPI::serviceRoot(), "network", query,
                                  forLog ? std::set<std::string>{"d"} : std::set<std::string>{});
}

// The listeners are attached before load, so no outcome can slip past them. A failed request is
// only logged: weightsReady stays false and networkMode keeps its initial "admob", which
// selectNetwork then returns. The callback captures this and reads adOrder_, so the loader has to
// stay a member of the manager for as long as the request runs.
void InterstitialAdManager::requestAdOrder() {
    platform::runtime::URLRequest request(adOrderAddress());
    request.idleTimeoutMs = REQUEST_TIMEOUT_MS;
    debug("ad provider request:" + adOrderAddress(true));
    adOrder_ = std::make_unique<platform::runtime::URLLoader>();
    adOrder_->addEventListener(platform::runtime::events::kComplete,
                               EventListener([this](Event&) { readReply(adOrder_->data()); }));
    adOrder_->addEventListener(platform::runtime::events::kIoError,
                               EventListener([](Event&) { debug("error receiving json data"); }));
    adOrder_->addEventListener(platform::runtime::events::kSecurityError,
                               EventListener([](Event&) { debug("error receiving json data"); }));
    adOrder_->load(request);
}

// Fields are taken over one after the other, and weightsReady is set last. If a list in the first
// reply is malformed, the mode read before it stays in force, but selectNetwork ignores the
// weights because the flag is still false.
void InterstitialAdManager::readReply(const std::string& text) {
    try {
        debug("Ad Network jsonReady." + text);
        Value reply;
        // The parser's own exceptions become BadReply here, so the outer handler needs to know
        // only one type and a malformed answer ends in a trace line.
        try {
            reply = Value::parseJson(text);
        } catch (const std::exception& e) {
            throw BadReply(e.what());
        }
        if (!reply.isObject()) throw BadReply("the reply is no object");
        const Value& network = reply.get("network");
        if (!network.isNull() && !network.isText()) throw BadReply("\"network\" is no text");
        networkMode = network.toText();
        if (reply.has("packageNetworkWeights")) {
            usePackageWeights = true;
            privateWeights = weightList(reply.get("packageNetworkWeights"));
            debug("Private Weights Count:" + std::to_string(privateWeights.size()));
            debug("Private Network Selection:" + joined(privateWeights));
        }
        if (reply.has("defaultNetworkWeights")) {
            useDefaultWeights = true;
            defaultWeights = weightList(reply.get("defaultNetworkWeights"));
            debug("Default Weights Count:" + std::to_string(defaultWeights.size()));
            debug("Default Network Selection:" + joined(defaultWeights));
        }
        debug("Network mode is:" + networkMode);
        weightsReady = true;
    } catch (const BadReply& e) {
        platform::runtime::Trace::write("error getting needed information from json data (" + std::string(e.what()) +
                                        ")");
    }
}

bool InterstitialAdManager::registered(const std::string& name) const {
    return std::any_of(adProviders.begin(), adProviders.end(),
                       [&name](const auto& provider) { return provider->networkName == name; });
}

// Expands weights into repeated names, so that an even draw over the list is a weighted draw over
// the networks. Weights of 3 for one network and 1 for "default" give four entries and a chance of
// 3 in 4 for the network. A wrong shape throws BadReply and the whole list is given up.
std::vector<std::string> InterstitialAdManager::weightList(const Value& entries) const {
    if (!entries.isArray()) throw BadReply("a weight list is no array");
    std::vector<std::string> names;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Value& entry = entries.at(i);
        if (!entry.isObject()) throw BadReply("a weight entry is no object");
        const std::string name = entry.get("network").toText();
        const Value& w = entry.get("weight");
        // A weight may come as a number or as numeric text; anything else counts as 0.
        double weight = w.isNumeric() ? w.toNumber() : w.isText() ? ALSettings::toNumber(w.toText()) : 0;
        if (std::isnan(weight)) weight = 0;
        // The cap bounds the length of the list: a weight of 250 adds 100 copies.
        weight = std::min<double>(weight, MAX_WEIGHT);
        // "default" passes without an adapter of that name, because selectNetwork treats it as a
        // pointer to the default list.
        if (name != "default" && !registered(name)) continue;
        // A fraction rounds up, since copies 0, 1 and 2 are all below 2.5 and give three entries.
        // Zero and negative weights add nothing.
        for (int copy = 0; copy < weight; ++copy) names.push_back(name);
    }
    return names;
}

// Draws in two stages: first from the package list, and then from the default list if the package
// list is empty, was not sent or yielded "default". Each call draws afresh, so the same name can
// come up again, which showBackupAd has to allow for.
std::string InterstitialAdManager::selectNetwork() {
    if (!weightsReady) {
        debug("We haven't gotten our network weights yet. We default to Admob.");
        return networkMode;
    }
    debug("selectNetwork()");
    bool drewDefault = false;
    if (usePackageWeights && !privateWeights.empty()) {
        const size_t index = drawIndex(privateWeights.size());
        debug("looking in package specific list.");
        debug("Picking: " + std::to_string(index) + " out of:" + std::to_string(privateWeights.size()));
        const std::string& name = privateWeights[index];
        if (name != "default") {
            debug("selected:" + name);
            return name;
        }
        drewDefault = true;
    }
    if (useDefaultWeights) {
        debug("looking in default list.");
        // This check has to come before drawIndex, which needs at least one entry. The name
        // returned here is looked up like any other, and getNetworkByName falls back to the
        // default adapter when nothing matches.
        if (defaultWeights.empty()) {
            debug("selected:");
            return "";
        }
        const std::string& name = defaultWeights[drawIndex(defaultWeights.size())];
        debug("selected:" + name);
        return name;
    }
    // Reached when no default list was sent. A drawn "default" is passed on as a name, and without
    // any draw the mode itself serves as the network's name.
    return drewDefault ? "default" : networkMode;
}

// Returns null only while no adapter has been included. Both callers are past that point: showAd
// stops on an empty list, and showBackupAd needs a current network.
std::shared_ptr<AdNetworkBase> InterstitialAdManager::getNetworkByName(const std::string& name) {
    for (const auto& provider : adProviders) {
        if (provider->networkName == name) {
            debug("found network");
            return provider;
        }
    }
    debug("network not found, using default");
    return defaultProvider;
}

void InterstitialAdManager::showAd(const std::string& location, bool forcedView) {
    // Every new request starts its own series of backups, so the count and the failed names of the
    // previous one are cleared even if this request is then skipped.
    backupCount = 0;
    lastLocation = location;
    failedNetworks.clear();

    // Skipped requests do not raise adCount. With a skip count of 2, the tenth call is the eighth
    // counted one and so the one that can bring the email offer.
    if (adSkipCount > 0) {
        debug("Skipping ad because of ad skip count:" + numberText(adSkipCount));
        adSkipCount -= 1;
        return;
    }
    ++adCount;

    if (checks_.gameServicesVeto && checks_.gameServicesVeto()) {
        debug("Skipping ad because of game service said so.");
        // A forced view overrules this veto alone; the checks that follow can still stop it.
        if (!forcedView) return;
        debug("Except we don't, it was a forced view.  Showing anyways.");
    }

    if (auto prompt = checks_.ratePrompt ? checks_.ratePrompt() : nullptr) {
        debug("incrementing rate box");
        // The conditions are read before and after the count goes up, and the advert is dropped
        // only on the request that turns them from unmet to met. Once they are met, later requests
        // pass.
        const bool before = prompt->conditionsMet();
        if (prompt->isSupported()) prompt->incrementEventCount();
        const bool after = prompt->conditionsMet();
        if (!before && after) return;
    }

    // adCount only rises, so the offer can come up at most once per manager. If an earlier check
    // ends the eighth counted request, the offer is not made at all.
    if (adCount == EMAIL_OFFER_AD_NUMBER) {
        debug("IntersitialAdManager: Checking for email opt-in");
        if (retention::RetentionManager::showEmailSignUpAd()) {
            debug("IntersitialAdManager: Skipping ad because we are showing email sign up.");
            return;
        }
    }

    if (checks_.deviceStoreDisablesAds && checks_.deviceStoreDisablesAds()) {
        debug("Skipping ad because the device store has switched adverts off.");
        return;
    }

    debug("ShowAd Request. Ad Number:" + std::to_string(adCount));
    if (adProviders.empty()) {
        debug("No Ad Providers Available");
        return;
    }
    // In this mode every adapter has the same chance and the weight lists are not consulted.
    if (networkMode == "all") {
        debug("number of providers:" + std::to_string(adProviders.size()));
        const size_t index = drawIndex(adProviders.size());
        debug("pick num:" + std::to_string(index));
        currentNetwork = adProviders[index];
    } else {
        const std::string name = selectNetwork();
        debug("selecting network.  Trying for:" + name);
        currentNetwork = getNetworkByName(name);
    }
    // The local pointer keeps the adapter alive and unchanged during its showAd, because a failure
    // reported from inside that call leads to showBackupAd, which replaces currentNetwork.
    const std::shared_ptr<AdNetworkBase> chosen = currentNetwork;
    tracking::TrackingManager::trackCustomEvent(tracking::TrackingEvents::adCalled(chosen->networkName));
    chosen->showAd(location);
}

void InterstitialAdManager::showBackupAd() {
    debug("showing backup ad. provider count:" + std::to_string(backupCount));
    if (!currentNetwork) {
        // No request has been handed to a network yet: nothing to back up.
        debug("no more backup ad providers.");
        return;
    }
    failedNetworks.push_back(currentNetwork->networkName);
    ++backupCount;
    // The sixth backup for one request stops here; showAd sets the count back to 0.
    if (backupCount > MAX_BACKUPS) {
        debug("Unable to show an ad");
        return;
    }
    // The number of draws is bounded because the remaining names may all have failed. Without
    // weights, for instance, selectNetwork returns the same mode every time, and an open loop
    // would never end.
    for (int draw = 0; draw < MAX_BACKUP_DRAWS; ++draw) {
        const std::string name = selectNetwork();
        const auto failures = std::count(failedNetworks.begin(), failedNetworks.end(), name);
        if (failures > 0) {
            for (long i = 0; i < failures; ++i) debug("Network:" + name + " has already failed.  Trying for another.");
            continue;
        }
        currentNetwork = getNetworkByName(name);
        const std::shared_ptr<AdNetworkBase> chosen = currentNetwork;
        chosen->showAd(lastLocation);
        return;
    }
    // After fruitless draws the backup is taken by position: on the first backup with three
    // adapters this is adProviders[1]. The comparison keeps the index inside the list.
    if (static_cast<size_t>(backupCount) < adProviders.size()) {
        const std::shared_ptr<AdNetworkBase> provider = adProviders[static_cast<size_t>(backupCount)];
        ++backupCount;
        debug("selected:" + provider->networkName);
        if (provider->networkName == networkMode) {
            debug("This the primary network.  Selecting another.");
            // The recursion ends because each pass raises backupCount, until it exceeds
            // MAX_BACKUPS or the list's size.
            showBackupAd();
            return;
        }
        provider->showAd(lastLocation);
        return;
    }
    debug("no more backup ad providers.");
}

void InterstitialAdManager::receiveGameState(const std::string& gameState) {
    debug("IntersitialAdManager::receiveGameState : " + gameState);
    if (const auto gta = ALSettings::getSetting("gta")) {
        const auto states = TextTools::split(*gta, ',');
        // A state has to equal a whole entry of the comma-separated setting. With "menu,over" the
        // state "over" asks for an advert at "over_autoAd", before the adapters hear of the state.
        if (std::find(states.begin(), states.end(), gameState) != states.end()) showAd(gameState + "_autoAd");
    }
    // Iterates over a copy, because an adapter's reaction could include another adapter or shuffle
    // the list, which would invalidate the iterators.
    const auto providers = adProviders;
    for (const auto& provider : providers) provider->receiveGameState(gameState);
}

void InterstitialAdManager::includeAdProvider(std::shared_ptr<AdNetworkBase> provider) {
    if (!provider) return;
    // The first adapter included stays the default however the list is shuffled. This has to be
    // read before the move below empties the pointer.
    if (adProviders.empty()) defaultProvider = provider;
    adProviders.push_back(std::move(provider));
    Utility::shuffleKnuth(adProviders);
}

std::shared_ptr<AdNetworkBase> InterstitialAdManager::getMoreGamesProvider() {
    debug("getMoreGamesProvider");
    // Shuffling first spreads the choice over the adapters that have such a page. It also changes
    // the order that positional backups use.
    Utility::shuffleKnuth(adProviders);
    for (const auto& provider : adProviders) {
        if (provider->isSupportsMoreGames()) {
            debug("found:" + provider->networkName);
            return provider;
        }
    }
    return nullptr;
}

bool InterstitialAdManager::isSupportsMoreGames() {
    auto provider = getMoreGamesProvider();
    return provider && provider->isSupportsMoreGames();
}

void InterstitialAdManager::showMoreGames() {
    if (!isSupportsMoreGames()) return;
    // This search shuffles again and may find a different adapter than the check above did, so its
    // result is tested once more.
    if (auto provider = getMoreGamesProvider()) provider->showMoreGames();
}

}  // namespace qxgamewrapper::adservices
