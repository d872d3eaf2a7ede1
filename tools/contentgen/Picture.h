#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace contentgen {

struct Point {
    float x = 0.f;
    float y = 0.f;
};

// A picture with straight (not premultiplied) alpha, pixels 0xAARRGGBB row by
// row from the top. Drawing composites source-over with anti-aliased edges.
class Picture {
public:
    Picture() = default;
    Picture(int width, int height, uint32_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    std::vector<uint32_t>& pixels() { return pixels_; }
    uint32_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void set(int x, int y, uint32_t argb) { pixels_[static_cast<size_t>(y) * width_ + x] = argb; }

    // Even-odd filled polygon in pixel coordinates.
    void fillPolygon(const std::vector<Point>& points, uint32_t argb);
    // Several closed contours filled together (holes by the even-odd rule).
    void fillContours(const std::vector<std::vector<Point>>& contours, uint32_t argb);
    void fillRect(float x, float y, float w, float h, uint32_t argb);
    void fillEllipse(float cx, float cy, float rx, float ry, uint32_t argb);
    // A band of the given width along the polygon's outline.
    void strokePolygon(const std::vector<Point>& points, float width, uint32_t argb);
    // Vertical gradient over the whole picture, opaque.
    void verticalGradient(uint32_t top, uint32_t bottom);

    // Composites `src` with its top-left corner at (x, y); `opacity` 0..1.
    void blend(const Picture& src, int x, int y, float opacity = 1.f);
    // Copies `src` in unchanged (no compositing).
    void copyFrom(const Picture& src, int x, int y);
    // Black with each pixel's alpha kept.
    Picture silhouette() const;

private:
    void blendPixel(size_t index, uint32_t argb, float coverage);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

// Colour helpers.
uint32_t argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b);
uint32_t withAlpha(uint32_t color, uint8_t a);
uint32_t mix(uint32_t a, uint32_t b, float t);
uint32_t hsv(float hueDegrees, float saturation, float value, uint8_t alpha = 255);

}  // namespace contentgen
