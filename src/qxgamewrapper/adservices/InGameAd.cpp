/*
 * Loads a list of adverts, builds a rotator from it and places it on the stage in a container.
 * loadAndShowAd makes the container and sends the request; the list's arrival fills the container
 * and, unless the box was hidden meanwhile, calls showAd to put it on the stage. When the server's
 * list fails or is empty, the local list is requested instead. The visible flag records what the
 * caller wants while the answer is pending, and shutdownAd ends the box for good.
 */
#include "qxgamewrapper/adservices/InGameAd.h"

#include <algorithm>
#include <vector>

#include <pugixml.hpp>

#include "apis/QXGameDataAPI.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/URLLoader.h"
#include "platform/runtime/URLRequest.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/adservices/AdvertRotator.h"

namespace qxgamewrapper::adservices {

using platform::runtime::Event;
using platform::runtime::EventListener;
namespace events = platform::runtime::events;

InGameAd::InGameAd(platform::runtime::Stage* stage, std::shared_ptr<AppContext> context, std::string gameId)
    : stage_(stage), context_(std::move(context)), gameId_(std::move(gameId)) {}

InGameAd::~InGameAd() {
    // The loader's listeners capture this object by raw pointer, so the request is closed before
    // the object goes.
    if (adFeedLoader_) adFeedLoader_->close();
    if (adContainer_ && adContainer_->parent()) adContainer_->parent()->removeChild(adContainer_);
}

void InGameAd::write(const std::string& line, bool alsoDebug) const {
    if (alsoDebug) HostDebug::textDebug(line);
    if (log) log(line);
}

std::string InGameAd::feedAddress() const {
    // The game id comes from a setting or the picker's art: encoded, it stays one query value.
    return (context_ ? context_->inGameAdURL : std::string()) + "&g=" + TextTools::percentEncode(gameId_);
}

void InGameAd::loadAndShowAd(double x, double y) {
    if (_disposed || !stage_ || !context_) return;
    float fx = 1, fy = 1;
    // An absent setting compares unequal and leaves both factors at 1. Otherwise the layout is
    // taken as 1024 by 600 in landscape and 600 by 1024 in other cases: a landscape stage of 2048
    // by 1200 gives 2 and 2, and x = 10.7 is cut to 10 and placed at 20.
    if (ALSettings::getSetting("stg") == std::optional<std::string>("noScaleForced")) {
        const bool landscape = QXGameWrapper::ORIENTATION == "landscape";
        fx = float(stage_->stageWidth()) / (landscape ? 1024.f : 600.f);
        fy = float(stage_->stageHeight()) / (landscape ? 600.f : 1024.f);
    }
    // A second load of the same box replaces its request and its box.
    if (adContainer_ && adContainer_->parent()) adContainer_->parent()->removeChild(adContainer_);
    adContainer_ = std::make_shared<platform::runtime::Sprite>();
    adContainer_->setName("inGameAd");
    adContainer_->setX(float(int(x)) * fx);
    adContainer_->setY(float(int(y)) * fy);
    adContainer_->setScaleX(fx);
    adContainer_->setScaleY(fy);

    adFeedLoader_ = std::make_unique<platform::runtime::URLLoader>();
    completeListener_ = EventListener([this](Event&) { onListArrived(); });
    errorListener_ = EventListener([this](Event& e) { onListFailed(e.data.get("text").toText()); });
    adFeedLoader_->addEventListener(events::kComplete, completeListener_);
    adFeedLoader_->addEventListener(events::kIoError, errorListener_);
    adFeedLoader_->addEventListener(events::kSecurityError, errorListener_);
    if (!context_->useMoreGames) {
        write("loading:" + context_->localAdURL, true);
        request(context_->localAdURL);
    } else {
        HostDebug::textDebug("Loading Ad InGameAd: " + feedAddress());
        request(feedAddress());
    }
    // The container is not on the stage yet; this flag lets the arriving list put it there.
    _visible = true;
}

void InGameAd::request(const std::string& address) {
    platform::runtime::URLRequest r(address);
    r.idleTimeoutMs = kTimeoutMs;
    adFeedLoader_->load(r);
}

// The flag marks the fallback as used. A further failure or empty list then ends the attempt
// instead of asking for the same list again and again.
void InGameAd::requestLocal() {
    _loadingLocal = true;
    request(context_->localAdURL);
}

void InGameAd::onListArrived() {
    // After shutdownAd the context and the container are null, so this check must come before
    // their use below.
    if (_disposed) return;
    write("Ad Loaded successfully.", false);
    pugi::xml_document doc;
    if (!doc.load_string(adFeedLoader_->data().c_str())) {
        write("[ERROR] the advert list is not XML", false);
        return;
    }
    // These nodes are handles into the local document and die with it; the adverts copy their
    // texts while the rotator is being built. Only direct children of the root element count.
    std::vector<pugi::xml_node> adverts;
    for (pugi::xml_node n : doc.document_element().children("advert")) adverts.push_back(n);
    if (adverts.empty()) {
        if (!_loadingLocal) requestLocal();
        return;
    }
    write("Creating ad rotator..", false);
    adRotator_ = std::make_shared<AdvertRotator>(adverts, context_->urlHandler, gameId_);
    adContainer_->addChild(adRotator_);
    // A box hidden before its list came stays hidden; it is seen (and
    // counted) at its next showAd.
    if (_visible) showAd();
}

void InGameAd::onListFailed(const std::string& text) {
    if (_loadingLocal || _disposed) return;
    write("[ERROR] could not load ad from server. We will load local version.:" + text, false);
    requestLocal();
}

// May be called before the list has come: the empty container goes on the stage, and the call made
// on arrival then counts the view.
void InGameAd::showAd() {
    _visible = true;
    if (!adContainer_ || !stage_) return;
    write("showingAd", false);
    // Directly above the module (the stage's bottom child), under the host's own display.
    if (adContainer_->parent()) adContainer_->parent()->removeChild(adContainer_);
    // The box is taken off first, so numChildren() does not include it. With three other children
    // it goes in at 1; on an empty stage min() gives 0, as index 1 would be past the end.
    stage_->addChildAt(adContainer_, std::min(1, stage_->numChildren()));
    // A view counts once per box, however often it is hidden and shown, and not before there are
    // adverts to see.
    if (adRotator_ && !viewReported_) {
        viewReported_ = true;
        apis::QXGameDataAPI::logStat(apis::QXGameDataAPI::STAT_ADVERT_VIEW);
    }
}

void InGameAd::hideAd() {
    // Cleared before the container check, so a list still on its way finds the box hidden. The
    // container and rotator are kept for the next showAd.
    _visible = false;
    if (!adContainer_) return;
    write("hidingAd", false);
    if (adContainer_->parent()) adContainer_->parent()->removeChild(adContainer_);
}

void InGameAd::showNextAd() {
    if (_disposed || !adRotator_) return;
    adRotator_->nextAdvert();
}

void InGameAd::shutdownAd() {
    HostDebug::textDebug("shutting down ad");
    // The stage pointer and container are cleared below, so a second shutdown stops here.
    if (!stage_ || !adContainer_) return;
    if (adContainer_->parent()) adContainer_->parent()->removeChild(adContainer_);
    if (adFeedLoader_) adFeedLoader_->close();
    context_.reset();
    adContainer_.reset();
    stage_ = nullptr;
    _disposed = true;
    _visible = false;
    // The rotator pointer stays set but its adverts are released; showNextAd is held off by the
    // disposed flag.
    if (adRotator_) adRotator_->dispose();
}

}  // namespace qxgamewrapper::adservices
