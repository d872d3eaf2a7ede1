#pragma once

#include "qxgamewrapper/urlHandlers/IURLHandler.h"

namespace qxgamewrapper::urlHandlers {

// iOS: "something" links do nothing; any other is opened. No reports.
class iOSURLHandler : public IURLHandler {
public:
    void handleURL(const SimpleURL& url) override;
};

}  // namespace qxgamewrapper::urlHandlers
