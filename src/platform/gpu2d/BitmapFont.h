#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu2d/HAlign.h"
#include "platform/gpu2d/Rectangle.h"
#include "platform/gpu2d/Texture.h"
#include "platform/gpu2d/VAlign.h"

namespace platform::gpu2d {

// A bitmap font: a glyph picture and its description in the BMFont XML
// format (<font><info face size/><common lineHeight base/><chars><char id x
// y width height xoffset yoffset xadvance/></chars><kernings/></font>).
// Glyph metrics are pixels of the glyph picture.
class BitmapFont {
public:
    struct Glyph {
        uint32_t id = 0;
        Rectangle region;  // logical units of the glyph texture
        float xOffset = 0, yOffset = 0, xAdvance = 0;
    };
    // One placed glyph: top-left corner in the text box, at `scale` of the font's size.
    struct Placement {
        uint32_t id;
        float x, y;
        float scale;
    };
    struct Layout {
        std::vector<Placement> glyphs;
        float scale = 1;       // font size / native size actually used
        int lines = 0;
    };

    // A description that cannot be read leaves the font empty with error() set.
    BitmapFont(std::shared_ptr<Texture> texture, const std::string& fontXml);

    const std::string& name() const { return name_; }
    float size() const { return size_; }
    float lineHeight() const { return lineHeight_; }
    float baseline() const { return baseline_; }
    const std::string& error() const { return error_; }
    const Glyph* glyph(uint32_t id) const;
    float kerning(uint32_t first, uint32_t second) const;
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    std::shared_ptr<Texture> glyphTexture(uint32_t id) const;

    // Lays out UTF-8 text in a width x height box at `fontSize` (<= 0: the
    // native size): words wrap at blanks, a word wider than the box breaks,
    // "\n" breaks a line, glyphs the font lacks are skipped. With autoScale
    // the size shrinks until the text fits.
    Layout layout(const std::string& text, float width, float height, float fontSize, HAlign hAlign,
                  VAlign vAlign, bool autoScale, bool kerning = true) const;

    static std::vector<uint32_t> decodeUtf8(const std::string& s);

private:
    // False when the text does not fit; with `stopWhenUnfit` it returns at
    // the first misfit, the lines unfinished.
    bool layoutAt(const std::vector<uint32_t>& chars, float width, float height, float scale, bool kerning,
                  bool stopWhenUnfit, std::vector<std::vector<Placement>>& lines) const;

    std::shared_ptr<Texture> texture_;
    std::string name_;
    float size_ = 0, lineHeight_ = 0, baseline_ = 0;
    std::map<uint32_t, Glyph> glyphs_;
    std::map<std::pair<uint32_t, uint32_t>, float> kernings_;
    mutable std::map<uint32_t, std::shared_ptr<Texture>> glyphTextures_;
    std::string error_;
};

}  // namespace platform::gpu2d
