/*
 * Turns a text into ARGB pixels and draws them as a cached texture. A bitmap font registered under
 * the field's font name is sampled glyph by glyph; any other name goes to VectorFont. Setters only
 * store values: draw builds a key from everything that affects the pixels and rasterises again
 * when it differs. The font registry is shared by all text fields, and its version is part of that
 * key. The measuring methods repeat the same layout or rasterising, so they agree with what is
 * drawn.
 */
#include "platform/gpu2d/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/gpu2d/Painter.h"
#include "platform/gpu2d/VectorFont.h"

namespace platform::gpu2d {

namespace {

struct FontRegistry {
    std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
    uint64_t version = 0;  // changes when a font is registered or dropped
};

// Created on first use, so registering a font does not depend on the order in which static objects
// are set up.
FontRegistry& registry() {
    static FontRegistry r;
    return r;
}

// Tints the colour channels and keeps the alpha. Adding 127 rounds to the nearest value: 128 times
// 127 gives 64, where plain division would give 63.
uint32_t multiply(uint32_t argb, uint32_t rgb) {
    auto ch = [&](int s) { return (((argb >> s) & 0xff) * ((rgb >> s) & 0xff) + 127) / 255; };
    return (argb & 0xff000000u) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

void blendOver(uint32_t& dst, uint32_t src) {
    uint32_t sa = src >> 24;
    // Leaving here also keeps outA above zero for the division below.
    if (sa == 0) return;
    uint32_t da = dst >> 24;
    uint32_t outA = sa + da * (255 - sa) / 255;
    auto ch = [&](int s) {
        return ((((src >> s) & 0xff) * sa) + ((dst >> s) & 0xff) * da * (255 - sa) / 255) / outA;
    };
    dst = (outA << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

}  // namespace

TextField::TextField(float width, float height, std::string text, std::string fontName, float fontSize,
                     uint32_t color, bool bold)
    : boxW_(width), boxH_(height), text_(std::move(text)), fontName_(std::move(fontName)), fontSize_(fontSize),
      color_(color & 0xffffff), bold_(bold) {}

void TextField::registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name) {
    if (!font) return;
    // The key is read before the pointer is moved into the map.
    std::string key = name.empty() ? font->name() : name;
    registry().fonts[key] = std::move(font);
    // Makes every text field's key differ, so cached text is redrawn with the new font.
    ++registry().version;
}

void TextField::unregisterBitmapFont(const std::string& name) {
    if (registry().fonts.erase(name)) ++registry().version;
}

std::shared_ptr<BitmapFont> TextField::getBitmapFont(const std::string& name) {
    auto it = registry().fonts.find(name);
    return it == registry().fonts.end() ? nullptr : it->second;
}

// Any new property that changes the pixels must be added here, or draw keeps showing the old
// texture. Font name and text are appended outside the fixed buffer, so long ones are not cut.
std::string TextField::cacheKey(float density) const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%g|%g|%g|%g|%06x|%d%d%d%d|%d|%d|%llu", boxW_, boxH_, fontSize_, density, color_,
                  bold_, italic_, autoScale_, kerning_, int(hAlign_), int(vAlign_),
                  static_cast<unsigned long long>(registry().version));
    return std::string(buf) + "|" + fontName_ + "|" + text_;
}

std::vector<uint32_t> TextField::rasterize(float density, int& pw, int& ph) const {
    // The small slack keeps float error from adding a pixel: 124.0001 gives 124, not 125.
    pw = std::max(0, int(std::ceil(boxW_ * density - 1e-3f)));
    ph = std::max(0, int(std::ceil(boxH_ * density - 1e-3f)));
    if (pw == 0 || ph == 0) return {};
    if (auto font = getBitmapFont(fontName_)) {
        std::vector<uint32_t> out(size_t(pw) * size_t(ph), 0u);
        auto layout = font->layout(text_, boxW_, boxH_, fontSize_, hAlign_, vAlign_, autoScale_, kerning_);
        const auto& tex = font->texture();
        // A font without a texture gives a blank picture of the full size.
        if (!tex) return out;
        const auto& px = tex->pixels();
        const int rootW = tex->rootWidth();
        const float ts = tex->scale();
        for (const auto& p : layout.glyphs) {
            const BitmapFont::Glyph* g = font->glyph(p.id);
            if (!g) continue;
            // Glyph rectangle in the root picture's pixels.
            const auto& reg = tex->pixelRegion();
            // Glyph regions are in texture units: with the texture at pixel 100, a glyph at 10 and
            // scale 2, sampling starts at 120.
            float sx0 = reg.x + g->region.x * ts, sy0 = reg.y + g->region.y * ts;
            float sw = g->region.width * ts, sh = g->region.height * ts;
            // Target pixels.
            float dx0 = p.x * density, dy0 = p.y * density;
            float dw = g->region.width * p.scale * density, dh = g->region.height * p.scale * density;
            if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) continue;
            // Widened to whole pixels, then cut to the picture so that the writes below stay
            // inside it.
            int ix0 = std::max(0, int(std::floor(dx0))), iy0 = std::max(0, int(std::floor(dy0)));
            int ix1 = std::min(pw, int(std::ceil(dx0 + dw))), iy1 = std::min(ph, int(std::ceil(dy0 + dh)));
            for (int y = iy0; y < iy1; ++y) {
                // Works back from each target pixel's centre to one source pixel: with dy0 10, dh
                // 4 and sh 8, row 10 gives v 0.125 and source row 1 of the glyph.
                float v = (y + 0.5f - dy0) / dh;
                // The widened range can include pixels whose centre lies outside the glyph.
                if (v < 0 || v >= 1) continue;
                int sy = int(sy0 + v * sh);
                for (int x = ix0; x < ix1; ++x) {
                    float u = (x + 0.5f - dx0) / dw;
                    if (u < 0 || u >= 1) continue;
                    int sx = int(sx0 + u * sw);
                    size_t i = size_t(sy) * size_t(rootW) + size_t(sx);
                    if (i >= px.size()) continue;
                    // Blended rather than stored, so neighbouring glyphs that overlap do not erase
                    // each other.
                    blendOver(out[size_t(y) * size_t(pw) + size_t(x)], multiply(px[i], color_));
                }
            }
        }
        return out;
    }
    // Bold and italic take effect only here; the bitmap branch does not use them.
    VectorFont::Style style{fontName_, fontSize_, bold_, italic_};
    return VectorFont::render(text_, style, color_, pw, ph, density, hAlign_, vAlign_, autoScale_);
}

std::vector<Rectangle> TextField::glyphBoxes() const {
    std::vector<Rectangle> out;
    if (text_.empty() || boxW_ <= 0 || boxH_ <= 0) return out;
    if (auto font = getBitmapFont(fontName_)) {
        for (const auto& p : font->layout(text_, boxW_, boxH_, fontSize_, hAlign_, vAlign_, autoScale_, kerning_).glyphs)
            if (const BitmapFont::Glyph* g = font->glyph(p.id))
                out.push_back({p.x, p.y, g->region.width * p.scale, g->region.height * p.scale});
        return out;
    }
    // Laid out at density 1, so pixels and box units are the same.
    const int pw = int(std::ceil(boxW_ - 1e-3f)), ph = int(std::ceil(boxH_ - 1e-3f));
    return VectorFont::layout(text_, VectorFont::Style{fontName_, fontSize_, bold_, italic_}, pw, ph, 1.f, hAlign_,
                              vAlign_, autoScale_)
        .glyphs;
}

bool TextField::showsWhole() const {
    const std::vector<Rectangle> glyphs = glyphBoxes();
    // Glyphs may stick out by up to half a unit before the text counts as cut off.
    constexpr float e = 0.5f;
    for (const Rectangle& g : glyphs)
        if (g.x < -e || g.y < -e || g.x + g.width > boxW_ + e || g.y + g.height > boxH_ + e) return false;
    auto font = getBitmapFont(fontName_);
    if (!font) return true;
    // A bitmap font's layout leaves out the lines that find no room.
    size_t drawable = 0;
    // Characters the font has no glyph for are not counted, since they are never drawn. Ten
    // drawable characters with seven boxes mean that some were left out.
    for (uint32_t c : BitmapFont::decodeUtf8(text_))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && font->glyph(c)) ++drawable;
    return glyphs.size() >= drawable;
}

Rectangle TextField::inkBounds() const {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = rasterize(1.f, w, h);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((px[size_t(y) * size_t(w) + size_t(x)] >> 24) > 32) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // x1 is still -1 when no pixel passed the test.
    if (x1 < 0) return {0, 0, 0, 0};
    // The maxima are inclusive, hence the 1: columns 3 to 7 are 5 wide.
    return {float(x0), float(y0), float(x1 + 1 - x0), float(y1 + 1 - y0)};
}

void TextField::draw(Painter& painter, const Matrix& m, float alpha) {
    if (text_.empty() || boxW_ <= 0 || boxH_ <= 0) return;
    // Rasterise at the target's density (whole steps) so text stays sharp in large windows.
    float density = std::clamp(std::ceil(painter.pixelDensity() - 1e-3f), 1.f, 4.f);
    // Density moves in whole steps, so window scales of 1.2 and 1.9 both give 2 and share one
    // cached texture.
    std::string key = cacheKey(density);
    if (!cache_ || key != cachedKey_) {
        int pw = 0, ph = 0;
        auto px = rasterize(density, pw, ph);
        // The density goes along with the pixels because m is passed on below without correcting
        // for it.
        cache_ = pw > 0 && ph > 0 ? Texture::fromPixels(pw, ph, std::move(px), density) : nullptr;
        cachedKey_ = key;
    }
    // The tint is white because the text colour is already in the pixels.
    if (cache_) painter.drawTexture(*cache_, m, alpha, 0xffffff, blendMode());
}

void TextField::describe(runtime::Value& node) const { node["text"] = text_; }

void TextField::dispose() {
    // The old key may stay: draw also checks for a missing texture and would build it again.
    cache_.reset();
    DisplayObject::dispose();
}

}  // namespace platform::gpu2d
