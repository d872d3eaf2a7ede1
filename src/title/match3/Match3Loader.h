#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::gpu2d {
class DisplayObject;
}

namespace title {

class Match3MiniGame;
struct TitleProfile;

// The match-3 screen's files and level set-up on the screen's fields: the
// atlases and background loaded (one step at a time where the title keeps
// its own store), then the board, the HUD and the new or resumed level built,
// or the file at fault put on show.
class Match3Loader {
public:
    explicit Match3Loader(Match3MiniGame& screen) : s_(screen) {}

    void enqueueFile();
    void loadOwnChain();
    // The same files from the module itself, and the set-up at once.
    void takeEmbedded();
    // The level set-up, run once per visit when the screen's files are in.
    void initialize();

private:
    bool contextDisposed() const;
    // Caldrin's own chain: a packed atlas image read with the title's reader
    // and its frame list, registered under `name`; then `next`.
    void loadPackedAtlas(const std::string& name, std::function<void()> next);
    void chainFailed(const std::string& message);
    void onFilesLoaded();
    // The background, the tiles dealt playable, the patch over the board's
    // top and the tiles' score texts, on the game layer.
    void buildBoard(const TitleProfile& profile);
    // The new or resumed level with its start window, ready for touches.
    void beginLevel();
    void add(const std::shared_ptr<platform::gpu2d::DisplayObject>& part) const;

    Match3MiniGame& s_;
};

}  // namespace title
