#include "platform/gpu2d/VectorFont.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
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

// A font file's bytes, read whole once (a copy of our own: a file that is
// rewritten later, as an asset module's font may be, cannot pull pages out
// from under the font engine).
struct FontBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
};

// Open fonts by file and pixel size, kept for the program's life, made
// from each file opened once; closed, and the font engine shut down, when
// it ends (the bytes after the fonts made from them).
struct OpenFonts {
    std::map<std::string, FontBytes> files;
    std::map<std::tuple<std::string, int>, TTF_Font*> fonts;
    ~OpenFonts() {
        for (auto& entry : fonts)
            if (entry.second) TTF_CloseFont(entry.second);
        if (TTF_WasInit()) TTF_Quit();
    }
};

OpenFonts& openFonts() {
    static OpenFonts open;
    return open;
}

// A font file, read on first use; null (with SDL's error set) when it
// cannot be. Failures are not kept: the file may appear later.
const FontBytes* fontFile(const std::string& file) {
    auto& files = openFonts().files;
    auto it = files.find(file);
    if (it != files.end()) return &it->second;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    FontBytes bytes;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= INT32_MAX) {
        bytes.data.reset(new char[size_t(st.st_size)]);
        while (bytes.size < size_t(st.st_size)) {
            const ssize_t n = ::read(fd, bytes.data.get() + bytes.size, size_t(st.st_size) - bytes.size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            bytes.size += size_t(n);
        }
    }
    if (fd >= 0) ::close(fd);
    if (bytes.size == 0 || bytes.size != size_t(st.st_size)) {
        SDL_SetError("cannot read %s", file.c_str());
        return nullptr;
    }
    return &files.emplace(file, std::move(bytes)).first->second;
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

// Pens are kept in 1/64 pixel, as the font engine places glyphs.
int pixels(int64_t pen) { return int(pen >= 0 ? pen / 64 : -((-pen + 63) / 64)); }

// What layout needs of one glyph, measured once per font and size.
struct GlyphMetrics {
    bool provided = false;
    bool ink = false;  // blanks and empty glyphs have none
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    int64_t advance = 0;  // 1/64 pixel, as the shaper adds it up along a line
};

// The glyph measures and pair kernings of each open font, kept for the
// run; all are dropped when they pass their bound (texts of every
// character at every size).
struct FontMeasures {
    std::unordered_map<uint32_t, GlyphMetrics> glyphs;
    std::unordered_map<uint64_t, int64_t> kernings;
};
struct Measured {
    std::unordered_map<TTF_Font*, FontMeasures> fonts;
    size_t glyphs = 0, pairs = 0;
};
constexpr size_t kMaxGlyphsMeasured = 1 << 16, kMaxPairsMeasured = 1 << 17;

Measured& measured() {
    static Measured m;
    return m;
}

bool drawable(uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

std::string repeated(uint32_t c, int times) {
    const std::string one = encodeUtf8({c});
    std::string out;
    for (int i = 0; i < times; ++i) out += one;
    return out;
}

const GlyphMetrics& glyphMetrics(TTF_Font* font, uint32_t c) {
    Measured& m = measured();
    auto f = m.fonts.find(font);
    if (f != m.fonts.end()) {
        auto it = f->second.glyphs.find(c);
        if (it != f->second.glyphs.end()) return it->second;
    }
    if (m.glyphs >= kMaxGlyphsMeasured) {
        for (auto& entry : m.fonts) entry.second.glyphs.clear();
        m.glyphs = 0;
    }
    GlyphMetrics g;
    g.provided = drawable(c) && (c == ' ' || TTF_GlyphIsProvided32(font, c));
    int advance = 0;
    if (g.provided && TTF_GlyphMetrics32(font, c, &g.minx, &g.maxx, &g.miny, &g.maxy, &advance) == 0) {
        g.ink = c != ' ' && g.maxx > g.minx && g.maxy > g.miny;
        // The shaper's advance in 1/64 pixel: 64 more copies of the glyph
        // move the pen by 64 advances, that is by the advance in 1/64 pixel
        // counted in whole pixels.
        g.advance = int64_t(textWidth(font, repeated(c, 129))) - textWidth(font, repeated(c, 65));
        if (g.advance <= 0 && advance > 0) g.advance = int64_t(advance) * 64;
    } else {
        g.provided = false;
    }
    ++m.glyphs;
    return m.fonts[font].glyphs.emplace(c, g).first->second;
}

// The shaper's kerning between two glyphs, in 1/64 pixel: eight copies of
// the pair, each followed by a blank, with kerning on and off.
int64_t kerning(TTF_Font* font, uint32_t first, uint32_t second) {
    if (!TTF_GetFontKerning(font)) return 0;
    Measured& m = measured();
    const uint64_t key = (uint64_t(first) << 32) | second;
    auto f = m.fonts.find(font);
    if (f != m.fonts.end()) {
        auto it = f->second.kernings.find(key);
        if (it != f->second.kernings.end()) return it->second;
    }
    if (m.pairs >= kMaxPairsMeasured) {
        for (auto& entry : m.fonts) entry.second.kernings.clear();
        m.pairs = 0;
    }
    constexpr int kCopies = 8;
    const std::string pair = encodeUtf8({first, second, ' '});
    std::string text;
    for (int i = 0; i < kCopies; ++i) text += pair;
    const int on = textWidth(font, text);
    TTF_SetFontKerning(font, 0);
    const int off = textWidth(font, text);
    TTF_SetFontKerning(font, 1);
    const int64_t k = int64_t(on - off) * 64 / kCopies;
    ++m.pairs;
    m.fonts[font].kernings.emplace(key, k);
    return k;
}

struct Placed {
    uint32_t c;
    int64_t pen;  // from its line's pen origin, 1/64 pixel
};
struct LineSpan {
    size_t first = 0;  // its first glyph
    int width = 0;     // as the font engine measures the line: ink and pen, from the left-most ink
    int xStart = 0;    // how far left of the pen origin the first glyph's ink reaches
};
// Every glyph of a text in one list, and its lines as spans of it.
struct Laid {
    std::vector<Placed> glyphs;
    std::vector<LineSpan> lines;
};

// The rightmost pixel a glyph at `pen` takes: its ink or its advance.
int extentRight(const GlyphMetrics& g, int64_t pen) {
    return g.ink ? std::max(pixels(pen) + g.maxx, pixels(pen + g.advance)) : pixels(pen + g.advance);
}

// Measures the last line, whose glyphs end at `end`.
void finishLine(TTF_Font* font, Laid& laid, size_t end) {
    LineSpan& line = laid.lines.back();
    int right = 0, left = 0;
    for (size_t i = line.first; i < end; ++i) {
        const Placed& p = laid.glyphs[i];
        const GlyphMetrics g = glyphMetrics(font, p.c);
        right = std::max(right, extentRight(g, p.pen));
        if (g.ink) left = std::min(left, pixels(p.pen) + g.minx);
    }
    line.xStart = -left;
    line.width = right - left;
}

// Breaks the code points of a text into lines no wider than `maxWidth`
// pixels: at blanks, and inside a word wider than the line by the advances
// added up so far. Each glyph is placed once and moved at most once, so the
// cost is linear in the text. False when something does not fit: a word
// broken, a glyph wider than the line, or more than `maxLines` lines (< 0:
// any number); with `stopWhenUnfit` it returns at that point, unfinished.
bool breakLines(TTF_Font* font, const std::vector<uint32_t>& cps, int maxWidth, int maxLines, bool stopWhenUnfit,
                Laid& laid) {
    auto& glyphs = laid.glyphs;
    glyphs.clear();
    laid.lines.assign(1, LineSpan{});
    bool fits = true;
    int64_t pen = 0;
    uint32_t prev = 0;
    size_t wordStart = 0;  // the first glyph of the word being placed
    // The next line begins at `first`; the glyphs from there on are moved left by `shift`.
    auto newLine = [&](size_t end, size_t first, int64_t shift) {
        finishLine(font, laid, end);
        laid.lines.push_back(LineSpan{first});
        for (size_t i = first; i < glyphs.size(); ++i) glyphs[i].pen -= shift;
        wordStart = first;
        if (maxLines >= 0 && int(laid.lines.size()) > maxLines) fits = false;
    };
    for (uint32_t c : cps) {
        if (!fits && stopWhenUnfit) return false;
        if (c == '\n') {
            newLine(glyphs.size(), glyphs.size(), 0);
            pen = 0;
            prev = 0;
            continue;
        }
        // Carriage returns and the glyphs the font lacks are skipped; a tab is a blank.
        if (c == '\r') continue;
        if (c == '\t') c = ' ';
        const GlyphMetrics g = glyphMetrics(font, c);
        if (!g.provided) continue;
        int64_t x = pen + (prev ? kerning(font, prev, c) : 0);
        if (c == ' ') {
            glyphs.push_back({c, x});
            pen = x + g.advance;
            prev = c;
            wordStart = glyphs.size();
            continue;
        }
        const size_t lineFirst = laid.lines.back().first;
        if (extentRight(g, x) > maxWidth && glyphs.size() > lineFirst) {
            if (wordStart > lineFirst) {
                // The word goes to a new line; the blanks before it are dropped.
                size_t keep = wordStart;
                while (keep > lineFirst && glyphs[keep - 1].c == ' ') --keep;
                const bool started = wordStart < glyphs.size();
                const int64_t shift = started ? glyphs[wordStart].pen : x;
                glyphs.erase(glyphs.begin() + std::ptrdiff_t(keep), glyphs.begin() + std::ptrdiff_t(wordStart));
                newLine(keep, keep, shift);
                x -= shift;
                if (!started) prev = 0;
            }
            if (extentRight(g, x) > maxWidth && glyphs.size() > laid.lines.back().first) {
                // A word wider than the line breaks where it reaches the edge.
                fits = false;
                newLine(glyphs.size(), glyphs.size(), 0);
                x = 0;
                prev = 0;
            }
        }
        if (extentRight(g, x) > maxWidth) fits = false;
        glyphs.push_back({c, x});
        pen = x + g.advance;
        prev = c;
    }
    finishLine(font, laid, glyphs.size());
    if (maxLines >= 0 && int(laid.lines.size()) > maxLines) fits = false;
    return fits;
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

TTF_Font* VectorFont::openFile(const std::string& file, int pixelSize) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    auto key = std::make_tuple(file, pixelSize);
    auto& cache = openFonts().fonts;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const FontBytes* bytes = fontFile(file);
    SDL_RWops* rw = bytes ? SDL_RWFromConstMem(bytes->data.get(), int(bytes->size)) : nullptr;
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (f) cache[key] = f;
    return f;
}

TTF_Font* VectorFont::open(const std::string& face, float pixelSize, bool bold, bool italic) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    int px = std::max(1, int(std::lround(pixelSize)));
    std::string file = fileFor(face, bold, italic);
    auto key = std::make_tuple(file, px);
    auto& cache = openFonts().fonts;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    TTF_Font* f = openFile(file, px);
    if (!f) {
        std::string fallback = fileFor("_sans", bold, italic);
        if (fallback != file) f = openFile(fallback, px);
        if (!f) SDL_Log("VectorFont: cannot open %s: %s", file.c_str(), TTF_GetError());
    }
    cache[key] = f;
    return f;
}


void VectorFont::measure(const std::string& text, const Style& style, float pixelScale, int wrapWidth, int& width,
                         int& height) {
    width = height = 0;
    TTF_Font* font = text.empty() ? nullptr : open(style.face, std::max(1.f, style.size) * pixelScale, style.bold,
                                                   style.italic);
    if (!font) return;
    Laid laid;
    breakLines(font, BitmapFont::decodeUtf8(text), wrapWidth > 0 ? wrapWidth : INT32_MAX, -1, false, laid);
    for (const auto& line : laid.lines) width = std::max(width, line.width);
    const int lines = int(laid.lines.size());
    const int leading = int(std::lround(style.leading * pixelScale));
    height = lines * TTF_FontLineSkip(font) + std::max(0, lines - 1) * leading;
}

VectorFont::Layout VectorFont::layout(const std::string& text, const Style& style, int pw, int ph, float density,
                                     HAlign hAlign, VAlign vAlign, bool autoScale, bool wrap) {
    Layout out;
    if (pw <= 0 || ph <= 0 || text.empty()) return out;
    float size = std::max(1.f, style.size);
    // The text box is inset by 2 units on each side, as the runtime's text fields are.
    const int inset = int(std::lround(2 * density));
    const int boxW = std::max(1, pw - 2 * inset), boxH = std::max(1, ph - 2 * inset);
    const int lineWidth = wrap ? boxW : INT32_MAX;
    TTF_Font* font = nullptr;
    Laid laid;
    int lineSkip = 0;
    const std::vector<uint32_t> cps = BitmapFont::decodeUtf8(text);
    for (;;) {
        font = open(style.face, size * density, style.bold, style.italic);
        if (!font) return out;
        lineSkip = TTF_FontLineSkip(font) + int(std::lround(style.leading * density));
        const int maxLines = boxH / std::max(1, lineSkip);
        // A size that will shrink further is given up as soon as it fails
        // to fit, so shrinking costs what the box holds, not the text.
        const bool last = !autoScale || size <= 1;
        if (breakLines(font, cps, lineWidth, maxLines, !last, laid) || last) break;
        size -= 1;
    }
    out.size = size;
    const int textH = int(laid.lines.size()) * lineSkip;
    const int y0 = inset + (vAlign == VAlign::top ? 0 : vAlign == VAlign::center ? (boxH - textH) / 2 : boxH - textH);
    const int ascent = TTF_FontAscent(font);
    out.lines.reserve(laid.lines.size());
    out.codePoints.reserve(laid.glyphs.size());
    out.pens.reserve(laid.glyphs.size());
    for (size_t i = 0; i < laid.lines.size(); ++i) {
        const LineSpan& span = laid.lines[i];
        const size_t end = i + 1 < laid.lines.size() ? laid.lines[i + 1].first : laid.glyphs.size();
        const int lw = span.width;
        Line line;
        line.x = inset + (hAlign == HAlign::left ? 0 : hAlign == HAlign::center ? (boxW - lw) / 2 : boxW - lw) +
                 span.xStart;
        line.y = y0 + int(i) * lineSkip;
        line.first = span.first;
        line.count = end - span.first;
        for (size_t k = span.first; k < end; ++k) {
            const Placed& p = laid.glyphs[k];
            out.codePoints.push_back(p.c);
            out.pens.push_back(pixels(p.pen));
            const GlyphMetrics g = glyphMetrics(font, p.c);
            if (!g.ink) continue;
            out.glyphs.push_back({float(line.x + pixels(p.pen) + g.minx), float(line.y + ascent - g.maxy),
                                  float(g.maxx - g.minx), float(g.maxy - g.miny)});
        }
        out.lines.push_back(line);
    }
    return out;
}

namespace {

// One glyph drawn white on its own, as the font engine draws it in a line:
// its coverage, and where its pen origin sits in the picture.
struct GlyphPicture {
    int width = 0, height = 0, originX = 0;
    std::vector<uint8_t> alpha;
};

const GlyphPicture& glyphPicture(TTF_Font* font, uint32_t c) {
    static std::map<std::pair<TTF_Font*, uint32_t>, GlyphPicture> cache;
    constexpr size_t kMaxPictures = 4096;
    auto key = std::make_pair(font, c);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() >= kMaxPictures) cache.clear();
    GlyphPicture g;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255});
    SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (s) SDL_FreeSurface(s);
    if (argb) {
        SDL_LockSurface(argb);
        g.width = argb->w;
        g.height = argb->h;
        g.alpha.resize(size_t(g.width) * size_t(g.height));
        for (int y = 0; y < g.height; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < g.width; ++x) g.alpha[size_t(y) * size_t(g.width) + size_t(x)] = uint8_t(row[x] >> 24);
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance);
        g.originX = std::max(0, -minx);
    }
    return cache.emplace(key, std::move(g)).first->second;
}

}  // namespace

std::vector<uint32_t> VectorFont::render(const std::string& text, const Style& style, uint32_t rgb, int pw, int ph,
                                         float density, HAlign hAlign, VAlign vAlign, bool autoScale, bool wrap) {
    std::vector<uint32_t> out(size_t(std::max(0, pw)) * size_t(std::max(0, ph)), 0u);
    const Layout laid = layout(text, style, pw, ph, density, hAlign, vAlign, autoScale, wrap);
    if (laid.lines.empty()) return out;
    TTF_Font* font = open(style.face, laid.size * density, style.bold, style.italic);
    if (!font) return out;
    const int lineHeight = TTF_FontHeight(font);
    // Glyph by glyph where the layout put them; only what falls in the box is drawn.
    for (const Line& line : laid.lines) {
        if (line.y >= ph || line.y + lineHeight <= 0) continue;
        for (size_t i = line.first; i < line.first + line.count; ++i) {
            const uint32_t c = laid.codePoints[i];
            if (c == ' ') continue;
            const int left = line.x + laid.pens[i];
            if (left - lineHeight * 4 >= pw) break;
            const GlyphPicture& g = glyphPicture(font, c);
            const int gx = left - g.originX;
            if (gx >= pw || gx + g.width <= 0) continue;
            for (int y = 0; y < g.height; ++y) {
                const int dy = line.y + y;
                if (dy < 0 || dy >= ph) continue;
                const uint8_t* row = g.alpha.data() + size_t(y) * size_t(g.width);
                for (int x = std::max(0, -gx); x < g.width && gx + x < pw; ++x)
                    blendOver(out[size_t(dy) * size_t(pw) + size_t(gx + x)], rgb, row[x]);
            }
        }
    }
    return out;
}

}  // namespace platform::gpu2d
