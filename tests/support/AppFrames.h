#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/runtime/Application.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/URLLoader.h"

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

// The same, but frames (which move a headless application's clock on by a
// frame each) run only while no web request is in flight: waiting for a
// reply does not make the application's timers fall due.
inline bool runUntilKeepingTime(platform::runtime::Application& app, const std::function<bool()>& done) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (std::chrono::steady_clock::now() > guard) return false;
        app.mainLoop().runPending();
        if (!done() && platform::runtime::URLLoader::activeCount() == 0) app.runFrame();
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
