#pragma once

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Sprite.h"

namespace platform::runtime {
class Loader;
}
namespace qxgamewrapper::urlHandlers {
class IURLHandler;
}

namespace qxgamewrapper::adservices {

// One house advert: its picture (scaled by the setting "ads") and its link,
// opened through the store's URL handler when the advert is tapped.
class Advert : public platform::runtime::Sprite {
public:
    Advert(const pugi::xml_node& element, std::shared_ptr<urlHandlers::IURLHandler> urlHandler, std::string gameId);
    ~Advert() override;

    void loadImage();
    // Whether a picture address may be fetched: http or https, or a path
    // inside the application folder.
    static bool fetchablePicture(const std::string& address);

    const std::string& id() const { return id_; }
    const std::string& imageUrl() const { return imageUrl_; }
    const std::string& link() const { return link_; }
    const std::shared_ptr<platform::runtime::Loader>& picture() const { return loader_; }

    const char* typeName() const override { return "Advert"; }

private:
    void onTap();

    std::string id_, imageUrl_, link_, gameId_;
    std::shared_ptr<urlHandlers::IURLHandler> urlHandler_;
    std::shared_ptr<platform::runtime::Loader> loader_;
    platform::runtime::EventListener tapListener_, loadedListener_;
};

}  // namespace qxgamewrapper::adservices
