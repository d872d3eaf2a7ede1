/*
 * Measures and draws one string inside a box and edits it from the keyboard. Setters that affect
 * the layout end in changed, which marks the picture stale and refits the box at once; the drawing
 * itself waits for render, which keeps the picture until such a change or a new scale. Typing and
 * erasing go through setText, then send the change event.
 */
#include "platform/runtime/TextField.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/gpu2d/VectorFont.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Font.h"
#include "platform/runtime/Trace.h"

namespace platform::runtime {

namespace {

gpu2d::VectorFont::Style styleOf(const TextFormat& f, const std::string& face) {
    return gpu2d::VectorFont::Style{face, f.size, f.bold, f.italic, f.leading};
}

gpu2d::HAlign hAlignOf(TextFormat::Align a) {
    return a == TextFormat::Align::Center  ? gpu2d::HAlign::center
           : a == TextFormat::Align::Right ? gpu2d::HAlign::right
                                           : gpu2d::HAlign::left;
}

}  // namespace

TextField::TextField() = default;
TextField::~TextField() = default;

void TextField::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    changed();
}

void TextField::setDefaultTextFormat(const TextFormat& format) {
    format_ = format;
    changed();
}

void TextField::setEmbedFonts(bool v) {
    embedFonts_ = v;
    changed();
}

void TextField::setWordWrap(bool v) {
    wordWrap_ = v;
    changed();
}

void TextField::setAutoSize(AutoSize a) {
    autoSize_ = a;
    changed();
}

void TextField::setBoxSize(float width, float height) {
    // An infinite size could not be converted to a whole number of pixels in render.
    if (!std::isfinite(width) || !std::isfinite(height)) return;
    boxW_ = std::max(0.f, width);
    boxH_ = std::max(0.f, height);
    changed();
}

std::string TextField::face() const {
    if (!embedFonts_ || Font::isEmbedded(format_.font)) return format_.font;
    // Shared by all fields, so each missing font is traced once in the whole run.
    static std::set<std::string> reported;
    if (reported.insert(format_.font).second)
        Trace::write("TextField: the font \"" + format_.font + "\" is not embedded; the default face is used");
    return "_sans";
}

float TextField::textWidth() const {
    int w = 0, h = 0;
    // 0 turns wrapping off, so a very narrow box wraps at 1 instead. A box of 100 wraps at 96,
    // leaving the inset on both sides.
    const int wrapAt = wordWrap_ ? int(std::max(1.f, boxW_ - 2 * kInset)) : 0;
    gpu2d::VectorFont::measure(text_, styleOf(format_, face()), 1.f, wrapAt, w, h);
    return float(w);
}

float TextField::textHeight() const {
    int w = 0, h = 0;
    const int wrapAt = wordWrap_ ? int(std::max(1.f, boxW_ - 2 * kInset)) : 0;
    gpu2d::VectorFont::measure(text_, styleOf(format_, face()), 1.f, wrapAt, w, h);
    return float(h);
}

void TextField::fitBox() {
    if (autoSize_ == AutoSize::None) return;
    const float h = textHeight() + 2 * kInset;
    // Wrapped text keeps its width, which decides the line breaks, and only the height follows.
    if (wordWrap_) {
        boxH_ = h;
        return;
    }
    const float w = textWidth() + 2 * kInset;
    // Needs the old width, so it runs before boxW_ changes. A box of 100 at x 10 shrinking to 60
    // moves to 30 for Center and to 50 for Right.
    if (autoSize_ == AutoSize::Center) setX(x() + (boxW_ - w) / 2);
    else if (autoSize_ == AutoSize::Right) setX(x() + boxW_ - w);
    boxW_ = w;
    boxH_ = h;
}

void TextField::changed() {
    dirty_ = true;
    fitBox();
}

bool TextField::shownText(std::string& out) const {
    out = text_;
    return true;
}

void TextField::render(render::Renderer& renderer, const Matrix& m, float alpha) {
    if (alpha <= 0 || boxW_ <= 0 || boxH_ <= 0) return;
    if (background_) {
        const float x0 = m.mapX(0, 0), y0 = m.mapY(0, 0), x1 = m.mapX(boxW_, boxH_), y1 = m.mapY(boxW_, boxH_);
        const auto a = uint8_t(std::lround(std::clamp(alpha, 0.f, 1.f) * 255));
        renderer.fillRect(SDL_FRect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)},
                          render::Color::fromRgb(backgroundColor_, a));
    }
    if (text_.empty()) return;
    // Drawn at the window's resolution so the text stays sharp when scaled.
    const float scale = std::clamp(std::sqrt(std::fabs(m.a * m.d - m.b * m.c)), 0.05f, 8.f);
    // The scale is the geometric mean of both axes, so 2 across and 8 down give 4; its lower limit
    // keeps 1 / scale finite. Moving or fading the field reuses the picture.
    if (dirty_ || scale != drawnScale_) {
        const int pw = int(std::ceil(boxW_ * scale)), ph = int(std::ceil(boxH_ * scale));
        if (wordWrap_) {
            picture_.pixels = gpu2d::VectorFont::render(text_, styleOf(format_, face()), format_.color, pw, ph,
                                                        scale, hAlignOf(format_.align), gpu2d::VAlign::top, false);
        } else {
            // No wrapping: lines break only at "\n"; a text wider than the box shows its left part.
            int tw = 0, th = 0;
            gpu2d::VectorFont::measure(text_, styleOf(format_, face()), scale, 0, tw, th);
            const int inset = int(std::lround(2 * kInset * scale));
            // At scale 2 a box of 100 is 200 pixels wide and the insets take 8, so text from 192
            // pixels up counts as wider.
            const bool wider = tw + inset + 1 > pw;
            picture_.pixels = gpu2d::VectorFont::render(text_, styleOf(format_, face()), format_.color, pw, ph, scale,
                                                        wider ? gpu2d::HAlign::left : hAlignOf(format_.align),
                                                        gpu2d::VAlign::top, false, false);
        }
        picture_.width = pw;
        picture_.height = ph;
        drawnScale_ = scale;
        dirty_ = false;
        // The picture is changed in place, so the texture must be told that its copy is stale.
        texture_.invalidate();
    }
    const Matrix shrink{1 / scale, 0, 0, 1 / scale, 0, 0};
    texture_.draw(renderer, picture_, m * shrink, alpha);
}

bool TextField::hitsContent(float localX, float localY) const {
    return localX >= 0 && localY >= 0 && localX < boxW_ && localY < boxH_;
}

bool TextField::contentBounds(SDL_FRect& out) const {
    out = SDL_FRect{0, 0, boxW_, boxH_};
    return true;
}

void TextField::typeText(const std::string& utf8) {
    std::string printable;
    // Bytes of multi-byte UTF-8 characters are all 0x80 or above and pass; control characters such
    // as line breaks and tabs are dropped.
    for (unsigned char c : utf8) {
        if (c >= 0x20 && c != 0x7F) printable += char(c);
    }
    if (printable.empty()) return;
    setText(text_ + printable);
    dispatchEvent(events::kChange);
}

void TextField::eraseLastCharacter() {
    if (text_.empty()) return;
    // For "aé", bytes 61 C3 A9, end goes from 2 to 1 and the text left is "a".
    size_t end = text_.size() - 1;
    // Back over UTF-8 continuation bytes to the start of the last character.
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    setText(text_.substr(0, end));
    dispatchEvent(events::kChange);
}

}  // namespace platform::runtime
