/*
 * Shows one advert read from an XML element and reacts to a tap on it. Construction copies the
 * element's attributes, hooks up the tap and starts the picture request at once. The picture
 * arrives later inside a loader that is already a child of the sprite, so the advert can be placed
 * and tapped before, or without, its picture. A tap is counted first and then passed to the URL
 * handler.
 */
#include "qxgamewrapper/adservices/Advert.h"

#include <cmath>

#include "apis/QXGameDataAPI.h"
#include "platform/runtime/Bitmap.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Loader.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/URLLoader.h"
#include "platform/runtime/URLRequest.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/urlHandlers/IURLHandler.h"
#include "qxgamewrapper/urlHandlers/SimpleURL.h"

namespace qxgamewrapper::adservices {

using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::MouseEvent;
namespace events = platform::runtime::events;

// An absent attribute reads as an empty string in pugixml, so an incomplete element still makes an
// advert. The strings are copies, and the XML document may go away afterwards.
Advert::Advert(const pugi::xml_node& element, std::shared_ptr<urlHandlers::IURLHandler> urlHandler,
               std::string gameId)
    : id_(element.attribute("id").value()),
      imageUrl_(element.attribute("imageUrl").value()),
      link_(element.attribute("link").value()),
      gameId_(std::move(gameId)),
      urlHandler_(std::move(urlHandler)) {
    setName("advert_" + id_);
    setButtonMode(true);
    tapListener_ = EventListener([this](Event&) { onTap(); });
    addEventListener(MouseEvent::kClick, tapListener_);
    loadImage();
}

Advert::~Advert() {
    if (loader_) loader_->unload();
}

bool Advert::fetchablePicture(const std::string& address) {
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) return true;
    if (!platform::runtime::URLLoader::isFolderAddress(address)) return false;
    std::string problem;
    return !platform::runtime::URLLoader::folderPath(address, &problem).empty();
}

void Advert::loadImage() {
    // "ads" scales the picture; a value that is not a positive number leaves it as it is.
    const double setting = ALSettings::isPresent("ads") ? ALSettings::getNumber("ads") : 1;
    // A setting of 0.5 halves the picture; 0, -2 or NaN gives 1.
    const float scale = std::isfinite(setting) && setting > 0 ? float(setting) : 1.f;
    loader_ = std::make_shared<platform::runtime::Loader>();
    loader_->setScaleX(scale);
    loader_->setScaleY(scale);
    HostDebug::textDebug("loading ad");
    addChild(loader_);
    if (!fetchablePicture(imageUrl_)) {
        // Left blank: the advert keeps its place in the rotation.
        HostDebug::textDebug("ad picture not loaded, its address is not allowed: \"" + imageUrl_ + "\"");
        return;
    }
    loadedListener_ = EventListener([this](Event&) {
        if (!std::dynamic_pointer_cast<platform::runtime::Bitmap>(loader_->content()))
            HostDebug::textDebug("can't smooth ad");
    });
    // The listener is in place before load() so that the completion notice cannot be missed.
    loader_->contentLoaderInfo().addEventListener(events::kComplete, loadedListener_);
    // A picture only: the loader's context never lets a module run.
    loader_->load(platform::runtime::URLRequest(imageUrl_));
}

// The tap is counted even when there is no URL handler to open the link.
void Advert::onTap() {
    apis::QXGameDataAPI::logStat(apis::QXGameDataAPI::STAT_ADVERT_FOLLOW, id_);
    // The whole link after its scheme is kept, also a second "://" in it.
    if (urlHandler_) urlHandler_->handleURL(urlHandlers::SimpleURL::parseString(link_));
}

}  // namespace qxgamewrapper::adservices
