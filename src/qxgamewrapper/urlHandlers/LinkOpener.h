#pragma once

#include <string>
#include <vector>

namespace qxgamewrapper::urlHandlers {

// What every URL handler does with a link it does not serve itself: the
// game-data report of a followed link, and opening it on the desktop. Only
// links whose scheme is on the allow-list are opened (web pages and the
// store schemes the contexts build); anything else is refused with one log
// line naming it.
class LinkOpener {
public:
    // The schemes that are opened, lower case.
    static const std::vector<std::string>& allowedSchemes();
    // The link's scheme when it is on the allow-list and the link holds no
    // blank or control character; else empty.
    static std::string allowedScheme(const std::string& link);
    // True when the link was handed to the desktop.
    static bool open(const std::string& link);
    // A "mailto:" link for the mail composer, which the web allow-list
    // leaves out; the same refusals as open() for anything else.
    static bool openMail(const std::string& link);
    // Game-data stat 6 with the link's rest; a reporter that is not ready
    // yet costs one log line, never the link.
    static void report(const std::string& rest);
};

}  // namespace qxgamewrapper::urlHandlers
