#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Dynamic.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Value.h"

namespace platform::runtime {
class Stage;
}

namespace qxgameapi {

class CoinsAPI;
class ConfigAPI;
class GamedataAPI;
class InsightsAPI;
class ListenerContainer;

// A module's only road to the host. Every module links its own copy, so
// these statics are the module's own. The host reaches them by name through
// classObject(); the module calls the static operations directly.
//
// Note: the static field `platform` hides the namespace of the same name
// inside this class, so platform types are spelt from the global scope here.
class QXGameAPI : public ::platform::runtime::EventDispatcher {
public:
    using Value = ::platform::runtime::Value;
    using ValueArray = ::platform::runtime::ValueArray;
    using Dynamic = ::platform::runtime::Dynamic;
    using EventListener = ::platform::runtime::EventListener;
    using Stage = ::platform::runtime::Stage;

    // The name the host looks the class up by.
    static constexpr const char* kQualifiedName = "com.tallowick.qxgameapi.QXGameAPI";

    static constexpr const char* VERSION = "0.2";

    static constexpr const char* STAT_TYPE_MIN = "min";
    static constexpr const char* STAT_TYPE_MAX = "max";
    static constexpr const char* STAT_TYPE_REPLACE = "replace";

    static constexpr const char* GAMESTATE_MAIN_MENU = "main_menu";
    static constexpr const char* GAMESTATE_LEVEL_SELECT = "level_select";
    static constexpr const char* GAMESTATE_PLAYING = "playing";
    static constexpr const char* GAMESTATE_LEVEL_END = "level_end";
    static constexpr const char* GAMESTATE_GAME_END = "game_end";

    // Written by the host during the hand-over (platform again before "qxSetPlatform").
    static std::string platform;
    static std::shared_ptr<Dynamic> wrapperAPI;  // the host object whose operations are the services
    static std::string playerName;
    static bool gameHandlesBackButton;
    static std::shared_ptr<ConfigAPI> config;      // made afresh by create
    static std::shared_ptr<GamedataAPI> gamedata;  // made afresh by create
    static std::shared_ptr<CoinsAPI> coins;
    static std::shared_ptr<InsightsAPI> insights;

    // Only create may construct: any other construction throws.
    QXGameAPI(Stage* stage, std::string gameId);
    ~QXGameAPI() override;

    // --- life cycle ---
    static std::shared_ptr<QXGameAPI> create(Stage* stage, const std::string& gameId);
    static std::shared_ptr<QXGameAPI> getInstance();
    static void gameReady();
    // Also records the registration; the dispatcher keeps strong references,
    // so useWeakReference changes nothing.
    static void addEventListener(const std::string& type, const EventListener& listener,
                                 bool useCapture = false, int priority = 0, bool useWeakReference = false);
    void removeEventListener(const std::string& type, const EventListener& listener, bool useCapture = false);
    // Off the dispatcher only; the records stay.
    void removeSuperListener(const std::string& type, const EventListener& listener, bool useCapture = false);
    bool isContainerReady() const;

    Stage* stage() const { return stage_; }
    const std::string& gameId() const { return gameId_; }
    size_t activeListenerCount() const { return activeListeners_.size(); }

    // --- host-facing (by name: "__containerReady", "__onContainerMessage", "__dispose") ---
    // callback: a function of (command, tag, argument list).
    static void containerReady(const Value& callback);
    static void onContainerMessage(const std::string& name, const ValueArray& args);
    static void dispose();

    // --- commands ---
    static void requestPause();
    static void requestResume();
    static void showMoreGames();
    static void requestQuit();
    static void log(const std::string& text);
    static void changeProfile();
    static void setFrameRate(double rate);
    static void setStageQuality(const std::string& quality);
    void submitStat(const std::string& statName, int64_t value, bool showLeaderboard = true,
                    const std::string& statType = STAT_TYPE_MAX);
    void showLeaderboard(const std::string& statName);
    static void showAd(double x, double y);
    static void removeAd();
    static void showNextAd();
    static void openAppPurchasePage(const std::string& packageName);
    void openAppPurchagePage(const std::string& packageName);
    static void customCommand(const std::string& text);

    // --- services ---
    static bool isPackageInstalled(const std::string& packageName);
    static bool usingGameServices();
    static std::optional<std::string> getGameServicesName();
    static void displayScoreboard(const std::string& boardId);
    static void hideScoreboard();
    static void submitScore(const std::string& boardId, double score, const std::string& extra);
    static void grantAchievement(const std::string& achievementId);
    static void showAchievements();
    static bool hasAchievement(const std::string& achievementId);
    static void initChartBoost(const std::string& appId, const std::string& appSignature);
    static void chartBoostShowInterstitial(const std::string& location = "");
    static void chartBoostShowMoreApps();
    static void show3rdPartyAd(const std::string& location = "", const std::string& extra = "");
    static std::optional<std::string> getFilePath(const std::string& fileName);
    static std::optional<std::string> getConfigVariable(const std::string& name);
    static void initPocketChange(const std::string& id);
    static void showRewardScreen();
    static void showShopScreen();
    static void showMorePocketChangeGames();
    static void reportGameState(const std::string& state);
    static void showRewardsOverlay(const std::string& first, const std::string& second);
    static void hideRewardsOverlay();

    // A call by name of an operation of wrapperAPI. Null when there is no
    // host object, no such member or a null member; a throwing operation is
    // reported to the host as "qxLog" tagged "failed" and also yields null.
    static Value apiCall(const std::string& serviceName, const ValueArray& args);

    // The class as the host sees it: the statics by name and the static
    // operations by name. Holds no state of its own; drop it before the
    // module is unloaded, since its code lives in the module.
    static std::shared_ptr<Dynamic> classObject();

    // Back to the state the library has when its module has just loaded.
    // A module gets this from its load; a host that links the library
    // directly (a test host) calls it between runs.
    static void resetLoadedState();

private:
    friend class CoinsAPI;
    friend class InsightsAPI;

    static void containerDispatch(const std::string& command, const std::string& tag, ValueArray args);
    static void announceReady();
    static std::optional<std::string> textResult(const Value& result);

    static bool _isGameReady;
    static bool _isContainerReady;
    static bool _creating;
    static Value _containerCallback;
    static std::shared_ptr<QXGameAPI> _instance;

    Stage* stage_;
    std::string gameId_;
    std::vector<std::unique_ptr<ListenerContainer>> activeListeners_;
};

}  // namespace qxgameapi
