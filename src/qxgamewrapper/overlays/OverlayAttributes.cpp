/*
 * Turns attribute text into strings, numbers and colours, with a fallback where a value is absent
 * or malformed. The number and colour readers accept a text only when the parser consumed it to
 * its end.
 */
#include "qxgamewrapper/overlays/OverlayAttributes.h"

#include <cmath>
#include <cstdlib>

namespace qxgamewrapper::overlays {

// An attribute that is present but empty gives an empty string, not none, so the fallback overload
// does not replace it.
std::optional<std::string> OverlayAttributes::text(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return std::nullopt;
    return std::string(attribute.value());
}

std::string OverlayAttributes::text(const pugi::xml_node& node, const char* name, const std::string& fallback) {
    return text(node, name).value_or(fallback);
}

std::optional<double> OverlayAttributes::parseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // "12px" stops the parser early and gives none, as do infinities and NaN.
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

double OverlayAttributes::number(const pugi::xml_node& node, const char* name, double fallback) {
    const auto written = text(node, name);
    return written ? parseNumber(*written).value_or(fallback) : fallback;
}

uint32_t OverlayAttributes::color(const std::string& text, uint32_t fallback) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // strtoull would accept a sign and wrap "-1" round to a huge value, so signs are refused
    // beforehand.
    if (digits.empty() || digits[0] == '-' || digits[0] == '+') return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
    if (end != digits.c_str() + digits.size() || value > 0xFFFFFFFFull) return fallback;
    // Eight hex digits are accepted and the top byte is dropped: "0xFF336699" gives 0x336699.
    return uint32_t(value) & 0xFFFFFFu;
}

}  // namespace qxgamewrapper::overlays
