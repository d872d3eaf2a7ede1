/*
 * Reports the link, then shows a Nook product page or opens the link on the desktop.
 */
#include "qxgamewrapper/urlHandlers/NookURLHandler.h"

#include "android/NookDeviceTools.h"
#include "qxgamewrapper/urlHandlers/LinkOpener.h"

namespace qxgamewrapper::urlHandlers {

void NookURLHandler::handleURL(const SimpleURL& url) {
    LinkOpener::report(url.rest());
    // A missing protocol compares unequal, so such a link goes to LinkOpener whole.
    if (url.protocol() == "nookdetails")
        android::NookDeviceTools::showProductDetails(url.rest());
    else
        LinkOpener::open(url.toString());
}

}  // namespace qxgamewrapper::urlHandlers
