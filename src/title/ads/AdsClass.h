#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::gpu2d {
class Quad;
}
namespace platform::runtime {
class URLLoader;
}

namespace title {

class ExtendTextField;

// The advert slot of the level screen: a 300 x 250 place where the host
// shows its in-game advert box once one web request has shown the device to
// be online; offline, or without an answer in time, a request for a review
// shows instead. Selvane also carries a local full-screen placeholder.
class AdsClass {
public:
    // Frames a pending test waits before it gives up.
    static constexpr int32_t PING_DURATION = 240;
    // Address of the test, from the title's settings.
    static const std::string& PING_WEBSITE_URL();

    static inline const std::string kReloadedCaption = "Like this game? Try out our other games!";
    static inline const std::string kReviewText = "If you like this game,\nplease consider to\ngive us a REVIEW!";

    static std::shared_ptr<platform::gpu2d::Quad> redQuad;
    static std::shared_ptr<ExtendTextField> adsInfo;
    static std::shared_ptr<ExtendTextField> reviewText;
    static bool onCheckConnection;
    static int32_t connectionProgressCount;
    static std::shared_ptr<platform::runtime::URLLoader> loader;
    static bool displayingAds;
    static bool reshowAds;
    static std::shared_ptr<platform::gpu2d::Quad> blackQuad;
    static std::shared_ptr<platform::gpu2d::Quad> InterstitialAds;

    // Makes the slot with its corner at (x, y), its caption and the review
    // request, all hidden, on the level screen's layer.
    static void initAds(float x = 0, float y = 0);
    // Starts a connectivity test unless one is pending.
    static void checkConnection();
    // One frame of a pending test; past PING_DURATION frames it gives up.
    static void checkTimeOut();
    // Ends a pending test without an outcome; a later answer is not heard.
    static void forceCancel();
    // Each acts only while neither the slot nor the review request shows.
    static void ShowAds();
    static void ShowReview();
    // Hides what shows and asks the host to remove its box.
    static void RemoveAds();
    // RemoveAds, then removes and disposes the slot and its texts and drops
    // the request. A pending test stays marked pending.
    static void kill();
    // Sets both texts again after the graphics context was rebuilt.
    static void reloadTexts();

    // The local full-screen placeholder (created by Selvane only).
    static void InitInterstitialAds();
    static void showInterstitialAds();
    static void killInterstitialAds();

    // A full-screen advert at the location, through the host adapter.
    static void ShowAds2(const std::string& location);

    AdsClass() = delete;

private:
    static void endTest();
};

}  // namespace title
