#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu2d/HAlign.h"
#include "platform/gpu2d/Rectangle.h"
#include "platform/gpu2d/VAlign.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::gpu2d {

// Outline fonts drawn through SDL_ttf. Face names map to installed font
// files; the faces the titles ask for ("Verdana", "Merriweather", "mulan")
// are served by DejaVu fonts until something registers its own file.
class VectorFont {
public:
    struct Style {
        std::string face;
        float size = 12;  // pixels
        bool bold = false, italic = false;
        float leading = 0;  // extra space between lines, in pixels before scaling
    };

    // Registers (or replaces) the file of a face; styles without their own
    // file use the regular one.
    static void registerFace(const std::string& face, const std::string& regular, const std::string& bold = "",
                             const std::string& italic = "", const std::string& boldItalic = "");
    // The file used for a face and style (a fallback face when unknown).
    static std::string fileFor(const std::string& face, bool bold, bool italic);
    // Open font at a pixel size, cached; null when no file can be opened.
    static TTF_Font* open(const std::string& face, float pixelSize, bool bold, bool italic);
    // A font file at one pixel size, or null (TTF_GetError says why); each
    // file is read once and each size made once.
    static TTF_Font* openFile(const std::string& file, int pixelSize);

    // Width and height in pixels of `text` at `pixelScale` pixels per unit,
    // "\n" breaking lines and, when `wrapWidth` > 0, words wrapped at that
    // many pixels (a longer word breaks at the edge); glyphs the font lacks
    // are skipped.
    static void measure(const std::string& text, const Style& style, float pixelScale, int wrapWidth, int& width,
                        int& height);

    // Where `render` puts a text, in pixels of its box: each line's pen
    // origin and top and its span of the glyphs, each glyph's character and
    // where the pen stands at it (pixels from its line's x), and the ink box
    // of every glyph it draws (blanks have none). Glyph advances are
    // measured once per font and size, so laying out costs what the text is
    // long.
    struct Line {
        int x = 0, y = 0;
        size_t first = 0, count = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        std::vector<uint32_t> codePoints;
        std::vector<int> pens;
        std::vector<Rectangle> glyphs;
        float size = 0;  // the font size used, after autoScale
    };
    static Layout layout(const std::string& text, const Style& style, int pixelWidth, int pixelHeight, float density,
                         HAlign hAlign, VAlign vAlign, bool autoScale, bool wrap = true);

    // Draws UTF-8 text into a `pixelWidth` x `pixelHeight` ARGB box (straight
    // alpha) at `density` pixels per unit: words wrap (unless `wrap` is
    // false) and a word wider than the box breaks at its edge, "\n" breaks,
    // glyphs the font lacks are skipped, autoScale shrinks the size until
    // the text fits. Only what falls inside the box is drawn.
    static std::vector<uint32_t> render(const std::string& text, const Style& style, uint32_t rgb, int pixelWidth,
                                        int pixelHeight, float density, HAlign hAlign, VAlign vAlign,
                                        bool autoScale, bool wrap = true);
};

}  // namespace platform::gpu2d
