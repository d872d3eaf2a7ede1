#include "title/modes/HOObjects.h"

#include "platform/gpu2d/HitMap.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/Texture.h"
#include "title/modes/BezierPath.h"
#include "title/modes/PixelPerfectObject.h"

namespace title {

HOObjects::HOObjects(std::shared_ptr<platform::gpu2d::Texture> texture, const std::string& name, uint32_t type,
                     int32_t idx, double x, double y, std::shared_ptr<platform::gpu2d::HitMap> hitMap)
    : itemName(name), itemIdx(idx), itemType(type) {
    display = std::make_shared<platform::gpu2d::Sprite>();
    image = std::make_shared<PixelPerfectObject>(std::move(texture), std::move(hitMap), 255);
    display->addChild(image);
    const float w = image->width(), h = image->height();
    display->setPivotX(w / 2);
    display->setPivotY(h / 2);
    display->setX(float(x) + w / 2);
    display->setY(float(y) + h / 2);
    // The touch handler reads the scene index back from the name.
    display->setName(std::to_string(idx));
    path = std::make_shared<BezierPath>();

    // A findable item catches touches on its whole rectangle; the final hit
    // rule comes with the level's pick.
    if (itemType == AS_HO_ITEM) image->setHitMap(nullptr);
    if (itemType == AS_UNTOUCH_BG) image->setTouchable(false);
}

HOObjects::~HOObjects() = default;

void HOObjects::Kill() {
    if (image) image->removeFromParent(true);
    if (path) {
        path->kill();
        path->removeFromParent(true);
    }
}

void HOObjects::setTexture(std::shared_ptr<platform::gpu2d::Texture> texture) {
    if (image) image->setTexture(std::move(texture));
}

}  // namespace title
