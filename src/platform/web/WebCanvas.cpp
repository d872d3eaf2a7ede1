/*
 * Draws rectangles, ellipses, pictures and text masks into an ARGB pixel buffer in software.
 * reset() must come first, since it sizes the buffer and lays down the bottom clip that covers all
 * of it. Shapes and pictures pass through toDevice(), which scales CSS pixels by the density and
 * cuts to the top clip; masks arrive in device pixels and are cut directly. As each clip lies
 * within the one below it, the pixel loops stay inside the buffer without further bounds checks.
 */
#include "platform/web/WebCanvas.h"

#include <algorithm>
#include <cmath>

namespace platform::web {

void WebCanvas::reset(int width, int height, float density) {
    density_ = density > 0 ? density : 1;
    // Rounds up so that a partly covered last pixel has room: 101 CSS pixels at density 1.5 make
    // 152.
    picture_.width = std::max(0, int(std::ceil(float(width) * density_)));
    picture_.height = std::max(0, int(std::ceil(float(height) * density_)));
    picture_.pixels.assign(size_t(picture_.width) * size_t(picture_.height), 0u);
    clips_.assign(1, SDL_Rect{0, 0, picture_.width, picture_.height});
}

// The new clip is cut to the current one, so nesting can only narrow the area. A rectangle wholly
// outside pushes an empty clip, and nothing is drawn until it is popped.
void WebCanvas::pushClip(const SDL_Rect& cssRect) { clips_.push_back(toDevice(cssRect)); }

void WebCanvas::popClip() {
    // The bottom clip stays, so a surplus pop cannot remove the buffer's own bounds.
    if (clips_.size() > 1) clips_.pop_back();
}

SDL_Rect WebCanvas::toDevice(const SDL_Rect& r) const {
    const int x0 = int(std::floor(float(r.x) * density_)), y0 = int(std::floor(float(r.y) * density_));
    // Scales the far edge rather than the width, so neighbours share an edge without gap or
    // overlap. At density 1.5, x = 1 with width 1 covers device pixels 1 and 2, and the next
    // rectangle starts at 3.
    const int x1 = int(std::floor(float(r.x + r.w) * density_)), y1 = int(std::floor(float(r.y + r.h) * density_));
    const SDL_Rect want{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_Rect out{0, 0, 0, 0};
    if (!clips_.empty() && SDL_IntersectRect(&want, &clips_.back(), &out) == SDL_FALSE) return SDL_Rect{0, 0, 0, 0};
    return out;
}

// Source-over for straight alpha; the top byte of rgb is ignored. With a = 128, 200 over an opaque
// 100 gives (25600 + 12700) / 255 = 150. Dividing by the resulting alpha keeps a colour at full
// strength over a transparent pixel.
void WebCanvas::blend(uint32_t& dst, uint32_t rgb, uint32_t a) const {
    if (a == 0) return;
    if (a == 255) {
        dst = 0xFF000000u | (rgb & 0xFFFFFFu);
        return;
    }
    const uint32_t da = dst >> 24;
    const uint32_t outA = a + da * (255 - a) / 255;
    if (outA == 0) return;
    auto channel = [&](int shift) {
        const uint32_t s = (rgb >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return (s * a + d * da * (255 - a) / 255) / outA;
    };
    dst = (outA << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

void WebCanvas::fillRect(const SDL_Rect& cssRect, uint32_t argb) {
    const SDL_Rect d = toDevice(cssRect);
    const uint32_t a = argb >> 24;
    if (d.w <= 0 || d.h <= 0 || a == 0) return;
    for (int y = d.y; y < d.y + d.h; ++y) {
        uint32_t* row = picture_.pixels.data() + size_t(y) * size_t(picture_.width);
        if (a == 255) {
            // An opaque colour replaces what is there, so blending can be skipped.
            std::fill(row + d.x, row + d.x + d.w, argb);
        } else {
            for (int x = d.x; x < d.x + d.w; ++x) blend(row[x], argb, a);
        }
    }
}

void WebCanvas::fillEllipse(const SDL_Rect& cssRect, uint32_t argb) {
    const SDL_Rect d = toDevice(cssRect);
    if (d.w <= 0 || d.h <= 0) return;
    // Centre and radii come from the uncut rectangle, so a clip cuts the ellipse instead of
    // squeezing it.
    const float cx = float(cssRect.x + cssRect.w / 2.0) * density_, cy = float(cssRect.y + cssRect.h / 2.0) * density_;
    const float rx = float(cssRect.w) * density_ / 2, ry = float(cssRect.h) * density_ / 2;
    for (int y = d.y; y < d.y + d.h; ++y) {
        for (int x = d.x; x < d.x + d.w; ++x) {
            const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            // Tests the pixel's centre; a pixel is either painted or left alone, with no softened
            // edge.
            if (dx * dx + dy * dy <= 1) blend(picture_.pixels[size_t(y) * size_t(picture_.width) + size_t(x)], argb, argb >> 24);
        }
    }
}

void WebCanvas::drawPicture(const codec::Picture& pic, const SDL_Rect& cssRect) {
    if (pic.empty() || cssRect.w <= 0 || cssRect.h <= 0) return;
    const SDL_Rect d = toDevice(cssRect);
    if (d.w <= 0 || d.h <= 0) return;
    // The whole destination in device pixels, of which `d` is the visible part.
    const double fx = double(cssRect.x) * density_, fy = double(cssRect.y) * density_;
    const double fw = double(cssRect.w) * density_, fh = double(cssRect.h) * density_;
    // The source column for each x is the same in every row, so it is worked out once. Two source
    // pixels over four device pixels from 0: x = 1 gives 1.5 * 2 / 4 = 0.75, column 0, and x = 2
    // gives 1.25, column 1.
    std::vector<int> columns(size_t(d.w));
    for (int x = 0; x < d.w; ++x)
        columns[size_t(x)] = std::clamp(int((double(d.x + x) + 0.5 - fx) * pic.width / fw), 0, pic.width - 1);
    for (int y = d.y; y < d.y + d.h; ++y) {
        // The visible edge was rounded down, so a centre can lie slightly before the exact edge;
        // the clamp keeps the index within the picture.
        const int sy = std::clamp(int((double(y) + 0.5 - fy) * pic.height / fh), 0, pic.height - 1);
        const uint32_t* src = pic.pixels.data() + size_t(sy) * size_t(pic.width);
        uint32_t* row = picture_.pixels.data() + size_t(y) * size_t(picture_.width);
        for (int x = 0; x < d.w; ++x) {
            const uint32_t s = src[columns[size_t(x)]];
            blend(row[d.x + x], s, s >> 24);
        }
    }
}

// The mask must hold mw * mh bytes, row by row. Position and size are not scaled here.
void WebCanvas::drawMask(const std::vector<uint8_t>& mask, int mw, int mh, int x0, int y0, uint32_t rgb,
                         uint8_t alpha) {
    if (clips_.empty() || mw <= 0 || mh <= 0) return;
    const SDL_Rect want{x0, y0, mw, mh};
    SDL_Rect d;
    if (SDL_IntersectRect(&want, &clips_.back(), &d) == SDL_FALSE) return;
    for (int y = d.y; y < d.y + d.h; ++y) {
        const uint8_t* m = mask.data() + size_t(y - y0) * size_t(mw);
        uint32_t* row = picture_.pixels.data() + size_t(y) * size_t(picture_.width);
        for (int x = d.x; x < d.x + d.w; ++x) {
            // Coverage and colour alpha multiply: 128 with 128 gives 64.
            const uint32_t a = uint32_t(m[x - x0]) * alpha / 255;
            blend(row[x], rgb, a);
        }
    }
}

}  // namespace platform::web
