/*
 * Creates the holder on first use and returns that same object afterwards.
 */
#include "fenlow/gameEngine.h"

namespace fenlow {

gameEngine& gameEngine::getInstance() {
    static gameEngine instance{Token{}};
    return instance;
}

}  // namespace fenlow
