#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace title {

class GameScreen;
class HOClass;

// The level's loading on the screen's fields: the level chosen from the
// game state, the save and the level list, its files queued, and the level
// built when they are in, or the reason it could not be on show.
class LevelLoader {
public:
    explicit LevelLoader(GameScreen& screen) : s_(screen) {}

    // Sets the level up and queues its files; the screen has been started.
    void start();
    void enqueueFile();
    void initialize();
    std::vector<std::pair<std::string, std::string>> levelFiles() const;
    std::string loadingText() const;
    void repairSavedArcadeLevel();
    void failLoad(const std::string& message);
    // A load still running builds nothing once it is abandoned.
    void abandon();

private:
    std::shared_ptr<HOClass> makePlayMode() const;

    GameScreen& s_;
    // Counts loads, so that a load overtaken by Kill or a later Start is ignored.
    uint64_t loadNumber_ = 0;
};

}  // namespace title
