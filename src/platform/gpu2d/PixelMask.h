#pragma once

#include <memory>

#include "platform/gpu2d/Sprite.h"

namespace platform::gpu2d {

// A container whose children show only where its mask object draws
// (weighted by the mask's alpha). The mask is not a child: it lies in the
// container's own coordinates and is not drawn itself. Touches outside the
// mask's bounds pass through.
class PixelMask : public Sprite {
public:
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> mask) { mask_ = std::move(mask); }

    DisplayObject* hitTest(const Point& local) override;
    Rectangle boundsUnder(const Matrix& m) const override;
    void dispose() override;
    const char* typeName() const override { return "PixelMask"; }

protected:
    void draw(Painter& painter, const Matrix& m, float alpha) override;

private:
    std::shared_ptr<DisplayObject> mask_;
};

}  // namespace platform::gpu2d
