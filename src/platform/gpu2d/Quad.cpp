/*
 * Draws the quad's unscaled box as one solid rectangle through the painter.
 */
#include "platform/gpu2d/Quad.h"

#include "platform/gpu2d/Painter.h"

namespace platform::gpu2d {

void Quad::draw(Painter& painter, const Matrix& m, float alpha) {
    painter.drawRect(localBounds(), m, color_, alpha, blendMode());
}

}  // namespace platform::gpu2d
