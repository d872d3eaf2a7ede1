/*
 * Draws filled shapes and composites pictures in a plain array of ARGB pixels. Rectangles,
 * ellipses and outlines are all turned into polygons and end in one scanline filler, which works
 * out how much of each pixel is covered and hands that to the pixel blender. Picture-on-picture
 * compositing uses the same blender, with opacity in place of coverage. Copying and the gradient
 * overwrite pixels directly.
 */
#include "Picture.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {
// Sample rows per pixel row; each adds at most a quarter to a pixel's coverage.
constexpr int kSubRows = 4;

struct Edge {
    float x0, y0, x1, y1;
};
}  // namespace

uint32_t argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

uint32_t withAlpha(uint32_t color, uint8_t a) { return (color & 0x00FFFFFFu) | (uint32_t(a) << 24); }

// Interpolates the four channels, alpha included. Halfway from 0xFF000000 to 0xFFFFFFFF each
// colour channel is 127.5, rounded to 128, which gives 0xFF808080. t must stay within 0..1, as a
// result outside 0..255 would wrap in the mask.
uint32_t mix(uint32_t a, uint32_t b, float t) {
    auto ch = [&](int shift) {
        float va = float((a >> shift) & 0xFF), vb = float((b >> shift) & 0xFF);
        return uint32_t(std::lround(va + (vb - va) * t)) & 0xFF;
    };
    return (ch(24) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

// Takes any finite hue, so callers can add offsets freely: -30 becomes 330. For hue 120 with full
// saturation and value, c is 1, x and m are 0, and the result is pure green.
uint32_t hsv(float h, float s, float v, uint8_t alpha) {
    h = std::fmod(h, 360.f);
    if (h < 0) h += 360.f;
    float c = v * s, x = c * (1.f - std::fabs(std::fmod(h / 60.f, 2.f) - 1.f)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 60) { r = c; g = x; }
    else if (h < 120) { r = x; g = c; }
    else if (h < 180) { g = c; b = x; }
    else if (h < 240) { g = x; b = c; }
    else if (h < 300) { r = x; b = c; }
    else { r = c; b = x; }
    auto q = [](float f) { return uint8_t(std::clamp(std::lround(f * 255.f), 0L, 255L)); };
    return argb(alpha, q(r + m), q(g + m), q(b + m));
}

// Negative sizes become 0, which leaves no pixels. The array is sized from width_ and height_, so
// they must stay declared before pixels_.
Picture::Picture(int width, int height, uint32_t fill)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

// Source-over for straight alpha: colours are weighted by their alpha and divided by the resulting
// alpha oa. Drawing 0x80FFFFFF over opaque black gives sa of about 0.502 and oa of 1, hence
// 0xFF808080. The index is not checked, so callers clip first.
void Picture::blendPixel(size_t index, uint32_t color, float coverage) {
    float sa = float(color >> 24) / 255.f * coverage;
    if (sa <= 0.f) return;
    uint32_t d = pixels_[index];
    float da = float(d >> 24) / 255.f;
    float oa = sa + da * (1.f - sa);
    if (oa <= 0.f) return;
    auto ch = [&](int shift) {
        float sc = float((color >> shift) & 0xFF), dc = float((d >> shift) & 0xFF);
        return uint32_t(std::clamp(std::lround((sc * sa + dc * da * (1.f - sa)) / oa), 0L, 255L));
    };
    uint32_t a = uint32_t(std::clamp(std::lround(oa * 255.f), 0L, 255L));
    pixels_[index] = (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

// Scanline fill: every sample row collects its crossings with all edges, sorts them and fills
// between pairs. Coverage is summed over the sample rows before blending, so each pixel is blended
// once per call and a translucent colour stays even.
void Picture::fillContours(const std::vector<std::vector<Point>>& contours, uint32_t color) {
    std::vector<Edge> edges;
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (const auto& c : contours) {
        for (size_t k = 0; k < c.size(); ++k) {
            const Point& a = c[k];
            const Point& b = c[(k + 1) % c.size()];
            minY = std::min(minY, a.y); maxY = std::max(maxY, a.y);
            minX = std::min(minX, a.x); maxX = std::max(maxX, a.x);
            // Horizontal edges would divide by zero in the crossing formula, and the sides next to
            // them already bound the area.
            if (a.y != b.y) edges.push_back({a.x, a.y, b.x, b.y});
        }
    }
    if (edges.empty()) return;
    int y0 = std::max(0, int(std::floor(minY)));
    int y1 = std::min(height_ - 1, int(std::ceil(maxY)));
    int x0 = std::max(0, int(std::floor(minX)));
    int x1 = std::min(width_ - 1, int(std::ceil(maxX)));
    // True when the shape lies wholly outside the picture.
    if (x0 > x1 || y0 > y1) return;
    std::vector<float> coverage(size_t(x1 - x0 + 2), 0.f);
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.f);
        bool any = false;
        for (int sub = 0; sub < kSubRows; ++sub) {
            float sy = float(y) + (float(sub) + 0.5f) / kSubRows;
            xs.clear();
            for (const Edge& e : edges) {
                float ya = std::min(e.y0, e.y1), yb = std::max(e.y0, e.y1);
                // The half-open range counts a vertex shared by an upper and a lower edge once,
                // which keeps the crossings in pairs.
                if (sy < ya || sy >= yb) continue;
                xs.push_back(e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                // Clamping trims the span to the box, so the coverage indices below stay in range.
                float a = std::clamp(xs[k], float(x0), float(x1 + 1));
                float b = std::clamp(xs[k + 1], float(x0), float(x1 + 1));
                if (b <= a) continue;
                any = true;
                int ia = int(std::floor(a)), ib = int(std::floor(b));
                const float w = 1.f / kSubRows;
                if (ia == ib) {
                    coverage[size_t(ia - x0)] += (b - a) * w;
                    continue;
                }
                // Partial first pixel, full middle ones, partial last one: a span from 2.25 to 5.5
                // gives pixel 2 0.75, pixels 3 and 4 1 and pixel 5 0.5, each times a quarter.
                coverage[size_t(ia - x0)] += (float(ia + 1) - a) * w;
                for (int x = ia + 1; x < ib; ++x) coverage[size_t(x - x0)] += w;
                // A span clamped at the right edge ends at x1 + 1, which is no pixel of the box.
                if (ib <= x1) coverage[size_t(ib - x0)] += (b - float(ib)) * w;
            }
        }
        if (!any) continue;
        for (int x = x0; x <= x1; ++x) {
            float c = std::min(1.f, coverage[size_t(x - x0)]);
            if (c > 0.f) blendPixel(size_t(y) * width_ + x, color, c);
        }
    }
}

void Picture::fillPolygon(const std::vector<Point>& points, uint32_t color) { fillContours({points}, color); }

void Picture::fillRect(float x, float y, float w, float h, uint32_t color) {
    fillPolygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, color);
}

void Picture::fillEllipse(float cx, float cy, float rx, float ry, uint32_t color) {
    // More segments for larger ellipses: radii of 10 and 10 give 30, and tiny ones still get 16.
    const int n = std::clamp(int((rx + ry) * 1.5f), 16, 96);
    std::vector<Point> pts;
    pts.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
        float t = float(k) / float(n) * 6.2831853f;
        pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    fillPolygon(pts, color);
}

void Picture::strokePolygon(const std::vector<Point>& points, float w, uint32_t color) {
    // Each side as its own quad, so corners stay filled without joins.
    for (size_t k = 0; k < points.size(); ++k) {
        Point a = points[k], b = points[(k + 1) % points.size()];
        float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        // Repeated points have no direction and would divide by zero.
        if (len <= 0.f) continue;
        float nx = -dy / len * w / 2.f, ny = dx / len * w / 2.f;
        // Pushes both ends out by half the band width, so neighbouring quads overlap and cover the
        // corner.
        float ex = dx / len * w / 2.f, ey = dy / len * w / 2.f;
        fillPolygon({{a.x + nx - ex, a.y + ny - ey}, {b.x + nx + ex, b.y + ny + ey},
                     {b.x - nx + ex, b.y - ny + ey}, {a.x - nx - ex, a.y - ny - ey}},
                    color);
    }
}

void Picture::verticalGradient(uint32_t top, uint32_t bottom) {
    for (int y = 0; y < height_; ++y) {
        // A picture one row high takes the top colour, which avoids dividing by zero.
        uint32_t c = withAlpha(mix(top, bottom, height_ > 1 ? float(y) / float(height_ - 1) : 0.f), 255);
        std::fill_n(pixels_.begin() + ptrdiff_t(y) * width_, width_, c);
    }
}

// Parts of src outside this picture are skipped, so x and y may be negative.
void Picture::blend(const Picture& src, int x, int y, float opacity) {
    for (int sy = 0; sy < src.height_; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= height_) continue;
        for (int sx = 0; sx < src.width_; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= width_) continue;
            blendPixel(size_t(dy) * width_ + dx, src.at(sx, sy), opacity);
        }
    }
}

void Picture::copyFrom(const Picture& src, int x, int y) {
    for (int sy = 0; sy < src.height_; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= height_) continue;
        for (int sx = 0; sx < src.width_; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= width_) continue;
            set(dx, dy, src.at(sx, sy));
        }
    }
}

Picture Picture::silhouette() const {
    Picture out(width_, height_);
    for (size_t k = 0; k < pixels_.size(); ++k) out.pixels_[k] = pixels_[k] & 0xFF000000u;
    return out;
}

}  // namespace contentgen
