/*
 * Supplies the names of the calls a scripted partner library has to answer and gives each an empty
 * answer. The fixture applies this before each test body, so a test scripts just the calls whose
 * answers matter to it, and its answers replace the empty ones.
 */
#pragma once

#include <string>
#include <vector>

#include "support/services/ScriptedExtension.h"

// Every call the partner library offers the connector.
inline const std::vector<std::string>& partnerCallNames() {
    // Built once on first use and shared by all sources that include this header, as the function
    // is inline. LumoraTest checks the length, 53.
    static const std::vector<std::string> names = {
        "initialize", "showInterstitialAd", "setSuccessAdsVars", "setHelperAdsVars", "setNeutralAdsVars",
        "loadSuccessAd", "showSuccessAd", "loadHelperAd", "showHelperAd", "loadNeutralAd", "showNeutralAd",
        "filterSuccessAds", "filterHelperAds", "filterNeutralAds", "getSuccessAdNetworkName",
        "getSuccessAdNetworkType", "getSuccessAdNetworkTags", "doesSuccessAdProvideGUI", "getHelperAdNetworkName",
        "getHelperAdNetworkType", "getHelperAdNetworkTags", "doesHelperAdProvideGUI", "getNeutralAdNetworkName",
        "getNeutralAdNetworkType", "getNeutralAdNetworkTags", "doesNeutralAdProvideGUI", "reportAchievement",
        "promptIncentive", "isIncentiveRewardGranted", "reportPurchase", "reportAttribution", "showMoreGames",
        "showNewsletter", "showActuallyFreeGames", "suspendAdsForHours", "enableLocalNotification",
        "enableLocalNotificationWithDelay", "disableLocalNotification", "arePushNotificationsAvailable",
        "setPushNotificationsChannel", "enablePushNotifications", "disablePushNotifications",
        "arePushNotificationsEnabled", "enterGameScreen", "leaveGameScreen", "showMultiplayerWall",
        "updateMultiplayerScore", "completeMultiplayerGame", "cancelMultiplayerGame", "setSuccessAdsAutoMode",
        "setHelperAdsAutoMode", "setNeutralAdsAutoMode", "rewardedAdSetupComplete"};
    return names;
}

// The partner library with every call answering nothing.
inline void scriptPartnerCalls(testsupport::ScriptedExtension& partner) {
    // Value() is null, which the connector's text queries read as no text and its flag queries as
    // false.
    for (const auto& name : partnerCallNames()) partner.answer(name, platform::runtime::Value());
}
