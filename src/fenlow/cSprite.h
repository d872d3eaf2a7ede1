#pragma once

#include <cstdint>
#include <memory>

#include "platform/gpu2d/Image.h"

namespace fenlow {

// The common image of menus, tiles and items; its flags carry no behaviour
// of their own.
class cSprite : public platform::gpu2d::Image {
public:
    explicit cSprite(std::shared_ptr<platform::gpu2d::Texture> texture);

    bool aktif = false;
    bool selected = false;
    int32_t idx = 0;
};

}  // namespace fenlow
