/*
 * Confines a container's touches, bounds and drawing to a mask object, and acts as a plain Sprite
 * when none is set. The mask's matrix is applied before the container's own, as for a child.
 * Drawing then picks a cheap clip rectangle or a masked offscreen pass.
 */
#include "platform/gpu2d/PixelMask.h"

#include "platform/gpu2d/Painter.h"
#include "platform/gpu2d/Quad.h"

namespace platform::gpu2d {

DisplayObject* PixelMask::hitTest(const Point& local) {
    if (mask_) {
        Point pm = mask_->transformationMatrix().inverted().map(local);
        // Tested in the mask's own space, so a rotated mask is not widened to its outer box.
        if (!mask_->boundsUnder(Matrix{}).contains(pm.x, pm.y)) return nullptr;
    }
    return Sprite::hitTest(local);
}

Rectangle PixelMask::boundsUnder(const Matrix& m) const {
    Rectangle content = Sprite::boundsUnder(m);
    if (!mask_) return content;
    return content.intersection(mask_->boundsUnder(m * mask_->transformationMatrix()));
}

void PixelMask::draw(Painter& painter, const Matrix& m, float alpha) {
    if (!mask_) {
        Sprite::draw(painter, m, alpha);
        return;
    }
    Matrix maskM = m * mask_->transformationMatrix();
    // A plain rectangle mask that stays axis-aligned is a clip rectangle.
    auto* quad = dynamic_cast<Quad*>(mask_.get());
    // A clip is all or nothing, so a translucent or filtered mask takes the slower path.
    if (quad && (painter.baseMatrix() * maskM).axisAligned() && mask_->alpha() >= 1.f && !mask_->filter()) {
        // Mirroring can swap the corners: a width of 10 at x scale -1 maps to 0 and -10, giving x
        // -10 and width 10.
        Point a = maskM.map(0, 0), b = maskM.map(quad->quadWidth(), quad->quadHeight());
        painter.pushClip({std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
        Sprite::draw(painter, m, alpha);
        painter.popClip();
        return;
    }
    Rectangle area = Sprite::boundsUnder(m).intersection(mask_->boundsUnder(maskM));
    if (area.isEmpty()) return;
    // The container's alpha goes to the content only; the mask gets 1 so it does not count twice.
    painter.drawMasked(
        area, [&](Painter& sub) { Sprite::draw(sub, m, alpha); },
        [&](Painter& sub) { mask_->render(sub, m, 1.f); });
}

void PixelMask::dispose() {
    if (mask_) mask_->dispose();
    mask_.reset();
    Sprite::dispose();
}

}  // namespace platform::gpu2d
