/*
 * Passes drawing, hit tests and bounds straight to the shape's own Graphics, so they all follow
 * the same vector content.
 */
#include "platform/runtime/Shape.h"

namespace platform::runtime {

void Shape::render(render::Renderer& renderer, const Matrix& toWindow, float alpha) {
    graphics_.draw(renderer, toWindow, alpha);
}

bool Shape::hitsContent(float localX, float localY) const { return graphics_.hitTest(localX, localY); }

bool Shape::contentBounds(SDL_FRect& out) const { return graphics_.bounds(out); }

}  // namespace platform::runtime
