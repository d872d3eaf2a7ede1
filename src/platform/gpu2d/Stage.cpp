/*
 * Limits touches to the canvas, edges included, and answers with the stage itself when no child is
 * hit.
 */
#include "platform/gpu2d/Stage.h"

namespace platform::gpu2d {

DisplayObject* Stage::hitTest(const Point& local) {
    if (!visible() || !touchable()) return nullptr;
    if (local.x < 0 || local.y < 0 || local.x > stageWidth_ || local.y > stageHeight_) return nullptr;
    DisplayObject* hit = Sprite::hitTest(local);
    return hit ? hit : this;
}

}  // namespace platform::gpu2d
