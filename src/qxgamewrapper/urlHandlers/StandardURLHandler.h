#pragma once

#include "qxgamewrapper/urlHandlers/IURLHandler.h"

namespace qxgamewrapper::urlHandlers {

// Reports every link and opens it on the desktop.
class StandardURLHandler : public IURLHandler {
public:
    void handleURL(const SimpleURL& url) override;
};

}  // namespace qxgamewrapper::urlHandlers
