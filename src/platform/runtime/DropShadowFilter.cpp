/*
 * Turns an object's alpha channel into a tinted shadow image and measures how far that image moves
 * and grows. shadowOf copies the alpha into floats, blurs them in place with repeated horizontal
 * and vertical box passes, then strengthens, clamps and colours the result. The offsets and the
 * spread depend on the same pixel scale, so a caller must pass one scale to all of them for the
 * pieces to line up.
 */
#include "platform/runtime/DropShadowFilter.h"

#include <algorithm>
#include <cmath>

namespace platform::runtime {

namespace {

constexpr float kPi = 3.14159265358979f;

// One box-blur pass of radius r along rows (step 1) or columns (step w).
void boxPass(std::vector<float>& a, int count, int length, int stride, int step, int r) {
    if (r <= 0) return;
    std::vector<float> line(static_cast<size_t>(length));
    const float width = float(2 * r + 1);
    for (int i = 0; i < count; ++i) {
        const size_t base = size_t(i) * size_t(stride);
        // The sliding sum needs the old values after their places in a have been overwritten,
        // hence the copy.
        for (int k = 0; k < length; ++k) line[size_t(k)] = a[base + size_t(k) * size_t(step)];
        float sum = 0;
        // Pixels outside the line count as 0 while the divisor stays 2r + 1, so coverage fades at
        // the borders: with r = 1, a line of 255, 255, 255 becomes 170, 255, 170.
        for (int k = -r; k <= r; ++k) sum += (k >= 0 && k < length) ? line[size_t(k)] : 0.f;
        for (int k = 0; k < length; ++k) {
            a[base + size_t(k) * size_t(step)] = sum / width;
            const int out = k - r, in = k + r + 1;
            if (out >= 0) sum -= line[size_t(out)];
            if (in < length) sum += line[size_t(in)];
        }
    }
}

}  // namespace

int DropShadowFilter::offsetX(float pixelScale) const {
    return int(std::lround(std::cos(angle * kPi / 180.f) * distance * pixelScale));
}

int DropShadowFilter::offsetY(float pixelScale) const {
    return int(std::lround(std::sin(angle * kPi / 180.f) * distance * pixelScale));
}

int DropShadowFilter::spread(float pixelScale) const {
    const int passes = std::clamp(quality, 1, 15);
    // Each pass widens the shadow by one radius: blur 5 at scale 1 with 3 passes gives 3 * 3 + 1 =
    // 10.
    return int(std::ceil(std::max(std::max(blurX, blurY), 0.f) * pixelScale / 2.f)) * passes + 1;
}

std::vector<uint32_t> DropShadowFilter::shadowOf(const std::vector<uint32_t>& argb, int w, int h,
                                                 float pixelScale) const {
    std::vector<uint32_t> out;
    if (w <= 0 || h <= 0 || argb.size() < size_t(w) * size_t(h)) return out;
    std::vector<float> a(size_t(w) * size_t(h));
    for (size_t i = 0; i < a.size(); ++i) a[i] = float(argb[i] >> 24);
    const int passes = std::clamp(quality, 1, 15);
    const int rx = int(std::lround(std::max(blurX, 0.f) * pixelScale / 2.f));
    const int ry = int(std::lround(std::max(blurY, 0.f) * pixelScale / 2.f));
    for (int p = 0; p < passes; ++p) {
        boxPass(a, h, w, w, 1, rx);
        boxPass(a, w, h, 1, w, ry);
    }
    const float gain = std::max(strength, 0.f), opacity = std::clamp(alpha, 0.f, 1.f);
    out.resize(a.size());
    const uint32_t rgb = color & 0xFFFFFFu;
    for (size_t i = 0; i < a.size(); ++i) {
        // The clamp comes before the opacity, so strength cannot undo alpha: coverage 200 at
        // strength 2 and alpha 0.5 gives 128, not 200.
        const auto value = uint32_t(std::lround(std::clamp(a[i] * gain, 0.f, 255.f) * opacity));
        out[i] = value ? (value << 24) | rgb : 0u;
    }
    return out;
}

}  // namespace platform::runtime
