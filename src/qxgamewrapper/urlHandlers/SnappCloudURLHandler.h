#pragma once

#include "qxgamewrapper/urlHandlers/IURLHandler.h"

namespace qxgamewrapper::urlHandlers {

// SnappCloud: "appplace" links go to the Android view intent; any other is opened. No reports.
class SnappCloudURLHandler : public IURLHandler {
public:
    void handleURL(const SimpleURL& url) override;
};

}  // namespace qxgamewrapper::urlHandlers
