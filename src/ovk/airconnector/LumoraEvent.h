/*
 * Defines the event that carries a native status report to the host's listeners, together with the
 * type texts they can subscribe to. The connector builds it from the report's code and level
 * without comparing the code with these constants, so a code that is not listed here is still
 * dispatched under its own name.
 */
#pragma once

#include <string>

#include "platform/runtime/Event.h"

namespace ovk::airconnector {

// A status report of the partner library, re-sent by the connector: the
// report's code as the type and its level text as the only payload.
class LumoraEvent : public platform::runtime::Event {
public:
    // These texts have to equal the codes the native side reports, character for character. A
    // changed text still compiles, but its listeners would no longer be called.
    static constexpr const char* LUMORA_INTERSTITIAL_ADS_AVAILABLE = "onInterstitialAdsAvailable";
    static constexpr const char* LUMORA_INTERSTITIAL_AD_DISMISSED = "onInterstitialAdDismissed";
    static constexpr const char* LUMORA_INTERSTITIAL_AD_FAILED = "onInterstitialAdFailed";
    // The success, helper and neutral kinds each have the same five outcomes: ready, unavailable,
    // dismissed, failed and reward granted. Dismissed and granted are separate events, so a closed
    // ad alone does not say that a reward is due.
    static constexpr const char* LUMORA_SUCCESS_REWARDED_AD_READY = "onSuccessRewardedAdReady";
    static constexpr const char* LUMORA_SUCCESS_REWARDED_AD_UNAVAILABLE = "onSuccessRewardedAdUnavailable";
    static constexpr const char* LUMORA_SUCCESS_REWARDED_AD_DISMISSED = "onSuccessRewardedAdDismissed";
    static constexpr const char* LUMORA_SUCCESS_REWARDED_AD_FAILED = "onSuccessRewardedAdFailed";
    static constexpr const char* LUMORA_SUCCESS_REWARD_GRANTED = "onSuccessRewardGranted";
    static constexpr const char* LUMORA_HELPER_REWARDED_AD_READY = "onHelperRewardedAdReady";
    static constexpr const char* LUMORA_HELPER_REWARDED_AD_UNAVAILABLE = "onHelperRewardedAdUnavailable";
    static constexpr const char* LUMORA_HELPER_REWARDED_AD_DISMISSED = "onHelperRewardedAdDismissed";
    static constexpr const char* LUMORA_HELPER_REWARDED_AD_FAILED = "onHelperRewardedAdFailed";
    static constexpr const char* LUMORA_HELPER_REWARD_GRANTED = "onHelperRewardGranted";
    static constexpr const char* LUMORA_NEUTRAL_REWARDED_AD_READY = "onNeutralRewardedAdReady";
    static constexpr const char* LUMORA_NEUTRAL_REWARDED_AD_UNAVAILABLE = "onNeutralRewardedAdUnavailable";
    static constexpr const char* LUMORA_NEUTRAL_REWARDED_AD_DISMISSED = "onNeutralRewardedAdDismissed";
    static constexpr const char* LUMORA_NEUTRAL_REWARDED_AD_FAILED = "onNeutralRewardedAdFailed";
    static constexpr const char* LUMORA_NEUTRAL_REWARD_GRANTED = "onNeutralRewardGranted";
    static constexpr const char* LUMORA_VIRTUAL_CURRENCY_GRANTED = "onVirtualCurrencyGranted";
    static constexpr const char* LUMORA_MULTIPLAYER_GAME_STARTED = "onMultiplayerGameStarted";
    static constexpr const char* LUMORA_MULTIPLAYER_GAME_ENDED = "onMultiplayerGameEnded";
    static constexpr const char* LUMORA_SHOWMOREGAMES_DISMISSED = "onShowMoreGamesDismissed";

    // Both flags of the base event are fixed at false. In the initializer, the param inside the
    // parentheses is the constructor's argument, which hides the member of the same name.
    LumoraEvent(std::string type, std::string param)
        : Event(std::move(type), false, false), param(std::move(param)) {}

    // The level text is kept here and not in the base event's data, so a listener that receives a
    // plain Event has to cast it to LumoraEvent first.
    std::string param;
};

}  // namespace ovk::airconnector
