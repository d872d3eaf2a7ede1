/*
 * Preloads a LoopMe interstitial in setUp() and shows it on request. showAd() asks the SDK whether
 * the ad is ready and otherwise turns to a backup; the events are only logged, so a load failure
 * by itself triggers nothing.
 */
#include "qxgamewrapper/adservices/interstitial/LoopMeAd.h"

namespace qxgamewrapper::adservices::interstitial {

using sdk::LoopMeSdk;

void LoopMeAd::setUp() {
    sdk_ = requireSdk<LoopMeSdk>("LoopMe");
    baseCreated();
    networkName = "appnext";
    const std::string key = setting("loo");
    debug("Starting LoopMe Instance with app key:" + hidden(key));
    sdk_->createInterstitial(key);
    sdk_->load();
    static constexpr std::pair<const char*, const char*> kLines[] = {
        {LoopMeSdk::LOAD_SUCCESS, "LoopMe - load success "}, {LoopMeSdk::LOAD_FAIL, "LoopMe - load fail "},
        {LoopMeSdk::SHOW, "LoopMe - show ad "},             {LoopMeSdk::HIDE, "LoopMe - hide ad"},
        {LoopMeSdk::LEAVE_APP, "LoopMe - leave app "},      {LoopMeSdk::CLICKED, "LoopMe - ad clicked"},
        {LoopMeSdk::EXIT_YES, "LoopMe - exit yes "},        {LoopMeSdk::EXIT_NO, "LoopMe - exit no"},
        {LoopMeSdk::EXPIRED, "LoopMe - ad expired"},
    };
    // One loop subscribes to all the listed events; a further one needs just another row in the
    // table.
    for (const auto& [event, line] : kLines) {
        // Before C++20 a lambda cannot capture a structured binding, so the line is copied to a
        // variable first.
        const std::string text = line;
        listen(*sdk_, event, [text](const Value&) { debug(text); });
    }
    registerInterstitial();
}

void LoopMeAd::showAd(const std::string& location) {
    if (sdk_->isReady()) {
        debug("LoopMe - ad is ready.  Showing it.");
        sdk_->show();
        AdNetworkBase::showAd(location);
    } else {
        debug("LoopMe - ad is not ready.  Showing backup.");
        showBackupAd();
    }
}

}  // namespace qxgamewrapper::adservices::interstitial
