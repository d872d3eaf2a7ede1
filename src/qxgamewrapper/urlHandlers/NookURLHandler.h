#pragma once

#include "qxgamewrapper/urlHandlers/IURLHandler.h"

namespace qxgamewrapper::urlHandlers {

// Nook: "nookdetails" links show the item's page in the Nook shop; every link is reported, any other opened.
class NookURLHandler : public IURLHandler {
public:
    void handleURL(const SimpleURL& url) override;
};

}  // namespace qxgamewrapper::urlHandlers
