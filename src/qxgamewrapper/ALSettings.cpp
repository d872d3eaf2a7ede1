/*
 * Turns the host's descriptor text into static settings that the rest of the host reads by key.
 * loadXML clears the old values first, so a failed load leaves nothing behind, then passes the
 * text through stripXMLNamespaces to the parser and copies the result into the public strings and
 * one shared map. The getters look keys up in that map and interpret the text anew on each call.
 */
#include "qxgamewrapper/ALSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/runtime/AppDescriptor.h"
#include "qxgamewrapper/TextTools.h"

namespace qxgamewrapper {

std::string ALSettings::applicationId;
std::string ALSettings::version;
std::string ALSettings::renderMode;
std::string ALSettings::orientation;

namespace {

std::map<std::string, std::string>& table() {
    static std::map<std::string, std::string> settings;
    return settings;
}

// Replaces every occurrence of `from` (any letter case) in `text`.
std::string replaceNoCase(const std::string& text, const std::string& from, const std::string& to) {
    // The search runs on a lower-case copy while the pieces are cut from the original, so "from"
    // must be lower case and not empty, and both strings must have the same length. Matching goes
    // on behind the replaced part, so inserted text is not searched again.
    const std::string lower = TextTools::toLower(text);
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t at = lower.find(from, start);
        if (at == std::string::npos) break;
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

std::string rewriteName(const std::string& markup) {
    // "xmlns:aaa=" becomes "ns:aaa=" and then "ns=", while "aaa:text" becomes "text".
    return replaceNoCase(replaceNoCase(replaceNoCase(markup, "xmlns", "ns"), "ns:aaa", "ns"), "aaa:", "");
}

}  // namespace

std::string ALSettings::stripXMLNamespaces(const std::string& xml) {
    std::string out;
    out.reserve(xml.size());
    size_t i = 0;
    const size_t n = xml.size();
    auto copyThrough = [&](const char* end) {
        // An unterminated section is copied up to the end of the input, so the outer loop still
        // finishes.
        size_t at = xml.find(end, i);
        size_t stop = at == std::string::npos ? n : at + std::char_traits<char>::length(end);
        out.append(xml, i, stop - i);
        i = stop;
    };
    while (i < n) {
        if (xml[i] != '<') {
            size_t at = xml.find('<', i);
            if (at == std::string::npos) at = n;
            out.append(xml, i, at - i);  // element text: kept as written
            i = at;
        } else if (xml.compare(i, 4, "<!--") == 0) {
            copyThrough("-->");
        } else if (xml.compare(i, 9, "<![CDATA[") == 0) {
            copyThrough("]]>");
        } else if (xml.compare(i, 2, "<?") == 0) {
            copyThrough("?>");
        } else if (xml.compare(i, 2, "<!") == 0) {
            // Must stay behind the comment and CDATA tests: those sections also begin with "<!"
            // and may hold a ">" before their real end.
            copyThrough(">");
        } else {
            // A tag: names are rewritten, quoted attribute values are not.
            std::string names;
            while (i < n && xml[i] != '>') {
                char c = xml[i];
                // A quoted value is copied whole, so a ">" inside it, as in a="x>y", does not end
                // the tag. The names gathered so far are written out first to keep the order.
                if (c == '"' || c == '\'') {
                    out += rewriteName(names);
                    names.clear();
                    size_t close = xml.find(c, i + 1);
                    size_t stop = close == std::string::npos ? n : close + 1;
                    out.append(xml, i, stop - i);
                    i = stop;
                } else {
                    names += c;
                    ++i;
                }
            }
            out += rewriteName(names);
            if (i < n) out += xml[i++];
        }
    }
    return out;
}

bool ALSettings::loadXML(const std::string& descriptor, const std::string& source, std::string* error) {
    reset();
    auto d = platform::runtime::AppDescriptor::parse(stripXMLNamespaces(descriptor), source, error);
    if (!d) return false;
    applicationId = d->id();
    version = d->versionNumber();
    renderMode = d->renderMode();
    orientation = d->aspectRatio();
    table() = d->descriptionTexts();
    return true;
}

std::optional<std::string> ALSettings::getSetting(const std::string& key) {
    auto it = table().find(key);
    if (it == table().end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ALSettings::getSubSetting(const std::string& key, const std::string& name) {
    auto value = getSetting(key);
    if (!value) return std::nullopt;
    for (const auto& item : TextTools::split(*value, ';')) {
        auto pieces = TextTools::split(item, ',');
        // The first item with this name decides: in "a,1;b;b,2" the name "b" gives none, because
        // its first item has no value. Further pieces are ignored, so "b,2,3" gives "2".
        if (pieces[0] != name) continue;
        if (pieces.size() < 2) return std::nullopt;
        return pieces[1];
    }
    return std::nullopt;
}

bool ALSettings::isPresent(const std::string& key) { return table().count(key) != 0; }

bool ALSettings::isOn(const std::string& key) {
    auto value = getSetting(key);
    return value && *value == "true";
}

double ALSettings::getNumber(const std::string& key) {
    auto value = getSetting(key);
    return value ? toNumber(*value) : std::nan("");
}

std::vector<std::string> ALSettings::getList(const std::string& key, char separator) {
    auto value = getSetting(key);
    if (!value) return {};
    return TextTools::split(*value, separator);
}

double ALSettings::toNumber(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nan("");
    const std::string t = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    size_t signLength = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    const std::string body = t.substr(signLength);
    // Hexadecimal is summed digit by digit: "0x1F" gives 1 * 16 + 15 = 31 and "-0x10" gives -16. A
    // bare "0x" is too short for this branch and fails the decimal character test below.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        const std::string digits = body.substr(2);
        if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nan("");
        double v = 0;
        for (char c : digits) v = v * 16 + std::stoi(std::string(1, c), nullptr, 16);
        return t[0] == '-' ? -v : v;
    }
    // Decimal only: strtod would also take "inf", "nan" and hex floats.
    if (body.empty() || body.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nan("");
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The character test lets forms such as "1-2" through; strtod stops after the "1", and the
    // unread rest makes the result NaN. "1e999" is read whole and comes back as infinity.
    if (end != t.c_str() + t.size()) return std::nan("");
    return v;
}

void ALSettings::reset() {
    applicationId.clear();
    version.clear();
    renderMode.clear();
    orientation.clear();
    table().clear();
}

}  // namespace qxgamewrapper
