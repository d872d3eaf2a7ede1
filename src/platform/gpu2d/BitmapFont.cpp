/*
 * Reads a font description into glyph and kerning tables and places text in a box with them.
 * Measures are divided by the texture's scale on loading, which gives the font's own units. layout
 * decodes the text, lets layoutAt break it into rows at one size, and with autoScale repeats this
 * at smaller sizes until it fits. Rows are built in font units, with the box divided by the text
 * scale, and only the final placements are multiplied back.
 */
#include "platform/gpu2d/BitmapFont.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace platform::gpu2d {

// Does not throw: a bad description sets error_ and leaves the glyph table empty, for which layout
// returns an empty result.
BitmapFont::BitmapFont(std::shared_ptr<Texture> texture, const std::string& fontXml) : texture_(std::move(texture)) {
    pugi::xml_document doc;
    auto res = doc.load_buffer(fontXml.data(), fontXml.size());
    if (!res) {
        error_ = std::string("font description is not valid XML: ") + res.description();
        return;
    }
    pugi::xml_node font = doc.child("font");
    if (!font) {
        error_ = "font description has no font element";
        return;
    }
    // With a texture scale of 2, a lineHeight of 64 in the file becomes 32.
    const float s = texture_ ? texture_->scale() : 1.f;
    pugi::xml_node info = font.child("info");
    name_ = info.attribute("face").as_string();
    size_ = std::fabs(info.attribute("size").as_float()) / s;
    pugi::xml_node common = font.child("common");
    lineHeight_ = common.attribute("lineHeight").as_float() / s;
    baseline_ = common.attribute("base").as_float() / s;
    // Size and line height stand in for each other, and both become 1 if neither is given. This
    // keeps them above zero for the divisions in layout and layoutAt.
    if (size_ <= 0) size_ = lineHeight_ > 0 ? lineHeight_ : 1.f;
    if (lineHeight_ <= 0) lineHeight_ = size_;
    for (pugi::xml_node c : font.child("chars").children("char")) {
        Glyph g;
        g.id = c.attribute("id").as_uint();
        g.region = {c.attribute("x").as_float() / s, c.attribute("y").as_float() / s,
                    c.attribute("width").as_float() / s, c.attribute("height").as_float() / s};
        g.xOffset = c.attribute("xoffset").as_float() / s;
        g.yOffset = c.attribute("yoffset").as_float() / s;
        g.xAdvance = c.attribute("xadvance").as_float() / s;
        glyphs_[g.id] = g;
    }
    for (pugi::xml_node k : font.child("kernings").children("kerning")) {
        kernings_[{k.attribute("first").as_uint(), k.attribute("second").as_uint()}] =
            k.attribute("amount").as_float() / s;
    }
}

const BitmapFont::Glyph* BitmapFont::glyph(uint32_t id) const {
    auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(uint32_t first, uint32_t second) const {
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0.f : it->second;
}

// Made on first use and cached, so repeated letters share one texture object. An unknown glyph or
// a missing font texture gives null.
std::shared_ptr<Texture> BitmapFont::glyphTexture(uint32_t id) const {
    auto it = glyphTextures_.find(id);
    if (it != glyphTextures_.end()) return it->second;
    const Glyph* g = glyph(id);
    if (!g || !texture_) return nullptr;
    auto t = Texture::fromTexture(texture_, g->region);
    glyphTextures_[id] = t;
    return t;
}

std::vector<uint32_t> BitmapFont::decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = uint8_t(s[i]);
        // n is the number of continuation bytes the lead byte announces, or -1 if it cannot start
        // a character. The bytes C3 A9 give n = 1 and the code point (3 << 6) | 0x29 = 0xE9.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + size_t(n) >= s.size() + (n == 0 ? 1 : 0)) {
            ++i;  // a stray byte: skip it
            continue;
        }
        uint32_t cp = n == 0 ? c : n == 1 ? (c & 0x1f) : n == 2 ? (c & 0x0f) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            auto cc = uint8_t(s[i + size_t(k)]);
            if ((cc & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3f);
        }
        // After a broken sequence only the lead byte is skipped, so the next byte gets its own
        // chance: C3 41 still yields "A".
        i += ok ? size_t(n) + 1 : 1;
        if (ok) out.push_back(cp);
    }
    return out;
}

// Returns whether everything fits. With stopWhenUnfit it may return false early without touching
// `lines`, so the caller must then try again.
bool BitmapFont::layoutAt(const std::vector<uint32_t>& chars, float width, float height, float scale,
                          bool useKerning, bool stopWhenUnfit, std::vector<std::vector<Placement>>& lines) const {
    struct Placed {
        Placement p;
        float pen;
        float right;
    };
    // A box 200 wide at scale 0.5 is 400 font units wide.
    const float cw = width / scale, ch = height / scale;
    std::vector<std::vector<Placed>> rows(1);
    float penX = 0;
    int lastBlank = -1;  // index in the current row of the first glyph after the last blank
    uint32_t prev = 0;
    bool fits = true;
    auto newRow = [&] {
        rows.emplace_back();
        penX = 0;
        lastBlank = -1;
        prev = 0;
        // The small tolerance keeps float rounding from rejecting rows that fill the box exactly.
        if (float(rows.size()) * lineHeight_ > ch + 1e-3f) fits = false;
    };
    for (uint32_t c : chars) {
        if (!fits && stopWhenUnfit) return false;
        if (c == '\n') {
            newRow();
            continue;
        }
        if (c == '\r') continue;
        const Glyph* g = glyph(c);
        // Blanks move the pen but place no glyph, so those at a line's end do not count in its
        // width. A font without the blank advances by a third of its size.
        if (c == ' ' || c == '\t') {
            penX += g ? g->xAdvance : size_ / 3.f;
            lastBlank = int(rows.back().size());
            prev = c;
            continue;
        }
        if (!g) continue;  // the font lacks it
        if (useKerning) penX += kerning(prev, c);
        float right = penX + g->xOffset + g->region.width;
        if (right > cw && !rows.back().empty()) {
            auto& row = rows.back();
            // There must be glyphs both before the last blank and after it.
            if (lastBlank > 0 && lastBlank < int(row.size())) {
                // Move the last word to a new line.
                std::vector<Placed> tail(row.begin() + lastBlank, row.end());
                row.erase(row.begin() + lastBlank, row.end());
                const float shift = tail.front().pen;
                // newRow resets the pen and prev, so both are saved first. With every advance 10,
                // "ab cd" followed by "e" moves "c" from 30 to 0 and "d" to 10, and "e" goes from
                // 50 to 20.
                const float pen = penX;
                const uint32_t last = prev;
                newRow();
                for (auto& t : tail) {
                    t.p.x -= shift, t.pen -= shift, t.right -= shift;
                    rows.back().push_back(t);
                }
                // The word goes on where it stood, less the part of the line left behind.
                penX = pen - shift;
                prev = last;
                right = penX + g->xOffset + g->region.width;
            }
            if (right > cw && !rows.back().empty()) {
                // A word wider than the box breaks; shrinking, when asked, avoids that.
                fits = false;
                newRow();
                right = penX + g->xOffset + g->region.width;
            }
        }
        // A glyph wider than the box is still placed, alone on its row, but counts as a misfit.
        if (right > cw) fits = false;
        rows.back().push_back({{c, penX + g->xOffset, g->yOffset, scale}, penX, right});
        penX += g->xAdvance;
        prev = c;
    }
    // Lines that do not fit in the box are dropped (the first always shows).
    size_t shown = rows.size();
    if (float(rows.size()) * lineHeight_ > ch + 1e-3f) {
        fits = false;
        // With a line height of 20 and a box of 50, two rows are shown.
        shown = std::max<size_t>(1, size_t(std::floor((ch + 1e-3f) / lineHeight_)));
    }
    lines.clear();
    for (size_t i = 0; i < shown; ++i) {
        std::vector<Placement> line;
        for (auto& p : rows[i]) line.push_back({p.p.id, p.p.x, p.p.y + float(i) * lineHeight_, scale});
        lines.push_back(std::move(line));
    }
    // Line widths for alignment are measured by the caller from the glyph rectangles.
    return fits;
}

BitmapFont::Layout BitmapFont::layout(const std::string& text, float width, float height, float fontSize,
                                      HAlign hAlign, VAlign vAlign, bool autoScale, bool useKerning) const {
    Layout out;
    if (glyphs_.empty() || size_ <= 0) return out;
    // Zero or less asks for the font's own size.
    if (fontSize <= 0) fontSize = size_;
    std::vector<uint32_t> chars = decodeUtf8(text);
    std::vector<std::vector<Placement>> lines;
    float scale = fontSize / size_;
    for (;;) {
        // A size that will shrink further is given up at its first misfit,
        // so shrinking costs what the box holds, not the text.
        const bool last = !autoScale || fontSize <= 1;
        // Sizes drop by 1 while above 1, so the size stays positive and the loop ends. The last
        // size tried is used even if the text does not fit.
        if (layoutAt(chars, width, height, scale, useKerning, !last, lines) || last) break;
        fontSize -= 1;
        scale = fontSize / size_;
    }
    const float cw = width / scale, ch = height / scale;
    float textHeight = float(lines.size()) * lineHeight_;
    // dy is negative when the one line that is always kept is taller than the box: 30 in a box of
    // 20, centred, starts at -5.
    float dy = vAlign == VAlign::top ? 0 : vAlign == VAlign::center ? (ch - textHeight) / 2 : ch - textHeight;
    for (auto& line : lines) {
        float lineWidth = 0;
        for (auto& p : line) {
            const Glyph* g = glyph(p.id);
            lineWidth = std::max(lineWidth, p.x + (g ? g->region.width : 0));
        }
        float dx = hAlign == HAlign::left ? 0 : hAlign == HAlign::center ? (cw - lineWidth) / 2 : cw - lineWidth;
        for (auto& p : line) out.glyphs.push_back({p.id, (p.x + dx) * scale, (p.y + dy) * scale, scale});
    }
    out.scale = scale;
    out.lines = int(lines.size());
    return out;
}

}  // namespace platform::gpu2d
