/*
 * Looks up UI texts by key among the direct children of an XML tree's root. The tree is shared,
 * not copied: an instance keeps the pointer it got at construction, so pointing the global list at
 * another tree later does not reach it.
 */
#include "title/windows/UIText.h"

#include <pugixml.hpp>

#include "title/core/TGlobalClass.h"

namespace title {

UIText::UIText() : tree_(TGlobalClass::LanguageXMLList) {}

UIText::UIText(std::shared_ptr<pugi::xml_document> tree) : tree_(std::move(tree)) {}

std::string UIText::trim(const std::string& text) {
    constexpr const char* kBlank = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlank);
    // Without this return, a text of blanks alone would pass npos to substr, which throws.
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(kBlank);
    return text.substr(first, last - first + 1);
}

std::string UIText::get(const std::string& key) const {
    if (!tree_ || key.empty()) return {};
    pugi::xml_node node = tree_->document_element().child(key.c_str());
    return node ? trim(node.text().get()) : std::string();
}

// True also for an element with no text, which get() returns just like a missing key.
bool UIText::has(const std::string& key) const {
    return tree_ && !key.empty() && tree_->document_element().child(key.c_str());
}

std::vector<std::string> UIText::list(const std::string& key) const {
    std::vector<std::string> out;
    if (!tree_ || key.empty()) return out;
    for (pugi::xml_node node : tree_->document_element().children(key.c_str())) out.push_back(trim(node.text().get()));
    return out;
}

size_t UIText::count(const std::string& key) const {
    if (!tree_ || key.empty()) return 0;
    size_t n = 0;
    for ([[maybe_unused]] pugi::xml_node node : tree_->document_element().children(key.c_str())) ++n;
    return n;
}

// Walks from the first match on each call, so list() is cheaper for reading a whole list.
std::string UIText::entry(const std::string& key, int index) const {
    if (!tree_ || key.empty() || index < 0) return {};
    int i = 0;
    for (pugi::xml_node node : tree_->document_element().children(key.c_str()))
        if (i++ == index) return trim(node.text().get());
    return {};
}

}  // namespace title
