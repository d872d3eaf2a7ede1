#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qxgamewrapper {

// The host settings: the application descriptor's id, version, render mode
// and aspect ratio, and the table of three-letter keys from the `text`
// children of `description` (key: `lang`, value: the text exactly as
// written; a later duplicate wins). Loaded once at host start-up.
class ALSettings {
public:
    static std::string applicationId;
    static std::string version;
    static std::string renderMode;
    static std::string orientation;

    // Rewrites and reads the descriptor; replaces everything read before.
    // False, with a message naming `source`, when it is no well-formed
    // document (the host cannot start without its settings).
    static bool loadXML(const std::string& descriptor, const std::string& source = "app.xml",
                        std::string* error = nullptr);

    // The value of the key; none when absent.
    static std::optional<std::string> getSetting(const std::string& key);
    // Of a value "name,value;name,value": the value of the first item named
    // exactly `name`; none when the key, the item or its value is absent.
    static std::optional<std::string> getSubSetting(const std::string& key, const std::string& name);

    // The value forms the readers use.
    // Present, whatever the value (also empty).
    static bool isPresent(const std::string& key);
    // On only when the value is exactly "true".
    static bool isOn(const std::string& key);
    // The value as a number; NaN when absent or not a number.
    static double getNumber(const std::string& key);
    // The value split at every `separator`; empty when absent.
    static std::vector<std::string> getList(const std::string& key, char separator);

    // The rewrite applied before reading: in element and attribute names,
    // "xmlns" becomes "ns", "ns:aaa" becomes "ns" and "aaa:" goes (any
    // letter case). Texts and attribute values are left as written.
    static std::string stripXMLNamespaces(const std::string& xml);

    // Converts a text as the readers do: blanks around it ignored, decimal
    // (with fraction and exponent) or "0x" hexadecimal; NaN otherwise.
    static double toNumber(const std::string& text);

    // Forgets every value (tests).
    static void reset();
};

}  // namespace qxgamewrapper
