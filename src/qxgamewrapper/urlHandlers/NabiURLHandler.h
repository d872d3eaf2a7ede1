#pragma once

#include "qxgamewrapper/urlHandlers/IURLHandler.h"

namespace qxgamewrapper::urlHandlers {

// Nabi: "nabidetails" links open the package in the Nabi store; every link is reported, any other opened.
class NabiURLHandler : public IURLHandler {
public:
    void handleURL(const SimpleURL& url) override;
};

}  // namespace qxgamewrapper::urlHandlers
