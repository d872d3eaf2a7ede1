#pragma once

#include <functional>
#include <string>

namespace platform::runtime {

// Hands a link to the desktop, which opens it in the browser or in the
// application registered for its scheme (SDL_OpenURL: xdg-open on Linux).
// Callers check the scheme first. A headless run opens nothing. Tests
// install a recording opener.
class DesktopOpener {
public:
    using Opener = std::function<bool(const std::string& url)>;
    // True when the desktop took the link; false with a message otherwise.
    static bool open(const std::string& url, std::string* error = nullptr);
    // Replaces the desktop's opener; returns the one it replaces (null: the desktop's).
    static Opener setOpener(Opener opener);
};

}  // namespace platform::runtime
