#pragma once

#include <cstdint>
#include <string>

namespace title {

class TWindowDisplay;

// The windows over a running level: pause, the extras bonus-level notice,
// the memorize count-down and the help windows.
class LevelWindows {
public:
    explicit LevelWindows(TWindowDisplay& windows) : w_(windows) {}

    bool show(uint32_t id);
    bool act(uint32_t buttonId);

    // The pause window's body; draws the fun fact, tip and trivia.
    std::string pauseText();
    // The pause text from the title's fixed tables.
    std::string ownPauseText();
    // A fun fact other than the last one drawn, remembered as the last.
    std::string drawOwnFunFact();
    // A fun fact (or, where the title has them, a trivia line) for the
    // arcade level summary.
    std::string summaryText();
    // The help windows put the small frame's centre button at the foot of
    // the large frame; every other window has it back in its own place.
    void placeSmallUniButton(bool atLargeFrameFoot);

private:
    void showPause();
    void showHelp(uint32_t id);
    std::string tipLine();
    std::string funFact(int32_t index) const;
    int32_t drawTrivia();
    void hidePause();
    void mainMenu();
    void flipSound();
    void flipRelax();

    TWindowDisplay& w_;
};

}  // namespace title
