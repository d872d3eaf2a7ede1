/*
 * Passes the texture, hit map and threshold on to TouchImage and adds no behaviour of its own.
 */
#include "title/modes/PixelPerfectObject.h"

namespace title {

PixelPerfectObject::PixelPerfectObject(std::shared_ptr<platform::gpu2d::Texture> texture,
                                       std::shared_ptr<platform::gpu2d::HitMap> hitMap, uint8_t threshold)
    : platform::gpu2d::TouchImage(std::move(texture), std::move(hitMap), threshold) {}

}  // namespace title
