/*
 * Checks links before they are handed to the desktop and reports followed links as a game-data
 * stat. open() and openMail() each apply their own test and then share one hand-over, which logs a
 * failure. report() does not depend on either, so a link can be reported and then refused.
 */
#include "qxgamewrapper/urlHandlers/LinkOpener.h"

#include <algorithm>
#include <exception>

#include "apis/QXGameDataAPI.h"
#include "platform/runtime/DesktopOpener.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/TextTools.h"

namespace qxgamewrapper::urlHandlers {

using platform::runtime::Trace;

namespace {
constexpr int kStatLinkFollowed = 6;
}

const std::vector<std::string>& LinkOpener::allowedSchemes() {
    static const std::vector<std::string> schemes = {"http", "https", "meepstore", "samsungapps"};
    return schemes;
}

std::string LinkOpener::allowedScheme(const std::string& link) {
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, are not negative and caught
    // by the 0x20 test.
    for (unsigned char c : link) {
        if (c <= 0x20 || c == 0x7F) return "";
    }
    size_t colon = link.find(':');
    if (colon == std::string::npos) return "";
    const std::string scheme = TextTools::toLower(link.substr(0, colon));
    const auto& allowed = allowedSchemes();
    return std::find(allowed.begin(), allowed.end(), scheme) != allowed.end() ? scheme : "";
}

namespace {
// `shown`: how the log line names the link.
bool handToDesktop(const std::string& link, const std::string& shown) {
    std::string error;
    if (!platform::runtime::DesktopOpener::open(link, &error)) {
        Trace::write("link not opened: " + shown + ": " + error);
        return false;
    }
    return true;
}
}  // namespace

bool LinkOpener::open(const std::string& link) {
    if (allowedScheme(link).empty()) {
        Trace::write("link not opened, its scheme is not allowed: \"" + link + "\"");
        return false;
    }
    return handToDesktop(link, "\"" + link + "\"");
}

bool LinkOpener::openMail(const std::string& link) {
    const bool plain = std::none_of(link.begin(), link.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
    // substr() shortens itself to the text there is, so a link under seven characters simply fails
    // the comparison.
    if (!plain || TextTools::toLower(link.substr(0, 7)) != "mailto:") {
        Trace::write("mail link not opened, it is no plain mailto link");
        return false;
    }
    // The recipient is a setting that is never logged.
    return handToDesktop(link, "the mail link");
}

void LinkOpener::report(const std::string& rest) {
    // Handlers report before they open, so an exception let out here would stop the link from
    // being opened.
    try {
        apis::QXGameDataAPI::logStat(kStatLinkFollowed, rest);
    } catch (const std::exception& e) {
        Trace::write(std::string("link report not sent: ") + e.what());
    }
}

}  // namespace qxgamewrapper::urlHandlers
