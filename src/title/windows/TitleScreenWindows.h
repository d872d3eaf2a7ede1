#pragma once

#include <cstdint>
#include <string>

namespace title {

class TWindowDisplay;

// The title screen's windows: the exit question, the arcade windows, the
// extra modes' start and continue windows, the list-mode and difficulty
// choices, the unlock notices and the how-to-play pages.
class TitleScreenWindows {
public:
    explicit TitleScreenWindows(TWindowDisplay& windows) : w_(windows) {}

    // Draws the window; false for an id that is not one of these.
    bool show(uint32_t id);
    // Acts on a button of the window shown last; false when not one of these.
    bool act(uint32_t buttonId);
    // A choice slot with its value, in the list-mode and difficulty windows.
    void chooseSlot(int32_t value);

    // The notice steps shared with the used-name warning: retire the first
    // pending notice, save, and open the next one.
    void retireNextNotice();
    // The first pending notice in the fixed order, or 0.
    static uint32_t pendingNotice();

    // "Play N Exciting Levels ..." (with two blanks for the saved window).
    std::string arcadeBody(bool savedWindow) const;
    // The text of how-to-play page p (0 to 8).
    std::string helpPageText(int32_t page) const;

private:
    void showSmall(const std::string& titleKey, const std::string& body);
    void showModeChoice(bool withSilhouette);
    void showDifficulty(bool flash);
    void showHowToPlay();
    void hideSmallForNext();
    void startArcade();
    void startExtra();
    void continueGame(bool arcade);

    TWindowDisplay& w_;
};

}  // namespace title
