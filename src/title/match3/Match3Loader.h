#pragma once

namespace title {

class Match3MiniGame;

// The match-3 screen's files and level set-up on the screen's fields: the
// atlases and background loaded (one step at a time where the title keeps
// its own store), then the board, the HUD and the new or resumed level built,
// or the file at fault put on show.
class Match3Loader {
public:
    explicit Match3Loader(Match3MiniGame& screen) : s_(screen) {}

    void enqueueFile();
    void loadOwnChain();
    // The level set-up, run once per visit when the screen's files are in.
    void initialize();

private:
    bool contextDisposed() const;
    void onFilesLoaded();

    Match3MiniGame& s_;
};

}  // namespace title
