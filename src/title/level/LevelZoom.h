#pragma once

namespace platform::gpu2d {
class Touch;
class TouchEvent;
}  // namespace platform::gpu2d

namespace title {

class GameScreen;

// Zoom and pan of the level's scene: a pinch scales the zoom container
// between the screen's limits about the fingers, a single touch pans it, and
// neither opens a gap at the background's edges. Tells a drag from a tap.
class LevelZoom {
public:
    explicit LevelZoom(GameScreen& screen) : s_(screen) {}

    void zoomEvent(platform::gpu2d::TouchEvent& event);

private:
    void pinch(const platform::gpu2d::Touch& a, const platform::gpu2d::Touch& b);
    void pan(const platform::gpu2d::Touch& touch);
    bool scalingBack() const;

    GameScreen& s_;
};

}  // namespace title
