#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.h"

namespace platform::runtime {
class Sprite;
class Stage;
class URLLoader;
}  // namespace platform::runtime

namespace qxgamewrapper {
class AppContext;
}

namespace qxgamewrapper::adservices {

class AdvertRotator;

// The box of our own house adverts on the stage, for the store context and
// a game id: the list comes from the publisher's advert feed, or once as a
// fallback from the list packaged with the application; its pictures
// rotate on request and a tap opens an advert's link through the store's
// URL handler. Nothing shows until loadAndShowAd; after shutdownAd nothing
// does any more. A box made without a stage never shows (test doubles).
class InGameAd {
public:
    // Fetches of the list give up after this long without data.
    static constexpr double kTimeoutMs = 15000;

    InGameAd(platform::runtime::Stage* stage = nullptr, std::shared_ptr<AppContext> context = nullptr,
             std::string gameId = "");
    virtual ~InGameAd();
    InGameAd(const InGameAd&) = delete;
    InGameAd& operator=(const InGameAd&) = delete;

    // The developer log its creator sets.
    std::function<void(const std::string& text)> log;
    // Makes the box for a slot whose top-left corner is at stage (x, y) and
    // asks for the list; the box goes on the stage once a list with adverts
    // has arrived.
    virtual void loadAndShowAd(double x, double y);
    // The next advert of the list, after the last the first.
    virtual void showNextAd();
    // Off the stage for a while, and back directly above the module.
    virtual void hideAd();
    virtual void showAd();
    // Off the stage, its list dropped; safe to call twice.
    virtual void shutdownAd();

    // The feed's address for this box's store context and game id.
    std::string feedAddress() const;
    const std::shared_ptr<platform::runtime::Sprite>& adContainer() const { return adContainer_; }
    const std::shared_ptr<AdvertRotator>& adRotator() const { return adRotator_; }
    bool visible() const { return _visible; }
    bool disposed() const { return _disposed; }

private:
    void request(const std::string& address);
    void requestLocal();
    void onListArrived();
    void onListFailed(const std::string& text);
    void write(const std::string& line, bool alsoDebug) const;

    platform::runtime::Stage* stage_;
    std::shared_ptr<AppContext> context_;
    std::string gameId_;
    std::shared_ptr<platform::runtime::Sprite> adContainer_;
    std::unique_ptr<platform::runtime::URLLoader> adFeedLoader_;
    std::shared_ptr<AdvertRotator> adRotator_;
    bool _loadingLocal = false;
    bool _visible = false;
    bool _disposed = false;
    bool viewReported_ = false;
    platform::runtime::EventListener completeListener_, errorListener_;
};

}  // namespace qxgamewrapper::adservices
