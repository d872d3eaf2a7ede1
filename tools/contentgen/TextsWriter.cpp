/*
 * Builds the UI text XML as one string: first the entries of the texts object in their own order,
 * which ordered_json preserves, then one element for each hunt category of the title. Element text
 * is escaped on the way in.
 */
#include "TextsWriter.h"

#include "AtlasPacker.h"

namespace contentgen {

namespace {
std::string element(const std::string& key, const std::string& text) {
    return "  <" + key + ">" + AtlasPacker::escapeXml(text) + "</" + key + ">\n";
}
}  // namespace

std::string TextsWriter::write(const nlohmann::ordered_json& texts, const nlohmann::json& title) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data>\n";
    for (const auto& [key, value] : texts.items()) {
        // rfind with position 0 tests only the start of the key, so it is a prefix check.
        if (key.rfind("__comment", 0) == 0) {
            xml += "  <!-- " + value.get<std::string>() + " -->\n";
        } else if (value.is_array()) {
            for (const auto& entry : value) xml += element(key, entry.get<std::string>());
        } else {
            xml += element(key, value.get<std::string>());
        }
    }
    const auto& cats = title.at("huntCategories");
    for (size_t n = 0; n < cats.size(); ++n) {
        xml += element("G_HO_Special_" + std::to_string(n + 1), cats[n].at("title").get<std::string>());
    }
    xml += "</data>\n";
    return xml;
}

}  // namespace contentgen
