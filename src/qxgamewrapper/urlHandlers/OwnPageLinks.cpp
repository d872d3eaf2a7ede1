/*
 * Keeps a web view on its own page by cancelling other navigations and passing them to a URL
 * handler, and builds the text field that page owners use for status lines.
 */
#include "qxgamewrapper/urlHandlers/OwnPageLinks.h"

#include "platform/runtime/Event.h"
#include "platform/runtime/TextField.h"
#include "qxgamewrapper/urlHandlers/IURLHandler.h"
#include "qxgamewrapper/urlHandlers/SimpleURL.h"

namespace qxgamewrapper::urlHandlers {

using platform::runtime::TextField;
using platform::runtime::TextFormat;

std::string OwnPageLinks::location(const platform::runtime::Event& e) { return e.data.get("location").toText(); }

bool OwnPageLinks::handOn(platform::runtime::Event& e, const std::string& ownAddress, IURLHandler* handler) {
    const std::string where = location(e);
    if (where == ownAddress) return false;
    // Cancelled before the handler is looked at, so without one the navigation is dropped and the
    // result is still true.
    e.preventDefault();
    if (handler) handler->handleURL(SimpleURL::parseString(where));
    return true;
}

std::shared_ptr<TextField> OwnPageLinks::statusText(const SDL_Rect& rect) {
    auto text = std::make_shared<TextField>();
    TextFormat format;
    format.font = "Arial";
    format.size = 14;
    format.bold = true;
    format.color = 0x000000;
    format.align = TextFormat::Align::Center;
    text->setDefaultTextFormat(format);
    text->setSelectable(false);
    text->setMultiline(true);
    text->setMouseEnabled(false);
    // Room for two lines around the middle.
    text->setBoxSize(float(rect.w), 40);
    text->setX(float(rect.x));
    // Half the box height is taken off the middle: y 100 and height 300 give 230, so the box spans
    // 230 to 270.
    text->setY(float(rect.y) + float(rect.h) / 2 - 20);
    return text;
}

}  // namespace qxgamewrapper::urlHandlers
