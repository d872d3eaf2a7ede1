/*
 * Passes a link's full text to LinkOpener unless its protocol is exactly "something"; those are
 * dropped silently.
 */
#include "qxgamewrapper/urlHandlers/iOSURLHandler.h"

#include "qxgamewrapper/urlHandlers/LinkOpener.h"

namespace qxgamewrapper::urlHandlers {

void iOSURLHandler::handleURL(const SimpleURL& url) {
    if (url.protocol() != "something") LinkOpener::open(url.toString());
}

}  // namespace qxgamewrapper::urlHandlers
