#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gpu2d {

class Texture;

// The alpha of a picture sampled at a scale (0.5: half resolution), for
// pixel-exact touches. Each sample holds the highest alpha of the pixels it
// covers, so thin opaque parts still catch a touch.
class HitMap {
public:
    HitMap(int width, int height, const uint32_t* argb, float samplingScale);
    // From the decoded pixels of a texture's root picture (the whole atlas).
    static std::shared_ptr<HitMap> fromTexture(const Texture& texture, float samplingScale);

    // Alpha 0..255 at a pixel of the source picture; 0 outside it.
    uint8_t alphaAt(float sourceX, float sourceY) const;
    int sourceWidth() const { return srcW_; }
    int sourceHeight() const { return srcH_; }
    float samplingScale() const { return scale_; }
    void dispose();

private:
    int srcW_ = 0, srcH_ = 0, w_ = 0, h_ = 0;
    float scale_ = 1.f;
    std::vector<uint8_t> alpha_;
};

}  // namespace platform::gpu2d
