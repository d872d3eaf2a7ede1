/*
 * Reduces a picture's alpha channel to a grid of bytes and answers lookups in source pixel
 * coordinates. The constructor and alphaAt() use the same scale-and-clamp mapping, so a
 * whole-pixel lookup reads the very sample its pixel was merged into.
 */
#include "platform/gpu2d/HitMap.h"

#include <algorithm>
#include <cmath>

#include "platform/gpu2d/Texture.h"

namespace platform::gpu2d {

HitMap::HitMap(int width, int height, const uint32_t* argb, float samplingScale) {
    // The negated test also catches NaN; scales above 1 fall to 1.
    if (!(samplingScale > 0.f) || !std::isfinite(samplingScale)) samplingScale = 1.f;
    samplingScale = std::min(samplingScale, 1.f);
    if (width <= 0 || height <= 0 || !argb) return;
    srcW_ = width;
    srcH_ = height;
    scale_ = samplingScale;
    // At scale 0.5 a width of 5 gives 3 samples: pixels 0-1, 2-3 and 4.
    w_ = std::max(1, int(std::ceil(width * samplingScale)));
    h_ = std::max(1, int(std::ceil(height * samplingScale)));
    alpha_.assign(size_t(w_) * size_t(h_), 0);
    for (int y = 0; y < height; ++y) {
        int my = std::min(h_ - 1, int(y * samplingScale));
        const uint32_t* row = argb + size_t(y) * size_t(width);
        uint8_t* out = &alpha_[size_t(my) * size_t(w_)];
        for (int x = 0; x < width; ++x) {
            int mx = std::min(w_ - 1, int(x * samplingScale));
            out[mx] = std::max(out[mx], uint8_t(row[x] >> 24));
        }
    }
}

std::shared_ptr<HitMap> HitMap::fromTexture(const Texture& texture, float samplingScale) {
    const Texture& root = texture.root();
    const auto& px = root.pixels();
    // Without a full set of decoded pixels the map stays empty and alphaAt() returns 0 everywhere.
    if (px.size() < size_t(root.rootWidth()) * size_t(root.rootHeight())) {
        return std::make_shared<HitMap>(0, 0, nullptr, samplingScale);
    }
    return std::make_shared<HitMap>(root.rootWidth(), root.rootHeight(), px.data(), samplingScale);
}

uint8_t HitMap::alphaAt(float sourceX, float sourceY) const {
    // The negated comparisons reject NaN, which would otherwise reach the integer casts.
    if (alpha_.empty() || !(sourceX >= 0) || !(sourceY >= 0) || sourceX >= srcW_ || sourceY >= srcH_) return 0;
    int mx = std::min(w_ - 1, int(sourceX * scale_));
    int my = std::min(h_ - 1, int(sourceY * scale_));
    return alpha_[size_t(my) * size_t(w_) + size_t(mx)];
}

void HitMap::dispose() {
    alpha_.clear();
    alpha_.shrink_to_fit();
    srcW_ = srcH_ = w_ = h_ = 0;
}

}  // namespace platform::gpu2d
