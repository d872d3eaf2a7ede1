/*
 * Draws a fixed set of characters, trims each to its visible pixels, packs them into one page and
 * describes them in XML. The packer knows each glyph by its decimal character code, and the
 * descriptor looks up the page rectangles by that same key. Packing therefore comes after the last
 * glyph is added and before any XML is built.
 */
#include "BitmapFontWriter.h"

#include <algorithm>
#include <map>

#include "ArtPainter.h"
#include "AtlasPacker.h"

namespace contentgen {

namespace {
// Handles codes up to 0xFFFF in one to three bytes, which covers the set drawn below, whose
// highest code is 0x2026. For example 0xE9 becomes C3 A9 and 0x2019 becomes E2 80 99.
std::string utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

// The picture is the trimmed glyph, and the offsets say where its top left corner lay in the
// untrimmed rendering. A glyph with no visible pixels keeps zero offsets and still has its
// advance.
struct Glyph {
    uint32_t id;
    Picture picture;
    int xoffset = 0, yoffset = 0, advance = 0;
};
}  // namespace

BitmapFontWriter::Result BitmapFontWriter::write(TextPainter& text, const nlohmann::json& entry) {
    const std::string ttf = entry.value("ttf", std::string("sans"));
    // Any name not listed here falls back to the plain sans face.
    const TextPainter::Face face = ttf == "bold"             ? TextPainter::Face::SansBold
                                   : ttf == "serif"          ? TextPainter::Face::Serif
                                   : ttf == "condensed"      ? TextPainter::Face::Condensed
                                   : ttf == "condensed bold" ? TextPainter::Face::CondensedBold
                                   : ttf == "serif condensed" ? TextPainter::Face::SerifCondensed
                                                             : TextPainter::Face::Sans;
    const bool bold = face == TextPainter::Face::SansBold || face == TextPainter::Face::CondensedBold;
    // The size the font is named by; its glyphs may be drawn smaller, as a
    // display face with a small body is, so its texts fit the same boxes.
    const int namedSize = entry.at("size").get<int>();
    const int size = entry.value("drawSize", namedSize);
    const int outline = entry.value("outline", 0);
    const uint32_t color = ArtPainter::parseColor(entry.value("color", std::string("#FFFFFF")), 0xFFFFFFFFu);
    const uint32_t outlineColor = ArtPainter::parseColor(entry.value("outlineColor", std::string("#000000")), 0xFF000000u);

    std::vector<uint32_t> codes;
    // Printable ASCII from 32 to 126 is 95 codes, and the next line adds 7 more, so a page holds
    // at most 102 characters.
    for (uint32_t c = 32; c < 127; ++c) codes.push_back(c);
    for (uint32_t c : {0xA9u, 0xE9u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2026u}) codes.push_back(c);

    std::vector<Glyph> glyphs;
    AtlasPacker packer;
    for (uint32_t cp : codes) {
        int advance = 0, minX = 0, maxY = 0;
        // A character without metrics is left out of both the page and the descriptor, so the
        // count written later is that of `glyphs`, not of `codes`.
        if (!text.glyphMetrics(cp, size, face, 0, advance, minX, maxY)) continue;
        Glyph g{cp, {}, 0, 0, advance + outline};
        Picture full = text.render(utf8(cp), size, color, face, outline, outlineColor);
        // The box starts inverted, so the first pixel with non-zero alpha sets all four edges. If
        // there is none, x1 stays -1 and marks the glyph as blank.
        int x0 = full.width(), y0 = full.height(), x1 = -1, y1 = -1;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                if (full.at(x, y) >> 24) {
                    x0 = std::min(x0, x); y0 = std::min(y0, y);
                    x1 = std::max(x1, x); y1 = std::max(y1, y);
                }
        if (x1 >= 0) {
            Picture crop(x1 - x0 + 1, y1 - y0 + 1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) crop.set(x - x0, y - y0, full.at(x, y));
            g.picture = std::move(crop);
            g.xoffset = x0;
            g.yoffset = y0;
            packer.add(std::to_string(cp), g.picture);
        }
        glyphs.push_back(std::move(g));
    }
    Result out;
    out.page = packer.pack(1);
    const std::string file = entry.at("file").get<std::string>();
    // The outline adds to the line above and below but moves the baseline down just once: an
    // outline of 2 adds 4 to the line height and 2 to the base.
    const int lineHeight = text.lineHeight(size, face, 0) + 2 * outline;
    const int base = text.ascent(size, face, 0) + outline;
    std::string& x = out.descriptor;
    x = "<?xml version=\"1.0\"?>\n<font>\n";
    x += "  <info face=\"" + AtlasPacker::escapeXml(entry.at("face").get<std::string>()) + "\" size=\"" +
         std::to_string(namedSize) + "\" bold=\"" + (bold ? "1" : "0") +
         "\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" "
         "spacing=\"1,1\" outline=\"" + std::to_string(outline) + "\"/>\n";
    x += "  <common lineHeight=\"" + std::to_string(lineHeight) + "\" base=\"" + std::to_string(base) +
         "\" scaleW=\"" + std::to_string(out.page.width()) + "\" scaleH=\"" + std::to_string(out.page.height()) +
         "\" pages=\"1\" packed=\"0\"/>\n";
    x += "  <pages>\n    <page id=\"0\" file=\"" + file + ".png\"/>\n  </pages>\n";
    x += "  <chars count=\"" + std::to_string(glyphs.size()) + "\">\n";
    // The pointers refer to the packer's own list, so the packer must not pack again while this
    // map is in use.
    std::map<std::string, const AtlasPacker::Placed*> where;
    for (const auto& p : packer.placed()) where[p.name] = &p;
    for (const Glyph& g : glyphs) {
        int px = 0, py = 0, w = 0, h = 0;
        auto it = where.find(std::to_string(g.id));
        // Blank glyphs such as the space were not packed. They keep an empty rectangle at 0,0 and
        // still move the pen by their advance.
        if (it != where.end()) {
            px = it->second->x; py = it->second->y; w = it->second->w; h = it->second->h;
        }
        x += "    <char id=\"" + std::to_string(g.id) + "\" x=\"" + std::to_string(px) + "\" y=\"" +
             std::to_string(py) + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
             "\" xoffset=\"" + std::to_string(g.xoffset) + "\" yoffset=\"" + std::to_string(g.yoffset) +
             "\" xadvance=\"" + std::to_string(g.advance) + "\" page=\"0\" chnl=\"15\"/>\n";
    }
    x += "  </chars>\n</font>\n";
    return out;
}

}  // namespace contentgen
