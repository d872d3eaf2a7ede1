/*
 * Routes a link by its scheme to an Android view intent or to the desktop opener.
 */
#include "qxgamewrapper/urlHandlers/SnappCloudURLHandler.h"

#include "android/AndroidOS.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/urlHandlers/LinkOpener.h"

namespace qxgamewrapper::urlHandlers {

void SnappCloudURLHandler::handleURL(const SimpleURL& url) {
    // Joined again up front because the intent takes the whole link, scheme included, not just the
    // rest.
    const std::string link = url.toString();
    if (url.protocol() == "appplace") {
        android::AndroidOS::launchViewIntent(link);
        HostDebug::textDebug(link);
    } else {
        LinkOpener::open(link);
    }
}

}  // namespace qxgamewrapper::urlHandlers
