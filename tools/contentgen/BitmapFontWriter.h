#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "Picture.h"
#include "TextPainter.h"

namespace contentgen {

// A bitmap font: the glyph page picture and its descriptor (BMFont XML, the
// face name in `info`, one `char` per glyph), drawn from an installed font.
class BitmapFontWriter {
public:
    struct Result {
        Picture page;
        std::string descriptor;
    };

    // `entry`: file, face, ttf (sans, bold, serif), size, color, outline, outlineColor.
    static Result write(TextPainter& text, const nlohmann::json& entry);
};

}  // namespace contentgen
