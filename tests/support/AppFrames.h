#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/runtime/Application.h"

// Frames of a headless application for tests that wait on web replies.
namespace app_frames {

// Runs frames until `done` holds; a real-time guard fails a hang (false)
// instead of blocking.
inline bool runUntil(platform::runtime::Application& app, const std::function<bool()>& done) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (std::chrono::steady_clock::now() > guard) return false;
        app.runFrame();
        std::this_thread::yield();
    }
    return true;
}

// One touch down and up at a window point, a frame after each.
inline void tap(platform::runtime::Application& app, float x, float y) {
    using platform::runtime::PointerInput;
    app.injectPointer(PointerInput{0, PointerInput::Phase::Down, x, y});
    app.runFrame();
    app.injectPointer(PointerInput{0, PointerInput::Phase::Up, x, y});
    app.runFrame();
}

}  // namespace app_frames
