#pragma once

#include <cstdint>
#include <memory>

namespace fenlow::screen {
class Screen;
}
namespace pugi {
class xml_document;
}

namespace title {

// The level screen as the window steps reach it: its pause and save, the
// memorise count-down, the help last shown and the arcade's progress. It
// keeps the window layer from depending on the screens above it.
class LevelNavigator {
public:
    virtual ~LevelNavigator() = default;

    // The screen to fade to.
    virtual fenlow::screen::Screen* screen() = 0;
    // The arcade's level list, once the window layer has loaded it.
    virtual void setLevelList(std::shared_ptr<pugi::xml_document> list) = 0;
    // The step from a finished level to the next.
    virtual void onLevelComplete() = 0;
    virtual void pauseGame() = 0;
    virtual void resumeGame() = 0;
    virtual void saveOnExit() = 0;
    virtual void showMuteIcon(bool muted) = 0;
    // The items to memorise, shown over the scene or taken off it.
    virtual void showMemoryList(bool show) = 0;
    virtual void beginMemorize(double seconds) = 0;
    virtual void endMemorize() = 0;
    virtual void setLastHelpShown(int32_t windowId) = 0;
    // Adds the time bonus of the level just ended to the running total.
    virtual void setBonusScore() = 0;
    virtual int32_t bonusEarned() const = 0;
    virtual void endBonusLevel() = 0;
    virtual int32_t arcadeLevel() const = 0;
    virtual void setArcadeLevel(int32_t level) = 0;
};

}  // namespace title
