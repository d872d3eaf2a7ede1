#pragma once

#include <cstdint>
#include <memory>

#include "title/modes/HOClass.h"

namespace title {

// The survival mode: the items to find come from a pool kept per scene, so
// that on one scene an item comes back only after every findable item of
// that scene has been listed once.
class HOClassSurvival : public HOClass {
public:
    void initHOItems(int32_t selectedDuzo, int32_t itemCount,
                     std::shared_ptr<platform::gpu2d::TextureAtlas> atlas) override;
    // Refills the pool of the level's scene when it is empty.
    void setUnusedIfEmpty();

private:
    // The pool of the level's scene; a pool list too short for the scene
    // is lengthened with empty pools first.
    IntList& scenePool();
};

}  // namespace title
