/*
 * Hands the given texture on to the image base class.
 */
#include "fenlow/cSprite.h"

namespace fenlow {

cSprite::cSprite(std::shared_ptr<platform::gpu2d::Texture> texture) : Image(std::move(texture)) {}

}  // namespace fenlow
