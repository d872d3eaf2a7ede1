/*
 * Each request first settles the full-screen advert against the clock, then closes the current box
 * and asks the factory for a new one; if none comes, the old box is gone all the same.
 */
#include "qxgamewrapper/InGameAdBox.h"

#include "platform/runtime/Clock.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/adservices/InGameAd.h"

namespace qxgamewrapper {

InGameAdBox::InGameAdBox(Factory factory, FullScreenAd fullScreenAd, const platform::runtime::Clock& clock)
    : factory_(std::move(factory)), fullScreenAd_(std::move(fullScreenAd)), clock_(clock) {}

void InGameAdBox::show(double x, double y, bool withFullScreenAd) {
    if (withFullScreenAd) {
        int64_t now = clock_.nowMs();
        // Strictly more than the gap: after an advert at 10000 ms, a request at 55000 is refused
        // and one at 55001 passes. The start value of -50000 lets the first request through even
        // at clock 0.
        if (now - lastAdShown_ > kFullScreenGapMs) {
            // Set first: the advert request may come back here.
            lastAdShown_ = now;
            fullScreenAd_(kSyncedLocation);
        } else {
            HostDebug::textDebug("Ad already shown within the last 45 seconds.");
        }
    }
    shutdown();
    if (!factory_) return;
    inGameAd_ = factory_();
    if (!inGameAd_) return;
    HostDebug::textDebug("showing ad");
    Log hostLog = log;
    inGameAd_->log = [hostLog](const std::string& text) {
        if (hostLog) hostLog(text, 0);
    };
    inGameAd_->loadAndShowAd(x, y);
}

void InGameAdBox::shutdown() {
    if (!inGameAd_) return;
    // The member is emptied before the box shuts down, so a call back into this object meanwhile
    // finds no box.
    auto box = std::move(inGameAd_);
    inGameAd_.reset();
    box->shutdownAd();
}

void InGameAdBox::showNext() {
    if (inGameAd_) inGameAd_->showNextAd();
}

}  // namespace qxgamewrapper
