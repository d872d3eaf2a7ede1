#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.h"

namespace qxgameapi::events {

// An event of the module protocol, raised on the module's QXGameAPI instance.
class QXGameEvent : public ::platform::runtime::Event {
public:
    static constexpr const char* CONTAINER_READY = "qxwContainerReady";
    static constexpr const char* GAME_PAUSING = "qxwGamePausing";
    static constexpr const char* GAME_RESUMED = "qxwGameResumed";
    static constexpr const char* GAME_QUITTING = "qxwGameQuitting";
    static constexpr const char* MORE_GAMES_SHOWING = "qxwMoreGamesShowing";
    static constexpr const char* MORE_GAMES_DISMISSED = "qxwMoreGamesDismissed";
    static constexpr const char* SETTING_PLATFORM = "qxwSetPlatform";
    static constexpr const char* USER_PRESSED_BACK_BUTTON = "qxUserPressedBackButton";
    static constexpr const char* PROFILE_CHANGED = "qxProfileChanged";
    // Declared for the host's messages of the same names; the library raises neither.
    static constexpr const char* SCORE_SUBMIT_SUCCESS = "qxScoreSubmitSuccess";
    static constexpr const char* SCORE_SUBMIT_FAILED = "qxScoreSubmitFailed";

    explicit QXGameEvent(std::string type, bool bubbles = false, bool cancelable = false);

    // Keeps type, bubbles and cancelable; `platform` is not copied.
    std::unique_ptr<QXGameEvent> clone() const;
    std::string toString() const;

    // Never filled by the library: listeners read QXGameAPI::platform.
    std::string platform;
};

}  // namespace qxgameapi::events
