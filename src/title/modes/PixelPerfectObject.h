#pragma once

#include <cstdint>
#include <memory>

#include "platform/gpu2d/TouchImage.h"

namespace title {

// The touch image of a scene item or find-list entry: with the level's
// shared hit map it takes a touch only on the opaque points of its own
// picture, so a touch on a transparent part reaches what lies beneath.
class PixelPerfectObject : public platform::gpu2d::TouchImage {
public:
    explicit PixelPerfectObject(std::shared_ptr<platform::gpu2d::Texture> texture,
                                std::shared_ptr<platform::gpu2d::HitMap> hitMap = nullptr,
                                uint8_t threshold = 255);
};

}  // namespace title
