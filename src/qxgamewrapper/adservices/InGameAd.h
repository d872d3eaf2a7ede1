#pragma once

#include <functional>
#include <string>

namespace qxgamewrapper::adservices {

// The box of our own house adverts on the stage, for the store context and
// a game id. Nothing shows until loadAndShowAd; after shutdownAd nothing
// does any more.
class InGameAd {
public:
    virtual ~InGameAd() = default;
    // The developer log its creator sets.
    std::function<void(const std::string& text)> log;
    // Shows the rotating adverts with their top-left corner at stage (x, y).
    virtual void loadAndShowAd(double x, double y) = 0;
    // The next advert of the list, after the last the first.
    virtual void showNextAd() = 0;
    // Off the stage for a while, and back where it was.
    virtual void hideAd() = 0;
    virtual void showAd() = 0;
    // Off the stage, its list dropped; safe to call twice.
    virtual void shutdownAd() = 0;
};

}  // namespace qxgamewrapper::adservices
