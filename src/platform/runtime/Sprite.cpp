/*
 * Hands drawing, hit tests and bounds to the sprite's own Graphics; children play no part in these
 * three methods.
 */
#include "platform/runtime/Sprite.h"

namespace platform::runtime {

void Sprite::render(render::Renderer& renderer, const Matrix& toWindow, float alpha) {
    graphics_.draw(renderer, toWindow, alpha);
}

bool Sprite::hitsContent(float localX, float localY) const { return graphics_.hitTest(localX, localY); }

bool Sprite::contentBounds(SDL_FRect& out) const { return graphics_.bounds(out); }

}  // namespace platform::runtime
