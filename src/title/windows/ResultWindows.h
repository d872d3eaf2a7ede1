#pragma once

#include <cstdint>
#include <string>

namespace title {

class TWindowDisplay;

// The windows that end a level or stand before and after the mini-game,
// and the arcade run's advance in its level summary.
class ResultWindows {
public:
    explicit ResultWindows(TWindowDisplay& windows) : w_(windows) {}

    bool show(uint32_t id);
    // The leaderboard buttons, which act in whichever window shows them.
    bool actAnywhere(uint32_t buttonId);
    bool act(uint32_t buttonId);

    // The goal text of the mini-game's start window.
    std::string goalText() const;

private:
    void showSmallResult(const std::string& titleKey);
    void showEnd(const std::string& headlineKey);
    void showSummary();
    void showSummaryWithAds();
    void showFailed();
    void showCompleteAll();
    void advanceArcade();
    void showLeaderboards();
    void levelCompleteSound();
    void unlockAfterRun();
    void mainMenu();
    void tryAgain();
    void skipMiniGame();
    bool onMatch3Screen() const;
    // The key of the arcade summaries' Next Level label.
    const char* arcadeNextKey() const;
    std::string scoreLine() const;

    TWindowDisplay& w_;
};

}  // namespace title
