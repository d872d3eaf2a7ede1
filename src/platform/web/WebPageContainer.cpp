/*
 * Connects litehtml to the platform: litehtml parses and lays out a page, and calls back here for
 * fonts, text sizes, images, style sheets and drawing. Addresses go through resolve() and then to
 * WebResources, which is asked for what is not there yet; a missing picture measures 0 by 0 and a
 * missing sheet reads as empty. Layout works in CSS pixels, and the scaling to device pixels
 * happens in WebCanvas, except for text, which is rendered at its device size. Text masks are
 * cached without their colour, so one mask serves every colour.
 */
#include "platform/web/WebPageContainer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include <litehtml/url.h>

#include "platform/gpu2d/VectorFont.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebResources.h"

namespace platform::web {

namespace {

constexpr int kDefaultFontSize = 16;
// On reaching this size the whole cache is emptied, which bounds its memory without tracking the
// age of entries.
constexpr size_t kMaxCachedTexts = 4096;

// litehtml passes the drawing handle through untouched, so whoever starts a draw must give the
// address of a WebCanvas as the handle.
WebCanvas* canvasOf(litehtml::uint_ptr hdc) { return reinterpret_cast<WebCanvas*>(hdc); }

// Packs the channels in the order WebCanvas stores them: red 255 with alpha 128 becomes
// 0x80FF0000.
uint32_t argbOf(const litehtml::web_color& c) {
    return (uint32_t(c.alpha) << 24) | (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | uint32_t(c.blue);
}

SDL_Rect rectOf(const litehtml::position& p) { return SDL_Rect{p.x, p.y, p.width, p.height}; }

// Strips blanks and quotes from both ends, so a quoted font family or address compares like a bare
// one. A string of nothing else becomes empty.
std::string trimmed(std::string s) {
    const char* blanks = " \t\r\n\"'";
    s.erase(0, s.find_first_not_of(blanks));
    const auto end = s.find_last_not_of(blanks);
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}

// The first family of a CSS font list, as the platform's fonts name it:
// the generic families map to the platform's default faces; an unknown
// family falls back to the sans face inside VectorFont.
std::string faceOf(const char* list) {
    std::string families = list ? list : "";
    std::string first = trimmed(families.substr(0, families.find(',')));
    // Lower case serves only the comparison with the generic names; another family is returned in
    // its own spelling.
    std::string lower = first;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.empty() || lower == "sans-serif" || lower == "system-ui" || lower == "monospace") return "_sans";
    if (lower == "serif") return "_serif";
    return first;
}

}  // namespace

WebPageContainer::WebPageContainer(WebResources& resources) : resources_(resources) {}
WebPageContainer::~WebPageContainer() = default;

void WebPageContainer::setViewport(int width, int height) {
    // Negative sizes count as 0, so layout and media queries do not see them.
    viewportW_ = std::max(0, width);
    viewportH_ = std::max(0, height);
}

// Forgets the base address and caption of the page before, so it has to run before the new page is
// parsed; a base address set during parsing would otherwise be lost.
void WebPageContainer::setPageUrl(const std::string& url) {
    pageUrl_ = url;
    baseUrl_ = url;
    caption_.clear();
}

// Turns a reference into a full address, taking the given base first and the page's base when that
// is empty. An empty reference stays empty instead of becoming the address of the base itself, and
// without any base the reference is returned trimmed but otherwise as it stands.
std::string WebPageContainer::resolve(const std::string& href, const std::string& base) const {
    const std::string h = trimmed(href);
    if (h.empty()) return "";
    const std::string& from = base.empty() ? baseUrl_ : base;
    if (from.empty()) return h;
    return litehtml::resolve(litehtml::url(from), litehtml::url(h)).string();
}

// The handle returned is the address of the stored Font, so stored fonts must not move in memory
// while litehtml holds handles. delete_font() finds the entry again by that same address.
litehtml::uint_ptr WebPageContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                                 litehtml::font_style italic, unsigned int decoration,
                                                 litehtml::font_metrics* fm) {
    Font f;
    f.face = faceOf(faceName);
    f.size = std::clamp(size, 1, 400);
    // Faces come only as regular or bold, so weights such as 400 and 500 become regular, and 600
    // and up bold.
    f.bold = weight >= 600;
    f.italic = italic == litehtml::fontStyleItalic;
    f.decoration = decoration;
    fonts_.push_back(f);
    if (fm) {
        TTF_Font* ttf = gpu2d::VectorFont::open(f.face, float(f.size), f.bold, f.italic);
        if (ttf) {
            fm->ascent = TTF_FontAscent(ttf);
            // SDL_ttf gives the descent as a negative distance below the baseline, while litehtml
            // expects a positive one.
            fm->descent = -TTF_FontDescent(ttf);
            fm->height = TTF_FontHeight(ttf);
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            // The top of the letter x above the baseline is the x-height; half the ascent stands
            // in when the glyph cannot be measured.
            fm->x_height = TTF_GlyphMetrics(ttf, 'x', &minx, &maxx, &miny, &maxy, &advance) == 0 ? maxy : fm->ascent / 2;
        } else {
            // Without a font, layout still gets plausible numbers: size 20 gives ascent 16,
            // descent 4, height 20 and x-height 10.
            fm->ascent = f.size * 4 / 5;
            fm->descent = f.size / 5;
            fm->height = f.size;
            fm->x_height = f.size / 2;
        }
        // Spaces need drawing when the text is decorated, or an underline would break between
        // words.
        fm->draw_spaces = f.italic || decoration != 0;
    }
    return reinterpret_cast<litehtml::uint_ptr>(&fonts_.back());
}

void WebPageContainer::delete_font(litehtml::uint_ptr hFont) {
    fonts_.remove_if([hFont](const Font& f) { return reinterpret_cast<litehtml::uint_ptr>(&f) == hFont; });
}

// Measures at the CSS size, not the device size, because layout works in CSS pixels. Missing text,
// a missing font or a failed measurement counts as width 0.
int WebPageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    const Font* f = reinterpret_cast<const Font*>(hFont);
    if (!f || !text || !*text) return 0;
    TTF_Font* ttf = gpu2d::VectorFont::open(f->face, float(f->size), f->bold, f->italic);
    int w = 0, h = 0;
    if (!ttf || TTF_SizeUTF8(ttf, text, &w, &h) != 0) return 0;
    return w;
}

// Returns the coverage of a text at px device pixels, rendering it only when it is not in the
// cache. The reference must be used before the next call, because that call may empty the cache.
const WebPageContainer::Mask& WebPageContainer::textMask(const Font& font, int px, const std::string& text) {
    auto key = std::make_tuple(font.face, px, font.bold, font.italic, text);
    auto it = texts_.find(key);
    if (it != texts_.end()) return it->second;
    if (texts_.size() >= kMaxCachedTexts) texts_.clear();
    // The entry is made before rendering, so a text that fails to render is remembered and not
    // tried again until the cache is emptied.
    Mask& mask = texts_[key];
    TTF_Font* ttf = gpu2d::VectorFont::open(font.face, float(px), font.bold, font.italic);
    if (!ttf) return mask;
    // The colour does not matter here, as only the alpha is kept; draw_text() supplies the real
    // colour when it draws the mask.
    SDL_Surface* s = TTF_RenderUTF8_Blended(ttf, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return mask;
    // Conversion to a known format puts alpha in the top byte of each pixel, whatever the renderer
    // delivered.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return mask;
    mask.width = argb->w;
    mask.height = argb->h;
    mask.alpha.resize(size_t(argb->w) * size_t(argb->h));
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // Steps by pitch rather than by width, since surface rows may carry padding at the end.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) mask.alpha[size_t(y) * size_t(argb->w) + size_t(x)] = uint8_t(row[x] >> 24);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return mask;
}

void WebPageContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                                 litehtml::web_color color, const litehtml::position& pos) {
    WebCanvas* canvas = canvasOf(hdc);
    const Font* f = reinterpret_cast<const Font*>(hFont);
    if (!canvas || !f || !text || !*text) return;
    const float d = canvas->density();
    // Rendering at the device size keeps text sharp where stretching a smaller mask would not:
    // size 16 at density 1.5 is rendered at 24.
    const int px = std::max(1, int(std::lround(float(f->size) * d)));
    const Mask& mask = textMask(*f, px, text);
    const uint32_t rgb = argbOf(color) & 0xFFFFFFu;
    // drawMask() takes device pixels, so the position is scaled here.
    const int x = int(std::lround(float(pos.x) * d)), y = int(std::lround(float(pos.y) * d));
    canvas->drawMask(mask.alpha, mask.width, mask.height, x, y, rgb, color.alpha);
    if (f->decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough)) {
        // The lines are drawn with fillRect(), which does its own scaling, so ascent, thickness
        // and width are all taken at the CSS size.
        TTF_Font* ttf = gpu2d::VectorFont::open(f->face, float(f->size), f->bold, f->italic);
        const int ascent = ttf ? TTF_FontAscent(ttf) : f->size * 4 / 5;
        // The line grows with the text, size 28 giving 2, and does not fall below one CSS pixel.
        const int thick = std::max(1, f->size / 14);
        const int width = text_width(text, hFont);
        if (f->decoration & litehtml::font_decoration_underline)
            canvas->fillRect(SDL_Rect{pos.x, pos.y + ascent + 1, width, thick}, argbOf(color));
        // Places the line two thirds of the ascent below the top of the text: with an ascent of 15
        // it lies 10 down.
        if (f->decoration & litehtml::font_decoration_linethrough)
            canvas->fillRect(SDL_Rect{pos.x, pos.y + ascent * 2 / 3, width, thick}, argbOf(color));
    }
}

// CSS counts 96 pixels and 72 points to the inch, so 12 points make 16 pixels.
int WebPageContainer::pt_to_px(int pt) const { return int(std::lround(pt * 96.0 / 72.0)); }

int WebPageContainer::get_default_font_size() const { return kDefaultFontSize; }

const litehtml::tchar_t* WebPageContainer::get_default_font_name() const { return "_sans"; }

void WebPageContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    WebCanvas* canvas = canvasOf(hdc);
    if (!canvas) return;
    if (!marker.image.empty()) {
        // A marker image that is not available draws nothing; the shape for the marker type does
        // not take its place.
        if (const codec::Picture* p = resources_.picture(resolve(marker.image, marker.baseurl ? marker.baseurl : "")))
            canvas->drawPicture(*p, rectOf(marker.pos));
        return;
    }
    const uint32_t c = argbOf(marker.color);
    switch (marker.marker_type) {
        case litehtml::list_style_type_none:
            break;
        case litehtml::list_style_type_square:
            canvas->fillRect(rectOf(marker.pos), c);
            break;
        // Types other than none and square all become a filled ellipse.
        default:
            canvas->fillEllipse(rectOf(marker.pos), c);
            break;
    }
}

// Only asks for the picture; layout learns its size through get_image_size() once it is there.
void WebPageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    const std::string url = resolve(src ? src : "", baseurl ? baseurl : "");
    resources_.request(url, WebResources::Kind::Picture);
}

void WebPageContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                      litehtml::size& sz) {
    const codec::Picture* p = resources_.picture(resolve(src ? src : "", baseurl ? baseurl : ""));
    // Until the picture is available the image measures 0 by 0, so the page needs another layout
    // to make room for it.
    sz.width = p ? p->width : 0;
    sz.height = p ? p->height : 0;
}

void WebPageContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    WebCanvas* canvas = canvasOf(hdc);
    if (!canvas) return;
    // Tiles may stick out on all sides, and this clip trims them. The early return comes before
    // the push, so every push here meets its pop at the end.
    canvas->pushClip(rectOf(bg.clip_box));
    if (bg.color.alpha > 0) canvas->fillRect(rectOf(bg.clip_box), argbOf(bg.color));
    const codec::Picture* p = bg.image.empty() ? nullptr : resources_.picture(resolve(bg.image, bg.baseurl));
    const int w = bg.image_size.width, h = bg.image_size.height;
    // Besides skipping a missing picture, this keeps w and h above 0, which the divisions and the
    // loop steps below depend on.
    if (p && w > 0 && h > 0) {
        const int x0 = bg.position_x, y0 = bg.position_y;
        const bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
        const bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
        const litehtml::position& clip = bg.clip_box;
        // Tiles start at the first copy left of (and above) the clip box.
        int startX = x0, startY = y0;
        // With x0 = 50, a clip starting at 0 and w = 20, this gives 50 - (2 + 1) * 20 = -10. For
        // x0 = -50 it gives -50 - (-2 + 1) * 20 = -30. The start is left of the clip in both
        // cases, so no gap opens at the edge.
        if (repeatX) startX = x0 - ((x0 - clip.x) / w + 1) * w;
        if (repeatY) startY = y0 - ((y0 - clip.y) / h + 1) * h;
        for (int y = startY; y < clip.bottom(); y += h) {
            for (int x = startX; x < clip.right(); x += w) {
                canvas->drawPicture(*p, SDL_Rect{x, y, w, h});
                // Without repetition along an axis, one pass draws the single copy at its own
                // position.
                if (!repeatX) break;
            }
            if (!repeatY) break;
        }
    }
    canvas->popClip();
}

// Each side is a solid bar inside the box, whatever its visible style, and corner radii are not
// used. Left and right run the full height and are drawn last, so their colours lie on top in the
// corners.
void WebPageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b,
                                    const litehtml::position& p, bool) {
    WebCanvas* canvas = canvasOf(hdc);
    if (!canvas) return;
    auto shown = [](const litehtml::border& side) {
        return side.width > 0 && side.style != litehtml::border_style_none && side.style != litehtml::border_style_hidden;
    };
    if (shown(b.top)) canvas->fillRect(SDL_Rect{p.x, p.y, p.width, b.top.width}, argbOf(b.top.color));
    if (shown(b.bottom))
        canvas->fillRect(SDL_Rect{p.x, p.bottom() - b.bottom.width, p.width, b.bottom.width}, argbOf(b.bottom.color));
    if (shown(b.left)) canvas->fillRect(SDL_Rect{p.x, p.y, b.left.width, p.height}, argbOf(b.left.color));
    if (shown(b.right))
        canvas->fillRect(SDL_Rect{p.right() - b.right.width, p.y, b.right.width, p.height}, argbOf(b.right.color));
}

void WebPageContainer::set_caption(const litehtml::tchar_t* caption) { caption_ = caption ? caption : ""; }

void WebPageContainer::set_base_url(const litehtml::tchar_t* base_url) {
    const std::string base = base_url ? base_url : "";
    // Resolves against the page address rather than the current base, so a second call replaces
    // the first instead of building on it.
    baseUrl_ = base.empty() ? pageUrl_ : resolve(base, pageUrl_);
}

void WebPageContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

// Links are followed by the web view itself, which finds the anchor under
// a click; litehtml's own click path is not used.
void WebPageContainer::on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) {}

void WebPageContainer::set_cursor(const litehtml::tchar_t* cursor) { cursor_ = cursor ? cursor : ""; }

void WebPageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    if (tt == litehtml::text_transform_uppercase) {
        // The cast matters: toupper() is undefined for negative values, which bytes of UTF-8 text
        // can be where char is signed.
        for (auto& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    } else if (tt == litehtml::text_transform_lowercase) {
        for (auto& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    } else if (tt == litehtml::text_transform_capitalize && !text.empty()) {
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    }
}

// Delivers a style sheet at once when it is loaded. Otherwise the page is parsed with an empty
// sheet, the real one is requested, and missingStyles_ records that the result is provisional.
void WebPageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
    const std::string address = resolve(url, baseurl);
    // References inside the sheet are relative to the sheet and not to the page, so its own
    // address becomes the base.
    baseurl = address;
    if (const std::string* style = resources_.style(address)) {
        text = *style;
        return;
    }
    text.clear();
    // Asking again here would mark the page as incomplete on every parse, although the sheet will
    // not come.
    if (resources_.settled(address)) return;  // failed: the page goes on without it
    resources_.request(address, WebResources::Kind::Style);
    missingStyles_ = true;
}

// This callback carries no drawing handle, so it relies on canvas_. Without a canvas both this and
// del_clip() do nothing, which keeps pushes and pops in balance.
void WebPageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
    if (canvas_) canvas_->pushClip(rectOf(pos));
}

void WebPageContainer::del_clip() {
    if (canvas_) canvas_->popClip();
}

void WebPageContainer::get_client_rect(litehtml::position& client) const {
    client = litehtml::position(0, 0, viewportW_, viewportH_);
}

std::shared_ptr<litehtml::element> WebPageContainer::create_element(const litehtml::tchar_t*,
                                                                    const litehtml::string_map&,
                                                                    const std::shared_ptr<litehtml::document>&) {
    // A null result tells litehtml to build its own element for the tag.
    return nullptr;
}

// Answers CSS media queries as a colour screen whose device size equals the viewport, so width and
// device-width rules match alike. The resolution of 96 agrees with pt_to_px().
void WebPageContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = viewportW_;
    media.height = viewportH_;
    media.device_width = viewportW_;
    media.device_height = viewportH_;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void WebPageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "en";
    culture.clear();
}

// The default styles that apply beneath a page's own; without them tags such as div or h1 would
// have no block layout, and script text would show. Lengths in em follow the element's own font
// size: h1 at 2em of 16 is 32 pixels, so its margins of 0.67em come to about 21. The text is a
// literal and stays valid for the whole run.
const char* WebPageContainer::masterStyleSheet() {
    return R"css(
html { display: block; }
head, style, script, title, meta, link, base, template, noscript { display: none; }
body { display: block; margin: 8px; }
div, p, section, article, header, footer, nav, main, aside, figure, figcaption, address, blockquote,
form, fieldset, hr, center, dl, dt, dd, pre { display: block; }
p, blockquote, dl, figure, pre { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; }
ul, ol, menu { display: block; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
a:link, a[href] { color: #0000EE; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
hr { border-style: inset; border-width: 1px; margin-top: 0.5em; margin-bottom: 0.5em; }
pre, code, kbd, samp, tt { font-family: monospace; white-space: pre; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
)css";
}

}  // namespace platform::web
