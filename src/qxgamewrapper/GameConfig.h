#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qxgamewrapper {

// The configuration variables: a free table from name to text, filled from
// the setting "var" at delayed start-up and written by the host at any time.
class GameConfig {
public:
    static constexpr const char* kShowAdOnMainMenu = "showAdOnMainMenu";
    static constexpr const char* kShowQuitButtons = "showQuitButtons";
    static constexpr const char* kShowMoreGamesButtons = "showMoreGamesButtons";
    static constexpr const char* kShowLeaderboardButtons = "showLeaderboardButtons";
    static constexpr const char* kTestingMessage = "testingMessage";
    static constexpr const char* kNotifyChannel = "notifyChannel";
    static constexpr const char* kChannelName = "channelName";

    // None for a name never set.
    static std::optional<std::string> get(const std::string& name);
    static void set(const std::string& name, const std::string& value);

    // Items separated by "|" (or by ";" when no "|" splits the value), each
    // a name and a value separated by ","; later pieces of an item are
    // dropped; an item without a value leaves its variable unset. Each item
    // writes a debug line through `debug`.
    static void loadVariables(const std::string& varSetting,
                              const std::function<void(const std::string&)>& debug);

    // Replaces the first "{name}" by the variable's value ("null" when
    // unset) and scans the whole new text again, until no "{" has a "}"
    // after it: a value may open a placeholder that the text after it
    // closes. A "}" before the first "{" is plain text. Always ends: after
    // a thousand passes, or once the text passes a megabyte, the rest
    // stays as it stands.
    static std::string replaceText(const std::string& text);

    // Forgets every variable (tests).
    static void reset();
};

}  // namespace qxgamewrapper
