/*
 * Reports the link, then sends it either to the Nabi store or to the desktop.
 */
#include "qxgamewrapper/urlHandlers/NabiURLHandler.h"

#include "brellan/wrappertools/WrapperTools.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/urlHandlers/LinkOpener.h"

namespace qxgamewrapper::urlHandlers {

void NabiURLHandler::handleURL(const SimpleURL& url) {
    LinkOpener::report(url.rest());
    // The match is case-sensitive, and a link without "://" has no protocol, so it takes the other
    // branch.
    if (url.protocol() == "nabidetails") {
        HostDebug::textDebug("opening package:" + url.rest());
        brellan::wrappertools::WrapperTools::launchNabiStore(url.rest());
    } else {
        LinkOpener::open(url.toString());
    }
}

}  // namespace qxgamewrapper::urlHandlers
