#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/ExtensionContext.h"
#include "platform/runtime/Value.h"

namespace ovk::airconnector {

// The host's one channel to the partner's mediation library, the native
// extension "com.ovk.airconnector": calls sent by name with their arguments
// in a fixed order, and the library's status reports re-sent as
// LumoraEvents to one sink. It holds no advertising logic of its own.
class Lumora : public platform::runtime::EventDispatcher {
public:
    static constexpr const char* kExtensionId = "com.ovk.airconnector";
    // A text the native side may receive or answer as absent.
    using Text = std::optional<std::string>;

    // The one connector, created on first use. Throws when the partner
    // library is absent; nothing is kept then, so a later call tries again.
    static std::shared_ptr<Lumora> getInstance();
    // The connector if one was created; never creates one.
    static std::shared_ptr<Lumora> current();

    // Only getInstance creates the connector: a second one throws.
    Lumora();

    // Replaces the sink; reports that came while there was none are lost.
    void setEventDispatcher(std::shared_ptr<platform::runtime::EventDispatcher> sink);
    void handleStatusEvent(platform::runtime::Event& report);

    void showInterstitialAd();
    void setSuccessAdsVars(const Text& network, const Text& jsonVars);
    void setHelperAdsVars(const Text& network, const Text& jsonVars);
    void setNeutralAdsVars(const Text& network, const Text& jsonVars);
    void loadSuccessAd(const Text& achievement, const Text& reward, bool useGameGUI);
    void showSuccessAd(const Text& tag, const Text& filterName);
    void loadHelperAd(const Text& caption, const Text& enticementText, const Text& reward, const Text& buttonLabel,
                      bool useGameGUI);
    void showHelperAd(const Text& tag, const Text& filterName);
    void loadNeutralAd(const Text& caption, const Text& body, bool useGameGUI);
    void showNeutralAd(const Text& tag, const Text& filterName);
    void filterSuccessAds(const Text& filterName, const Text& filterKeywords);
    void filterHelperAds(const Text& filterName, const Text& filterKeywords);
    void filterNeutralAds(const Text& filterName, const Text& filterKeywords);
    Text getSuccessAdNetworkName(const Text& filterName);
    Text getSuccessAdNetworkType(const Text& filterName);
    Text getSuccessAdNetworkTags(const Text& filterName);
    bool doesSuccessAdProvideGUI(const Text& filterName);
    Text getHelperAdNetworkName(const Text& filterName);
    Text getHelperAdNetworkType(const Text& filterName);
    Text getHelperAdNetworkTags(const Text& filterName);
    bool doesHelperAdProvideGUI(const Text& filterName);
    Text getNeutralAdNetworkName(const Text& filterName);
    Text getNeutralAdNetworkType(const Text& filterName);
    Text getNeutralAdNetworkTags(const Text& filterName);
    bool doesNeutralAdProvideGUI(const Text& filterName);
    void reportAchievement(const Text& achievementName);
    void promptIncentive(const Text& incentiveName, const Text& incentiveText);
    bool isIncentiveRewardGranted(const Text& incentiveName);
    void reportPurchase(const Text& productName, double productPrice);
    void reportAttribution(const Text& vendor, const Text& userType);
    void showMoreGames();
    void showNewsletter();
    void showActuallyFreeGames();
    void suspendAdsForHours(int32_t hours);
    void enableLocalNotification(const Text& message);
    void enableLocalNotificationWithDelay(const Text& title, const Text& message, int32_t seconds);
    void disableLocalNotification();
    bool arePushNotificationsAvailable();
    void setPushNotificationsChannel(const Text& channel);
    void enablePushNotifications();
    void disablePushNotifications();
    bool arePushNotificationsEnabled();
    void enterGameScreen(const Text& screenName, bool allowOverlays);
    void leaveGameScreen();
    void showMultiplayerWall();
    void updateMultiplayerScore(int32_t score);
    void completeMultiplayerGame(int32_t score);
    void cancelMultiplayerGame();
    void setSuccessAdsAutoMode(const Text& achievement, const Text& reward, bool useGameGUI);
    void setHelperAdsAutoMode(const Text& caption, const Text& enticementText, const Text& reward,
                              const Text& buttonLabel, bool useGameGUI);
    void setNeutralAdsAutoMode(const Text& caption, const Text& body, bool useGameGUI);
    void rewardedAdSetupComplete();

private:
    using Value = platform::runtime::Value;
    std::shared_ptr<platform::runtime::ExtensionContext> mLumoraExtensionContext;
    std::shared_ptr<platform::runtime::EventDispatcher> mEventDispatcher;
    platform::runtime::EventListener statusListener_;

    void send(const char* name, const std::vector<Value>& args = {});
    Text textCall(const char* name, const std::vector<Value>& args);
    bool flagCall(const char* name, const std::vector<Value>& args = {});
};

}  // namespace ovk::airconnector
