#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <pugixml.hpp>

namespace qxgamewrapper::overlays {

// Reading the attributes of overlay documents: numbers and colours as the
// documents write them, a default wherever one is absent or unreadable.
class OverlayAttributes {
public:
    // None when the attribute is absent.
    static std::optional<std::string> text(const pugi::xml_node& node, const char* name);
    static std::string text(const pugi::xml_node& node, const char* name, const std::string& fallback);
    // A decimal number ("12", ".8", "-3.5"); the fallback for anything else.
    static double number(const pugi::xml_node& node, const char* name, double fallback);
    static std::optional<double> parseNumber(const std::string& text);
    // "16777215" or "0xFFFFFF"; the fallback for anything else.
    static uint32_t color(const std::string& text, uint32_t fallback);
};

}  // namespace qxgamewrapper::overlays
