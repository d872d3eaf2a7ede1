#pragma once

#include "qxgamewrapper/urlHandlers/SimpleURL.h"

namespace qxgamewrapper::urlHandlers {

// Opens a store or web link the way the store context requires. Keeps no state.
class IURLHandler {
public:
    virtual ~IURLHandler() = default;
    virtual void handleURL(const SimpleURL& url) = 0;
};

}  // namespace qxgamewrapper::urlHandlers
