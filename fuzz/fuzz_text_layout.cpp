// Text layout: any bytes as UTF-8 text, at any box size, alignment and
// shrinking, in an outline font (laid out, measured and drawn) and in a
// bitmap font (laid out).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu2d/BitmapFont.h"
#include "platform/gpu2d/VectorFont.h"

namespace {

using platform::gpu2d::BitmapFont;
using platform::gpu2d::HAlign;
using platform::gpu2d::VAlign;
using platform::gpu2d::VectorFont;

// Letters, digits, a blank and a few characters past ASCII, with kernings.
const BitmapFont& bitmapFont() {
    static const std::shared_ptr<BitmapFont> font = [] {
        std::string chars;
        auto add = [&](uint32_t id, int width, int advance) {
            chars += "<char id=\"" + std::to_string(id) + "\" x=\"0\" y=\"0\" width=\"" + std::to_string(width) +
                     "\" height=\"10\" xoffset=\"0\" yoffset=\"1\" xadvance=\"" + std::to_string(advance) + "\"/>";
        };
        for (uint32_t c = '0'; c <= 'z'; ++c) add(c, 4 + int(c % 7), 6 + int(c % 5));
        for (uint32_t c : {0xE9u, 0x20ACu, 0x4E2Du, 0x1F3B2u}) add(c, 9, 11);
        add(' ', 0, 4);
        const std::string xml = "<font><info face=\"Fuzz\" size=\"12\"/><common lineHeight=\"14\" base=\"11\"/><chars>" +
                                chars +
                                "</chars><kernings><kerning first=\"65\" second=\"86\" amount=\"-2\"/>"
                                "<kerning first=\"84\" second=\"111\" amount=\"-3\"/></kernings></font>";
        return std::make_shared<BitmapFont>(nullptr, xml);
    }();
    return *font;
}

const char* const kFaces[] = {"Verdana", "Merriweather", "mulan", "No Such Face"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    // A box of 0 to 1023 by 0 to 511 pixels, then the switches, then the text.
    const int width = ((data[0] << 8) | data[1]) & 1023;
    const int height = (data[2] << 1) | (data[1] >> 7);
    const uint8_t flags = data[3], sizeByte = data[4];
    const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);
    const HAlign h = HAlign(flags % 3);
    const VAlign v = VAlign((flags / 3) % 3);
    const bool shrink = flags & 0x10, wrap = !(flags & 0x20);
    const float fontSize = float(1 + sizeByte % 48);

    const VectorFont::Style style{kFaces[(flags >> 6) & 3], fontSize, bool(sizeByte & 0x40), bool(sizeByte & 0x80)};
    const auto laid = VectorFont::layout(text, style, width, height, 1.f, h, v, shrink, wrap);
    if (!laid.lines.empty() && laid.size < 1) __builtin_trap();
    int w = 0, hh = 0;
    VectorFont::measure(text, style, 1.f, wrap ? width : 0, w, hh);
    if (w < 0 || hh < 0) __builtin_trap();
    const auto pixels = VectorFont::render(text, style, 0xFFFFFF, width, height, 1.f, h, v, shrink, wrap);
    if (pixels.size() != size_t(width) * size_t(height)) __builtin_trap();

    const auto bitmap = bitmapFont().layout(text, float(width), float(height), fontSize, h, v, shrink, flags & 0x08);
    if (bitmap.scale <= 0) __builtin_trap();
    return 0;
}
