#pragma once

#include <memory>
#include <string>

#include "launcher/GameAnalytics.h"

namespace launcher {

// The launcher's analytics reports. Only the four selector events are sent;
// every other name is dropped.
class NetUtils {
public:
    static inline const std::string EVENT_PLAY_ORRICK = "Play:Orrick";
    static inline const std::string EVENT_PLAY_CALDRIN = "Play:Caldrin";
    static inline const std::string EVENT_PLAY_SELVANE = "Play:Selvane";
    static inline const std::string EVENT_TAP_MOREGAMES = "TapBtn:Moregames";
    static inline const std::string EVENT_SESSION_BEGIN = "Session:Begin";
    static inline const std::string EVENT_SESSION_END = "Session:End";
    static inline const std::string EVENT_WIN_LEVEL_ARCADE = "Arcade:Win_Level";
    static inline const std::string EVENT_WIN_GAME_ARCADE = "Arcade:Win_Game";
    static inline const std::string EVENT_WIN_LEVEL_EXTRAS = "Extras:Win_Level";
    static inline const std::string EVENT_WIN_GAME_EXTRAS = "Extras:Win_Game";
    static inline const std::string EVENT_HINT_ARCADE = "Arcade:Press_Hint";
    static inline const std::string EVENT_HINT_EXTRAS = "Extras:Press_Hint";
    static inline const std::string EVENT_SUBMIT_SCORE_ARCADE = "Leaderboard:Submit_Score_Arcade";
    static inline const std::string EVENT_SUBMIT_SCORE_EXTRAS = "Leaderboard:Submit_Score_Extras";
    static inline const std::string EVENT_SHOW_SCORE_ARCADE = "Leaderboard:Show_Score_Arcade";
    static inline const std::string EVENT_SHOW_SCORE_EXTRAS = "Leaderboard:Show_Score_Extras";
    static inline const std::string EVENT_SHOW_3RDPARTY_AD = "Ad:Show3rdPartyAd";
    static inline const std::string EVENT_ACHIEVE_GRAND_CUP = "Achievement:Grand_Cup";

    // The two analytics keys and the build come from the launcher's settings.
    struct Keys {
        std::string secretKey;
        std::string gameKey;
        std::string build = "v1.0";
    };
    // Reads <analyticsSecretKey>, <analyticsGameKey> and <build> of the
    // launcher's settings file; a missing element keeps its default.
    static Keys readKeys(const std::string& settingsXml);
    static void setKeys(Keys keys);

    // Starts the client with the keys, debug output on, editor mode off,
    // and sends "sign_in" 1.
    static void InitAnalytics();
    static void TrackEvent(const std::string& name, double value = 0);

    // The client events go to (the desktop's keeps nothing).
    static void setClient(std::shared_ptr<GameAnalytics> client);
    static GameAnalytics& client();
    // Back to the state of a freshly loaded module.
    static void reset();
};

}  // namespace launcher
