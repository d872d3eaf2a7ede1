/*
 * Turns descriptor XML into an AppDescriptor. Loading reads the whole file into memory and hands
 * it to the parser, which walks the root's direct children and copies out the values it knows,
 * skipping other elements. The result keeps its own strings and the raw XML, so nothing refers to
 * the pugixml tree afterwards. The error string is written only on failure, so callers can test it
 * for being empty.
 */
#include "platform/runtime/AppDescriptor.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

namespace platform::runtime {

namespace {
// Every character child, so values keep their blanks and CDATA parts.
std::string textOf(const pugi::xml_node& n) {
    std::string s;
    for (auto c : n.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) s += c.value();
    }
    return s;
}
// Inner blanks stay: for "  a b " b is 2 and e is 4, so three characters are kept. All-blank text
// gives "".
std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

std::optional<AppDescriptor> AppDescriptor::load(const std::string& path, std::string* error) {
    // With an error code the check does not throw; a missing path counts as no folder and fails at
    // the open below.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = "cannot read application descriptor \"" + path + "\": it is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read application descriptor \"" + path + "\": " + std::strerror(errno);
        return std::nullopt;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        if (error) *error = "cannot read application descriptor \"" + path + "\": read error";
        return std::nullopt;
    }
    return parse(buf.str(), path, error);
}

std::optional<AppDescriptor> AppDescriptor::parse(const std::string& xml, const std::string& source,
                                                  std::string* error) {
    pugi::xml_document doc;
    // parse_default alone drops text nodes made only of blanks, which textOf must see to keep
    // texts exact.
    auto result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result) {
        if (error) {
            *error = "application descriptor \"" + source + "\" is damaged: " + result.description() +
                     " at byte " + std::to_string(result.offset);
        }
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        if (error) *error = "application descriptor \"" + source + "\" is damaged: no root element";
        return std::nullopt;
    }
    AppDescriptor d;
    d.xml_ = xml;
    d.source_ = source;
    for (auto child : root.children()) {
        std::string name = child.name();
        if (name == "id") d.id_ = trimmed(textOf(child));
        else if (name == "versionNumber") d.versionNumber_ = trimmed(textOf(child));
        else if (name == "initialWindow") {
            // A missing element is a null node without children, so it yields "".
            d.renderMode_ = trimmed(textOf(child.child("renderMode")));
            d.aspectRatio_ = trimmed(textOf(child.child("aspectRatio")));
        }
        else if (name == "description") {
            for (auto text : child.children("text")) {
                pugi::xml_attribute lang = text.attribute("lang");
                // A text without lang is skipped; one with an empty lang is stored under "".
                if (lang) d.texts_[lang.value()] = textOf(text);
            }
        }
    }
    return d;
}

// Keys match exactly, so "en" does not find "en-US"; none differs from a text that is present but
// empty.
std::optional<std::string> AppDescriptor::descriptionText(const std::string& lang) const {
    auto it = texts_.find(lang);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
}

}  // namespace platform::runtime
