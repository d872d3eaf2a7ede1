#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

namespace title {

// Reads the UI text tree (English.xml): each text is a child element of the
// root named by its key; a list is several children of one name, numbered
// from 0 in file order. Texts come back without their leading and trailing
// white space, backslash-n pairs untouched (the text fields turn them into
// line breaks). A missing key, a missing tree or an entry past a list's end
// reads as the empty text.
class UIText {
public:
    // The title's tree, TGlobalClass::LanguageXMLList, as it is now.
    UIText();
    explicit UIText(std::shared_ptr<pugi::xml_document> tree);

    std::string get(const std::string& key) const;
    bool has(const std::string& key) const;

    // Entries of a list key (one entry for a key that stands once).
    std::vector<std::string> list(const std::string& key) const;
    size_t count(const std::string& key) const;
    std::string entry(const std::string& key, int index) const;

    const std::shared_ptr<pugi::xml_document>& tree() const { return tree_; }

    static std::string trim(const std::string& text);

private:
    std::shared_ptr<pugi::xml_document> tree_;
};

}  // namespace title
