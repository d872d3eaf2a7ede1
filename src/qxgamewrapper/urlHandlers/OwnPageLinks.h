#pragma once

#include <memory>
#include <string>

#include <SDL_rect.h>

namespace platform::runtime {
class Event;
class TextField;
}  // namespace platform::runtime

namespace qxgamewrapper::urlHandlers {

class IURLHandler;

// What the host's web pages share: a page keeps only its own address in
// its web view and hands every other navigation to the store's URL
// handler; a status text sits in the middle of the page.
class OwnPageLinks {
public:
    // For a web view's "locationChanging": a location other than exactly
    // `ownAddress` is cancelled and handed to `handler` (split at its
    // first "://"). True when the navigation was handed on.
    static bool handOn(platform::runtime::Event& locationChanging, const std::string& ownAddress,
                       IURLHandler* handler);
    // The location a "locationChanging" names.
    static std::string location(const platform::runtime::Event& locationChanging);
    // Arial, 14 pixels, bold, black, centred in the rectangle, one or more lines.
    static std::shared_ptr<platform::runtime::TextField> statusText(const SDL_Rect& rect);
};

}  // namespace qxgamewrapper::urlHandlers
