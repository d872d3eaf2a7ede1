#include "platform/runtime/DynamicSprite.h"

namespace platform::runtime {

// Out of line, so the class's type information lives in the platform library
// alone and a cast to it works the same in every module.
DynamicSprite::DynamicSprite() = default;
DynamicSprite::~DynamicSprite() = default;

std::shared_ptr<Dynamic> DynamicSprite::asDynamic() {
    auto self = weak_from_this().lock();
    if (!self) return nullptr;
    return std::shared_ptr<Dynamic>(std::move(self), static_cast<Dynamic*>(this));
}

std::shared_ptr<Dynamic> DynamicSprite::of(const std::shared_ptr<DisplayObject>& object) {
    auto* sprite = dynamic_cast<DynamicSprite*>(object.get());
    if (!sprite) return nullptr;
    return std::shared_ptr<Dynamic>(object, static_cast<Dynamic*>(sprite));
}

}  // namespace platform::runtime
