#pragma once

#include <string>
#include <vector>

namespace qxgamewrapper {

// Small text operations the host's readers share.
class TextTools {
public:
    // Splits at every `separator`; an empty text gives one empty item, as
    // the settings readers expect.
    static std::vector<std::string> split(const std::string& text, char separator);
    // Percent-encodes everything but the unreserved characters of RFC 3986,
    // so a name put into a link cannot change what the link does.
    static std::string percentEncode(const std::string& text);
    // The URI-component rule: also keeps ! ~ * ' ( ) as they are.
    static std::string uriComponentEncode(const std::string& text);
    // One value of a web-form body (application/x-www-form-urlencoded):
    // a blank becomes "+", everything but letters, digits and * - . _ is
    // percent-encoded.
    static std::string formEncode(const std::string& text);
    static std::string toLower(std::string text);
    // The byte offset where the UTF-8 character after the first `count`
    // characters starts (the text's size when it has no more). A stray
    // continuation byte counts with the character before it, so the
    // offset never falls inside a character.
    static size_t utf8Offset(const std::string& text, size_t count);
    // A rectangle as the host's debug lines write it: "(x=0, y=0, w=600, h=1024)".
    static std::string rectText(int x, int y, int width, int height);
};

}  // namespace qxgamewrapper
