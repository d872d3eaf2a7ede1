/*
 * Holds one Advert per XML element and swaps which one is on display. All moves go through
 * showAdvert, which wraps the index and exchanges the child; with an empty list it does nothing.
 */
#include "qxgamewrapper/adservices/AdvertRotator.h"

#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/adservices/Advert.h"

namespace qxgamewrapper::adservices {

AdvertRotator::AdvertRotator(const std::vector<pugi::xml_node>& list,
                             std::shared_ptr<urlHandlers::IURLHandler> urlHandler, const std::string& gameId) {
    setName("adRotator");
    for (const auto& element : list) adverts_.push_back(std::make_shared<Advert>(element, urlHandler, gameId));
    showAdvert(0);
}

AdvertRotator::~AdvertRotator() = default;

void AdvertRotator::showAdvert(int index) {
    if (adverts_.empty()) return;
    // With three adverts, stepping back from 0 gives -1 and shows 2; stepping on from 2 gives 3
    // and shows 0.
    if (index < 0) index = int(adverts_.size()) - 1;
    if (index >= int(adverts_.size())) index = 0;
    if (currentAdvert_ && currentAdvert_->parent() == this) removeChild(currentAdvert_);
    currentIndex_ = index;
    currentAdvert_ = adverts_[size_t(index)];
    addChild(currentAdvert_);
}

// Afterwards the list is empty, so later calls to showAdvert return at once.
void AdvertRotator::dispose() {
    HostDebug::textDebug("disposing ad rotator");
    if (parent()) parent()->removeChild(shared_from_this());
    if (currentAdvert_ && currentAdvert_->parent() == this) removeChild(currentAdvert_);
    adverts_.clear();
    currentAdvert_.reset();
    currentIndex_ = 0;
}

}  // namespace qxgamewrapper::adservices
