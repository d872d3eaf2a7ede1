#include "qxgamewrapper/TextTools.h"

#include <cctype>
#include <cstring>

namespace qxgamewrapper {

std::vector<std::string> TextTools::split(const std::string& text, char separator) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

namespace {
// Percent-encodes every byte but ASCII letters, digits and `keep`.
std::string encodeKeeping(const std::string& text, const char* keep, bool blankAsPlus = false) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c != 0 && std::strchr(keep, c)) {
            out += static_cast<char>(c);
        } else if (blankAsPlus && c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

std::string TextTools::percentEncode(const std::string& text) { return encodeKeeping(text, "-_.~"); }

std::string TextTools::uriComponentEncode(const std::string& text) { return encodeKeeping(text, "-_.!~*'()"); }

std::string TextTools::formEncode(const std::string& text) { return encodeKeeping(text, "*-._", true); }

std::string TextTools::toLower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string TextTools::rectText(int x, int y, int width, int height) {
    return "(x=" + std::to_string(x) + ", y=" + std::to_string(y) + ", w=" + std::to_string(width) +
           ", h=" + std::to_string(height) + ")";
}

size_t TextTools::utf8Offset(const std::string& text, size_t count) {
    size_t at = 0;
    for (size_t n = 0; n < count && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

}  // namespace qxgamewrapper
