#pragma once

#include <cstdint>
#include <string>

namespace platform::runtime {

// How a classic text field sets its text.
struct TextFormat {
    enum class Align { Left, Center, Right };

    std::string font = "_sans";  // a face name (embedded faces: Font::registerFont)
    float size = 12;             // pixels
    uint32_t color = 0x000000;   // 0xRRGGBB
    bool bold = false;
    bool italic = false;
    Align align = Align::Left;
    float leading = 0;  // extra pixels between lines
};

}  // namespace platform::runtime
