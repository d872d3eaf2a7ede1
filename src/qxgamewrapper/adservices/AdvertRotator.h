#pragma once

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/runtime/Sprite.h"

namespace qxgamewrapper::urlHandlers {
class IURLHandler;
}

namespace qxgamewrapper::adservices {

class Advert;

// The adverts of one list, one shown at a time (the rotator's only child).
// Every picture of the list is requested when the rotator is made.
class AdvertRotator : public platform::runtime::Sprite {
public:
    AdvertRotator(const std::vector<pugi::xml_node>& list, std::shared_ptr<urlHandlers::IURLHandler> urlHandler,
                  const std::string& gameId);
    ~AdvertRotator() override;

    // Below 0 shows the last advert, past the last the first.
    void showAdvert(int index);
    void nextAdvert() { showAdvert(currentIndex_ + 1); }
    void previousAdvert() { showAdvert(currentIndex_ - 1); }
    void dispose();

    int currentIndex() const { return currentIndex_; }
    const std::shared_ptr<Advert>& currentAdvert() const { return currentAdvert_; }
    const std::vector<std::shared_ptr<Advert>>& adverts() const { return adverts_; }

    const char* typeName() const override { return "AdvertRotator"; }

private:
    std::vector<std::shared_ptr<Advert>> adverts_;
    int currentIndex_ = 0;
    std::shared_ptr<Advert> currentAdvert_;
};

}  // namespace qxgamewrapper::adservices
