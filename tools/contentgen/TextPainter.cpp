/*
 * Renders and measures UTF-8 text through SDL_ttf and hands the result back as Picture objects.
 * Public drawing and measuring calls take the mutex, then get their font from a cache that opens
 * each combination of size, face and outline on first use. An outlined text is two renderings, the
 * border below and the fill on top. A failed font open is kept in error_, which ok() reports, so
 * ok() can turn false long after construction.
 */
#include "TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace contentgen {

namespace {
const char* fileOf(TextPainter::Face face) {
    switch (face) {
        case TextPainter::Face::SansBold: return "DejaVuSans-Bold.ttf";
        case TextPainter::Face::Serif: return "DejaVuSerif.ttf";
        case TextPainter::Face::Condensed: return "DejaVuSansCondensed.ttf";
        case TextPainter::Face::CondensedBold: return "DejaVuSansCondensed-Bold.ttf";
        case TextPainter::Face::SerifCondensed: return "DejaVuSerifCondensed.ttf";
        default: return "DejaVuSans.ttf";
    }
}

// The caller still owns and frees the surface passed in; only the converted copy is freed here. A
// failed conversion gives an empty picture.
Picture fromSurface(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!c) return {};
    Picture out(c->w, c->h);
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y) {
        // Rows are found by pitch in bytes, since a surface may pad its rows beyond width times 4.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->pixels) + y * c->pitch);
        for (int x = 0; x < c->w; ++x) out.set(x, y, row[x]);
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return out;
}

// Splits 0xAARRGGBB: 0x80FF0000 gives red 255, green 0, blue 0, alpha 128.
SDL_Color toColor(uint32_t argb) {
    return SDL_Color{uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
}
}  // namespace

TextPainter::TextPainter(std::string fontFolder) : folder_(std::move(fontFolder)) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) error_ = std::string("SDL_ttf: ") + TTF_GetError();
}

// The cache owns its fonts, so they are closed here and nowhere else. This has to happen before
// SDL_ttf itself is shut down.
TextPainter::~TextPainter() {
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
}

bool TextPainter::ok(std::string& error) const {
    error = error_;
    return error_.empty();
}

// Call with mutex_ held, as this changes the cache and error_. The outline is part of the key
// because it is a setting on the font object: sharing one object would give plain text a border
// too. A failed open is not cached, so the next request tries again.
TTF_Font* TextPainter::font(int pixelSize, Face face, int outline) {
    pixelSize = std::max(4, pixelSize);
    auto key = std::make_tuple(pixelSize, int(face), outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::string path = folder_ + "/" + fileOf(face);
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        error_ = "cannot open font " + path + ": " + TTF_GetError();
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    fonts_[key] = f;
    return f;
}

// Expects mutex_ to be held. Without the plain font the result is empty; if only the border fails,
// the fill is returned alone.
Picture TextPainter::renderLocked(const std::string& utf8, int pixelSize, uint32_t color, Face face, int outline,
                                  uint32_t outlineColor) {
    if (utf8.empty()) return {};
    TTF_Font* inner = font(pixelSize, face, 0);
    if (!inner) return {};
    SDL_Surface* s = TTF_RenderUTF8_Blended(inner, utf8.c_str(), toColor(color));
    if (!s) return {};
    Picture fill = fromSurface(s);
    SDL_FreeSurface(s);
    if (outline <= 0) return fill;
    TTF_Font* outer = font(pixelSize, face, outline);
    if (!outer) return fill;
    SDL_Surface* o = TTF_RenderUTF8_Blended(outer, utf8.c_str(), toColor(outlineColor));
    if (!o) return fill;
    Picture border = fromSurface(o);
    SDL_FreeSurface(o);
    // The border picture extends past the fill by the outline width on each side, so the fill is
    // shifted by that much to sit centred in it.
    border.blend(fill, outline, outline);
    return border;
}

Picture TextPainter::render(const std::string& utf8, int pixelSize, uint32_t color, Face face, int outline,
                            uint32_t outlineColor) {
    std::lock_guard<std::mutex> lock(mutex_);
    return renderLocked(utf8, pixelSize, color, face, outline, outlineColor);
}

void TextPainter::measure(const std::string& utf8, int pixelSize, Face face, int& w, int& h) {
    std::lock_guard<std::mutex> lock(mutex_);
    w = h = 0;
    if (TTF_Font* f = font(pixelSize, face, 0)) TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
}

bool TextPainter::glyphMetrics(uint32_t codePoint, int pixelSize, Face face, int outline, int& advance, int& minX,
                               int& maxY) {
    std::lock_guard<std::mutex> lock(mutex_);
    TTF_Font* f = font(pixelSize, face, outline);
    // A missing font or glyph returns here, before the output values are written.
    if (!f || !TTF_GlyphIsProvided32(f, codePoint)) return false;
    int maxX = 0, minY = 0;
    if (TTF_GlyphMetrics32(f, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return false;
    return true;
}

int TextPainter::ascent(int pixelSize, Face face, int outline) {
    std::lock_guard<std::mutex> lock(mutex_);
    TTF_Font* f = font(pixelSize, face, outline);
    return f ? TTF_FontAscent(f) : 0;
}

int TextPainter::lineHeight(int pixelSize, Face face, int outline) {
    std::lock_guard<std::mutex> lock(mutex_);
    TTF_Font* f = font(pixelSize, face, outline);
    return f ? TTF_FontLineSkip(f) : 0;
}

Picture TextPainter::renderFitted(const std::string& utf8, int maxPixelSize, int boxW, int boxH, uint32_t color,
                                  Face face, int outline, uint32_t outlineColor) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tries each size downwards with the plain font and adds the border by hand: with outline 2,
    // text of 96 x 20 needs a box of 100 x 24. Size 5 is accepted even if it is too big, and a
    // maximum below 5 gives an empty picture.
    for (int size = maxPixelSize; size >= 5; --size) {
        TTF_Font* f = font(size, face, 0);
        if (!f) return {};
        int w = 0, h = 0;
        TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
        if ((w + 2 * outline <= boxW && h + 2 * outline <= boxH) || size == 5) {
            // render() would lock mutex_ a second time and deadlock, as it is not recursive.
            return renderLocked(utf8, size, color, face, outline, outlineColor);
        }
    }
    return {};
}

}  // namespace contentgen
