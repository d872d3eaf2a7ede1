/*
 * Decides in a fixed order who gets a link: an installed opener first, then a refusal in a
 * headless run, then SDL.
 */
#include "platform/runtime/DesktopOpener.h"

#include <SDL.h>

#include "platform/runtime/Application.h"

namespace platform::runtime {

namespace {
// Starts empty, which means that no opener is installed.
DesktopOpener::Opener& installed() {
    static DesktopOpener::Opener opener;
    return opener;
}
}  // namespace

bool DesktopOpener::open(const std::string& url, std::string* error) {
    // Works on a copy, so an opener may call setOpener() while it runs. Coming before the headless
    // check, it also gets links in headless runs.
    if (auto opener = installed()) {
        if (opener(url)) return true;
        if (error) *error = "the opener declined \"" + url + "\"";
        return false;
    }
    if (Application* app = Application::instance(); app && app->headless()) {
        if (error) *error = "a headless run opens no links";
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        if (error) *error = std::string("the desktop could not open the link: ") + SDL_GetError();
        return false;
    }
    return true;
}

DesktopOpener::Opener DesktopOpener::setOpener(Opener opener) {
    Opener previous = std::move(installed());
    installed() = std::move(opener);
    return previous;
}

}  // namespace platform::runtime
