#pragma once

#include <memory>

#include "platform/runtime/Dynamic.h"
#include "platform/runtime/Sprite.h"

namespace platform::runtime {

// The document of a module that other modules or the host call by name (the
// titles, the launcher, the picker): a sprite whose members are registered
// the way DynamicObject's are. Its functions live and die with the sprite.
class DynamicSprite : public Sprite, public DynamicObject {
public:
    DynamicSprite();
    ~DynamicSprite() override;

    // This sprite seen as a Dynamic, sharing the sprite's owner; null when
    // nothing owns it through a shared_ptr yet.
    std::shared_ptr<Dynamic> asDynamic();
    // The Dynamic of a display object that is a DynamicSprite, else null.
    static std::shared_ptr<Dynamic> of(const std::shared_ptr<DisplayObject>& object);

    const char* typeName() const override { return "Sprite"; }
};

}  // namespace platform::runtime
