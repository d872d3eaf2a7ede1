#pragma once

#include <cstdint>

namespace fenlow::screen {

// The base of every title screen. Start and PreStart make the screen the
// current one; every other hook does nothing unless a screen overrides it.
class Screen {
public:
    Screen() = default;
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // True once the screen has finished its set-up after Start; cleared by
    // its Kill. The cross-fade runs in only while the current screen is ready.
    bool ready = false;

    virtual void OnTouchHit(int32_t x, int32_t y, int32_t id);
    virtual void OnTouchClick(int32_t x, int32_t y, int32_t id);
    virtual void OnTouchFling(int32_t x, int32_t y, double velocityX, double velocityY, double distance, int32_t id);
    virtual void OnTouchReleased(int32_t x, int32_t y, int32_t id);
    virtual void OnTouchDragged(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t id);
    virtual void OnTouchLongPress(int32_t x, int32_t y, int32_t id);
    virtual void OnAnyKeyHit();
    virtual void OnKeyHit(int32_t keyCode);
    virtual void OnAnyKeyDown();
    virtual void OnKeyDown(int32_t keyCode);
    virtual void OnAnyKeyReleased();
    virtual void OnKeyReleased(int32_t keyCode);
    virtual void OnMouseHit(int32_t x, int32_t y, int32_t button);
    virtual void OnMouseDown(int32_t x, int32_t y, int32_t button);
    virtual void OnMouseReleased(int32_t x, int32_t y, int32_t button);
    virtual void Kill();
    virtual void Start();
    virtual void PreStart();
    virtual void PostFadeOut();
    virtual void PostFadeIn();
    virtual void Update();
    virtual void Suspend();
    virtual void Resume();
};

}  // namespace fenlow::screen
