// Frame lists (the ".xml" beside a packed image) and bitmap-font descriptions.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu2d/BitmapFont.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/TextureAtlas.h"

// Feeds the same text to the atlas and to the font, over one blank texture that is made at the
// first input and kept, as only the descriptions vary.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto texture = platform::gpu2d::Texture::fromPixels(64, 64, std::vector<uint32_t>(64 * 64, 0));
    const std::string xml(reinterpret_cast<const char*>(data), size);
    platform::gpu2d::TextureAtlas atlas(texture, xml);
    platform::gpu2d::BitmapFont font(texture, xml);
    return 0;
}
