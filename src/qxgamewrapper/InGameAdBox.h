#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::runtime {
class Clock;
}

namespace qxgamewrapper::adservices {
class InGameAd;
}

namespace qxgamewrapper {

// The in-game advert box a module asks for with "qxShowAd": at most one,
// replaced by every request, and the throttle of the full-screen advert
// that comes with it when "gas" is on. Kept for the whole run, so the
// throttle spans modules.
class InGameAdBox {
public:
    using Factory = std::function<std::shared_ptr<adservices::InGameAd>()>;
    using FullScreenAd = std::function<void(const std::string& location)>;
    using Log = std::function<void(const std::string& text, int level)>;

    static constexpr int64_t kFullScreenGapMs = 45000;
    static constexpr const char* kSyncedLocation = "synced with internall 300x250";

    // `factory` makes a box for the current stage, context and application
    // id; `fullScreenAd` asks for a full-screen advert at a location;
    // `clock` is the runtime's clock since start.
    InGameAdBox(Factory factory, FullScreenAd fullScreenAd, const platform::runtime::Clock& clock);

    // The developer log handed to every box.
    Log log;

    // A new box at the stage position (x, y), replacing the current one.
    // `withFullScreenAd` ("gas"): a full-screen advert too, at most one
    // per 45 s.
    void show(double x, double y, bool withFullScreenAd);
    // "qxRemoveAd" and the module's shut-down: the box goes, if any.
    void shutdown();
    // "qxShowNextAd": the box, if any, turns to its next advert.
    void showNext();

    const std::shared_ptr<adservices::InGameAd>& inGameAd() const { return inGameAd_; }
    int64_t lastAdShown() const { return lastAdShown_; }

private:
    Factory factory_;
    FullScreenAd fullScreenAd_;
    const platform::runtime::Clock& clock_;
    std::shared_ptr<adservices::InGameAd> inGameAd_;
    int64_t lastAdShown_ = -50000;
};

}  // namespace qxgamewrapper
