/*
 * Decides whether a point hits the image, by its widened rectangle or, with a hit map, by the
 * map's alpha.
 */
#include "platform/gpu2d/TouchImage.h"

#include <cmath>

namespace platform::gpu2d {

DisplayObject* TouchImage::hitTest(const Point& local) {
    if (!visible() || !touchable()) return nullptr;
    Rectangle r = localBounds();
    if (!hitMap_) {
        Rectangle wide{r.x - marginX_, r.y - marginY_, r.width + 2 * marginX_, r.height + 2 * marginY_};
        return wide.contains(local.x, local.y) ? this : nullptr;
    }
    if (!r.contains(local.x, local.y) || !texture()) return nullptr;
    // Local point -> frame box -> pixel of the texture's root picture.
    const Texture& t = *texture();
    Point p = toTexture(local);
    if (t.frame()) {
        // With frame x -5, local x 5 lands on the region's column 0.
        p.x += t.frame()->x;
        p.y += t.frame()->y;
    }
    float px = p.x * t.scale(), py = p.y * t.scale();
    const auto& reg = t.pixelRegion();
    if (px < 0 || py < 0 || px >= reg.w || py >= reg.h) return nullptr;
    // The map is addressed in root pixels, hence the added region offset.
    return hitMap_->alphaAt(reg.x + px, reg.y + py) >= threshold_ ? this : nullptr;
}

void TouchImage::dispose() {
    hitMap_.reset();
    Image::dispose();
}

}  // namespace platform::gpu2d
