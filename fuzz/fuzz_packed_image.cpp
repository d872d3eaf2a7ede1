// Packed images (".ean") under the titles' key.
#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/PackedImage.h"

namespace {

// The key the shipped settings give, so that the generated atlases are a
// corpus that reaches past the cipher.
const std::string& key() {
    static const std::string k = [] {
        pugi::xml_document doc;
        doc.load_file(QX_SOURCE_DIR "/modules/settings/selvane.xml");
        return std::string(doc.select_node("//PackedImageKey").node().text().get());
    }();
    return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    platform::codec::Picture picture;
    std::string error;
    if (platform::codec::PackedImage::read(bytes, key(), picture, &error) &&
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        __builtin_trap();
    return 0;
}
