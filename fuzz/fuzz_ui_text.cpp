// UI texts (English.xml).
#include <pugixml.hpp>

#include <cstdint>
#include <memory>

#include "title/windows/UIText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto tree = std::make_shared<pugi::xml_document>();
    if (!tree->load_buffer(data, size)) return 0;
    title::UIText texts(tree);
    for (pugi::xml_node node : tree->document_element().children()) {
        texts.get(node.name());
        const size_t n = texts.count(node.name());
        texts.list(node.name());
        // The count is used as an index: for a name counted 3 times, entry is asked for index 3. A
        // name that occurs twice among the children is looked up twice.
        texts.entry(node.name(), int(n));
    }
    texts.get("W_missing_key");
    return 0;
}
