#include "platform/gpu2d/VectorFont.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <tuple>

#include "platform/gpu2d/BitmapFont.h"

namespace platform::gpu2d {

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

struct FaceFiles {
    std::string regular, bold, italic, boldItalic;
};

std::map<std::string, FaceFiles>& faces() {
    static std::map<std::string, FaceFiles> f = [] {
        std::string d = kDejaVu;
        FaceFiles sans{d + "DejaVuSans.ttf", d + "DejaVuSans-Bold.ttf", d + "DejaVuSans-Oblique.ttf",
                       d + "DejaVuSans-BoldOblique.ttf"};
        FaceFiles serif{d + "DejaVuSerif.ttf", d + "DejaVuSerif-Bold.ttf", d + "DejaVuSerif-Italic.ttf",
                        d + "DejaVuSerif-BoldItalic.ttf"};
        // Merriweather's stand-in is narrower than its face, so texts sized for it fit their boxes.
        FaceFiles serifCondensed{d + "DejaVuSerifCondensed.ttf", d + "DejaVuSerifCondensed-Bold.ttf",
                                 d + "DejaVuSerifCondensed-Italic.ttf", d + "DejaVuSerifCondensed-BoldItalic.ttf"};
        FaceFiles condensed{d + "DejaVuSansCondensed.ttf", d + "DejaVuSansCondensed-Bold.ttf",
                            d + "DejaVuSansCondensed-Oblique.ttf", d + "DejaVuSansCondensed-BoldOblique.ttf"};
        return std::map<std::string, FaceFiles>{
            {"Verdana", sans}, {"_sans", sans}, {"Merriweather", serifCondensed}, {"_serif", serif}, {"mulan", condensed}};
    }();
    return f;
}

// Open fonts by file and pixel size, kept for the program's life; closed,
// and the font engine shut down, when it ends.
struct OpenFonts {
    std::map<std::tuple<std::string, int>, TTF_Font*> fonts;
    ~OpenFonts() {
        for (auto& entry : fonts)
            if (entry.second) TTF_CloseFont(entry.second);
        if (TTF_WasInit()) TTF_Quit();
    }
};

std::map<std::tuple<std::string, int>, TTF_Font*>& openFonts() {
    static OpenFonts open;
    return open.fonts;
}

std::string encodeUtf8(const std::vector<uint32_t>& cps) {
    std::string s;
    for (uint32_t c : cps) {
        if (c < 0x80) {
            s += char(c);
        } else if (c < 0x800) {
            s += char(0xc0 | (c >> 6));
            s += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            s += char(0xe0 | (c >> 12));
            s += char(0x80 | ((c >> 6) & 0x3f));
            s += char(0x80 | (c & 0x3f));
        } else {
            s += char(0xf0 | (c >> 18));
            s += char(0x80 | ((c >> 12) & 0x3f));
            s += char(0x80 | ((c >> 6) & 0x3f));
            s += char(0x80 | (c & 0x3f));
        }
    }
    return s;
}

int textWidth(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Splits into lines that fit `maxWidth` pixels (a single over-long word stays whole).
std::vector<std::string> wrap(TTF_Font* f, const std::vector<uint32_t>& cps, int maxWidth, bool& fits) {
    std::vector<std::string> lines;
    std::vector<uint32_t> para;
    auto flushPara = [&] {
        std::string line;
        std::string word;
        std::vector<std::string> words;
        std::vector<uint32_t> cur;
        for (size_t i = 0; i <= para.size(); ++i) {
            if (i == para.size() || para[i] == ' ') {
                words.push_back(encodeUtf8(cur));
                cur.clear();
            } else {
                cur.push_back(para[i]);
            }
        }
        line.clear();
        bool first = true;
        for (auto& w : words) {
            std::string candidate = first ? w : line + " " + w;
            if (!first && textWidth(f, candidate) > maxWidth) {
                lines.push_back(line);
                line = w;
            } else {
                line = candidate;
            }
            first = false;
            if (textWidth(f, line) > maxWidth) fits = false;
        }
        lines.push_back(line);
        para.clear();
    };
    for (uint32_t c : cps) {
        if (c == '\n') flushPara();
        else if (c != '\r') para.push_back(c == '\t' ? ' ' : c);
    }
    flushPara();
    return lines;
}

void blendOver(uint32_t& dst, uint32_t srcRgb, uint32_t srcA) {
    if (srcA == 0) return;
    uint32_t da = dst >> 24;
    uint32_t outA = srcA + da * (255 - srcA) / 255;
    if (outA == 0) return;
    auto ch = [&](int s) {
        uint32_t sc = (srcRgb >> s) & 0xff, dc = (dst >> s) & 0xff;
        return (sc * srcA + dc * da * (255 - srcA) / 255) / outA;
    };
    dst = (outA << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

}  // namespace

void VectorFont::registerFace(const std::string& face, const std::string& regular, const std::string& bold,
                              const std::string& italic, const std::string& boldItalic) {
    faces()[face] = FaceFiles{regular, bold, italic, boldItalic};
}

std::string VectorFont::fileFor(const std::string& face, bool bold, bool italic) {
    auto it = faces().find(face);
    const FaceFiles& f = it != faces().end() ? it->second : faces().at("_sans");
    const std::string& styled = bold && italic ? f.boldItalic : bold ? f.bold : italic ? f.italic : f.regular;
    return styled.empty() ? f.regular : styled;
}

TTF_Font* VectorFont::open(const std::string& face, float pixelSize, bool bold, bool italic) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    int px = std::max(1, int(std::lround(pixelSize)));
    std::string file = fileFor(face, bold, italic);
    auto key = std::make_tuple(file, px);
    auto& cache = openFonts();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), px);
    if (!f) {
        std::string fallback = fileFor("_sans", bold, italic);
        if (fallback != file) f = TTF_OpenFont(fallback.c_str(), px);
        if (!f) SDL_Log("VectorFont: cannot open %s: %s", file.c_str(), TTF_GetError());
    }
    cache[key] = f;
    return f;
}

namespace {
std::vector<uint32_t> providedCodePoints(TTF_Font* font, const std::string& text) {
    std::vector<uint32_t> cps;
    for (uint32_t c : BitmapFont::decodeUtf8(text)) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ' || TTF_GlyphIsProvided32(font, c)) cps.push_back(c);
    }
    return cps;
}
}  // namespace

void VectorFont::measure(const std::string& text, const Style& style, float pixelScale, int wrapWidth, int& width,
                         int& height) {
    width = height = 0;
    TTF_Font* font = text.empty() ? nullptr : open(style.face, std::max(1.f, style.size) * pixelScale, style.bold,
                                                   style.italic);
    if (!font) return;
    bool fits = true;
    const auto lines = wrap(font, providedCodePoints(font, text), wrapWidth > 0 ? wrapWidth : INT32_MAX, fits);
    for (const auto& line : lines) width = std::max(width, textWidth(font, line));
    const int leading = int(std::lround(style.leading * pixelScale));
    height = int(lines.size()) * TTF_FontLineSkip(font) + std::max(0, int(lines.size()) - 1) * leading;
}

VectorFont::Layout VectorFont::layout(const std::string& text, const Style& style, int pw, int ph, float density,
                                     HAlign hAlign, VAlign vAlign, bool autoScale) {
    Layout out;
    if (pw <= 0 || ph <= 0 || text.empty()) return out;
    float size = std::max(1.f, style.size);
    // The text box is inset by 2 units on each side, as the runtime's text fields are.
    const int inset = int(std::lround(2 * density));
    const int boxW = std::max(1, pw - 2 * inset), boxH = std::max(1, ph - 2 * inset);
    TTF_Font* font = nullptr;
    std::vector<std::string> lines;
    int lineSkip = 0;
    for (;;) {
        font = open(style.face, size * density, style.bold, style.italic);
        if (!font) return out;
        bool fits = true;
        lines = wrap(font, providedCodePoints(font, text), boxW, fits);
        lineSkip = TTF_FontLineSkip(font) + int(std::lround(style.leading * density));
        if (int(lines.size()) * lineSkip > boxH) fits = false;
        if (fits || !autoScale || size <= 1) break;
        size -= 1;
    }
    out.size = size;
    const int textH = int(lines.size()) * lineSkip;
    const int y0 = inset + (vAlign == VAlign::top ? 0 : vAlign == VAlign::center ? (boxH - textH) / 2 : boxH - textH);
    const int ascent = TTF_FontAscent(font);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lw = textWidth(font, lines[i]);
        Line line{lines[i], inset + (hAlign == HAlign::left ? 0 : hAlign == HAlign::center ? (boxW - lw) / 2 : boxW - lw),
                  y0 + int(i) * lineSkip};
        // Each glyph's ink from its metrics, after the pen has passed the glyphs before it.
        const std::vector<uint32_t> cps = BitmapFont::decodeUtf8(lines[i]);
        std::vector<uint32_t> before;
        for (uint32_t c : cps) {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            const int pen = textWidth(font, encodeUtf8(before));
            before.push_back(c);
            if (c == ' ' || TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) != 0 || maxx <= minx ||
                maxy <= miny)
                continue;
            out.glyphs.push_back({float(line.x + pen + minx), float(line.y + ascent - maxy), float(maxx - minx),
                                  float(maxy - miny)});
        }
        out.lines.push_back(std::move(line));
    }
    return out;
}

std::vector<uint32_t> VectorFont::render(const std::string& text, const Style& style, uint32_t rgb, int pw, int ph,
                                         float density, HAlign hAlign, VAlign vAlign, bool autoScale) {
    std::vector<uint32_t> out(size_t(std::max(0, pw)) * size_t(std::max(0, ph)), 0u);
    const Layout laid = layout(text, style, pw, ph, density, hAlign, vAlign, autoScale);
    if (laid.lines.empty()) return out;
    TTF_Font* font = open(style.face, laid.size * density, style.bold, style.italic);
    if (!font) return out;
    SDL_Color white{255, 255, 255, 255};
    for (const Line& line : laid.lines) {
        if (line.text.empty()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.text.c_str(), white);
        if (!s) continue;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!argb) continue;
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            int dy = line.y + y;
            if (dy < 0 || dy >= ph) continue;
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                int dx = line.x + x;
                if (dx < 0 || dx >= pw) continue;
                blendOver(out[size_t(dy) * size_t(pw) + size_t(dx)], rgb, row[x] >> 24);
            }
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
    }
    return out;
}

}  // namespace platform::gpu2d
