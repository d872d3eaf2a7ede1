#pragma once

#include <cstdint>
#include <vector>

namespace platform::runtime {

// A drop shadow behind a display object: the object's coverage, blurred,
// strengthened and tinted, drawn offset beneath it. Always outside the
// object; the object itself stays visible.
struct DropShadowFilter {
    float distance = 0;  // offset, in the object's units
    float angle = 45;    // degrees, 0 to the right, 90 down
    uint32_t color = 0;  // 0xRRGGBB
    float alpha = 1;
    float blurX = 5, blurY = 5;  // box widths, in the object's units
    float strength = 2;
    int quality = 3;  // blur passes

    // The offset in pixels at `pixelScale` pixels per unit, rounded.
    int offsetX(float pixelScale) const;
    int offsetY(float pixelScale) const;
    // The pixels a blur can spread beyond the object, at that scale.
    int spread(float pixelScale) const;
    // The shadow of `argb` (w x h, ARGB, only alpha read) as ARGB pixels of
    // the same size, not yet offset.
    std::vector<uint32_t> shadowOf(const std::vector<uint32_t>& argb, int w, int h, float pixelScale) const;
};

}  // namespace platform::runtime
