/*
 * Splits a link into scheme and rest and joins them again without loss.
 */
#include "qxgamewrapper/urlHandlers/SimpleURL.h"

namespace qxgamewrapper::urlHandlers {

SimpleURL SimpleURL::parseString(const std::string& text) {
    size_t at = text.find("://");
    if (at == std::string::npos) return SimpleURL(std::nullopt, text);
    return SimpleURL(text.substr(0, at), text.substr(at + 3));
}

std::string SimpleURL::toString() const { return protocol_ ? *protocol_ + "://" + rest_ : rest_; }

}  // namespace qxgamewrapper::urlHandlers
