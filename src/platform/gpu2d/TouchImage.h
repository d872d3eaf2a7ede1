#pragma once

#include <cstdint>
#include <memory>

#include "platform/gpu2d/HitMap.h"
#include "platform/gpu2d/Image.h"

namespace platform::gpu2d {

// The pixel-exact touch image. With a hit map it takes a touch only where
// the map's alpha at the touched point of its texture is at least the
// threshold (elsewhere the touch passes to what lies beneath). Without one,
// its whole rectangle takes touches, widened on each side by the margins.
class TouchImage : public Image {
public:
    explicit TouchImage(std::shared_ptr<Texture> texture, std::shared_ptr<HitMap> hitMap = nullptr,
                        uint8_t threshold = 255)
        : Image(std::move(texture)), hitMap_(std::move(hitMap)), threshold_(threshold) {}

    const std::shared_ptr<HitMap>& hitMap() const { return hitMap_; }
    void setHitMap(std::shared_ptr<HitMap> map) { hitMap_ = std::move(map); }
    uint8_t threshold() const { return threshold_; }
    void setThreshold(uint8_t t) { threshold_ = t; }
    float touchMarginX() const { return marginX_; }
    void setTouchMarginX(float m) { marginX_ = m; }
    float touchMarginY() const { return marginY_; }
    void setTouchMarginY(float m) { marginY_ = m; }

    DisplayObject* hitTest(const Point& local) override;
    const char* typeName() const override { return "TouchImage"; }
    void dispose() override;

private:
    std::shared_ptr<HitMap> hitMap_;
    uint8_t threshold_;
    float marginX_ = 0, marginY_ = 0;
};

}  // namespace platform::gpu2d
