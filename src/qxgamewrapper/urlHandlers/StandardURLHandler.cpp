/*
 * Reports the link's rest first, then opens the full link, whether or not the report succeeded.
 */
#include "qxgamewrapper/urlHandlers/StandardURLHandler.h"

#include "qxgamewrapper/urlHandlers/LinkOpener.h"

namespace qxgamewrapper::urlHandlers {

void StandardURLHandler::handleURL(const SimpleURL& url) {
    LinkOpener::report(url.rest());
    LinkOpener::open(url.toString());
}

}  // namespace qxgamewrapper::urlHandlers
