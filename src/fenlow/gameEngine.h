#pragma once

namespace fenlow {

namespace screen {
class Screen;
}

// Holds the screen now shown and the target of the running fade.
class gameEngine {
    // Only getInstance can supply the token.
    struct Token {
        explicit Token() = default;
    };

public:
    explicit gameEngine(Token) {}
    gameEngine(const gameEngine&) = delete;
    gameEngine& operator=(const gameEngine&) = delete;

    // The one holder, created at the first call.
    static gameEngine& getInstance();

    // Not owned: the title global owns every screen for the whole run.
    screen::Screen* _currentScreen = nullptr;
    screen::Screen* _nextScreen = nullptr;
};

}  // namespace fenlow
