#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "Picture.h"

typedef struct _TTF_Font TTF_Font;

namespace contentgen {

// Draws text with the installed DejaVu fonts. One painter serves every
// worker thread: the font library is not thread-safe, so calls are serialised.
class TextPainter {
public:
    enum class Face { Sans, SansBold, Serif, Condensed, CondensedBold, SerifCondensed };

    explicit TextPainter(std::string fontFolder);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // False (with `error`) when SDL_ttf or a font file cannot be opened.
    bool ok(std::string& error) const;

    // The text in `color` on transparency; `outline` > 0 adds a border of
    // that many pixels in `outlineColor` around every glyph.
    Picture render(const std::string& utf8, int pixelSize, uint32_t color, Face face = Face::Sans,
                   int outline = 0, uint32_t outlineColor = 0xFF000000u);
    // Width and height that render() would give.
    void measure(const std::string& utf8, int pixelSize, Face face, int& w, int& h);
    // Glyph metrics of one code point: advance, min x, max y (above the base line).
    bool glyphMetrics(uint32_t codePoint, int pixelSize, Face face, int outline, int& advance, int& minX,
                      int& maxY);
    int ascent(int pixelSize, Face face, int outline);
    int lineHeight(int pixelSize, Face face, int outline);

    // Text fitted into `boxW` x `boxH`: the size shrinks until it fits.
    Picture renderFitted(const std::string& utf8, int maxPixelSize, int boxW, int boxH, uint32_t color,
                         Face face = Face::SansBold, int outline = 0, uint32_t outlineColor = 0xFF000000u);

private:
    TTF_Font* font(int pixelSize, Face face, int outline);
    Picture renderLocked(const std::string& utf8, int pixelSize, uint32_t color, Face face, int outline,
                         uint32_t outlineColor);

    std::string folder_;
    std::string error_;
    std::mutex mutex_;
    std::map<std::tuple<int, int, int>, TTF_Font*> fonts_;
};

}  // namespace contentgen
