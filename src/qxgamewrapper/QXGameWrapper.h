#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL_rect.h>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Sprite.h"
#include "qxgamewrapper/HostComponents.h"

namespace platform::runtime {
class Dynamic;
class TextField;
class Timer;
}  // namespace platform::runtime

namespace ovk::net {
class DeviceSharedObject;
}

namespace qxgamewrapper {

class AppContext;
class AppController;
class IRatePrompt;
namespace adservices {
class IInterstitialAdManager;
class IRewardAdManager;
}  // namespace adservices

// The host's document and composition root: reads the settings, chooses
// the store context, starts the device store, the ad managers and the
// player services, then (1000 ms later) the rest and the app controller.
// Owns the host's debug output. Its statics are how the host's parts find
// each other.
class QXGameWrapper : public platform::runtime::Sprite {
public:
    static constexpr const char* TAG = "QXGameWrapper";
    static constexpr double DELAYED_STARTUP = 1000;

    // The host document of the run (null until it exists).
    static QXGameWrapper* instance;
    static std::shared_ptr<AppContext> ctx;
    static std::shared_ptr<AppController> appController;
    static std::shared_ptr<adservices::IInterstitialAdManager> interstitialAdManager;
    static std::shared_ptr<adservices::IRewardAdManager> rewardAdManager;
    // "landscape" or "portrait" from the first stage size; "unknown" before.
    static std::string ORIENTATION;
    // The stage rectangle when the host started.
    static SDL_Rect originalScreenRect;
    static std::string renderMode;

    // "gsa": a full-screen advert when a module has loaded.
    bool showGameStartAd = false;
    // "gas": a full-screen advert with the in-game advert box.
    bool show3rdPartyWithInternal = false;
    // Stage scaling is exact fit: the module is stretched to the window.
    bool useExactScale = false;
    bool useRateBox = false;
    // The rating prompt once made (none where the device has none).
    std::shared_ptr<IRatePrompt> ratePrompt;
    // The stage's orientation at start-up, where the device can turn.
    std::string initialOrientation;
    // The loaded module draws with the GPU 2D engine, whose main class this is.
    bool usesGpuDisplay = false;
    std::shared_ptr<platform::runtime::Dynamic> gpuDisplayClass;

    // Starts once on the stage (at once when added, or when it already is).
    explicit QXGameWrapper(HostComponents components = HostComponents::desktop());
    ~QXGameWrapper() override;

    // One debug line: the device log with "dbg" "true" or "logcat", the
    // console and the on-screen field with "true".
    void textDebug(const std::string& line);
    // The on-screen field shows this line alone ("dbg" "true" only).
    void textDebugNew(const std::string& line);
    // A click on the on-screen field.
    void hideText();
    void stageResize();

    // Why the settings could not be read; empty when they were.
    const std::string& settingsError() const { return settingsError_; }
    bool started() const { return initDone_; }
    bool fullyInitialized() const { return fullyInitialized_; }
    // The on-screen debug field once made, and "Loading..." while it shows.
    const std::shared_ptr<platform::runtime::TextField>& tField() const { return tField_; }
    const std::shared_ptr<platform::runtime::TextField>& loadingText() const { return loadingText_; }
    const std::shared_ptr<ovk::net::DeviceSharedObject>& deviceStore() const { return dso_; }

    // The device's orientation, where it can turn.
    bool orientationSupported() const;
    std::string stageOrientation() const;
    void setStageOrientation(const std::string& orientation);

private:
    void triggerInit();
    void init();
    void immediateStartup();
    void startDSO();
    void setContext();
    void setupImmediateAdNetworks();
    void delayedStartup();
    void createAppController();
    void startGameServices();
    void startPollServices();
    void dsoNotice(bool ready);
    void onNotification(const std::string& type, const std::string& title, const std::string& message,
                        const platform::runtime::Value& payload);
    void setupTextDebug();
    void applyStageScaling();
    void guarded(const std::function<void()>& step, const std::function<void(const std::string&)>& onError);
    static void deviceLog(const std::string& line);

    HostComponents components_;
    std::string settingsError_;
    bool initDone_ = false;
    bool fullyInitialized_ = false;
    bool showDebug_ = false;
    bool showDebugLogcat_ = false;
    bool textDebugActive_ = false;
    // The device's local notifications were created at the delayed start-up.
    bool localNotifications_ = false;
    std::shared_ptr<platform::runtime::TextField> tField_;
    std::shared_ptr<platform::runtime::TextField> loadingText_;
    std::shared_ptr<ovk::net::DeviceSharedObject> dso_;
    // Device-store notices that came before the controller existed: true ready.
    std::vector<bool> pendingDsoNotices_;
    std::unique_ptr<platform::runtime::Timer> delayTimer_;
    platform::runtime::EventListener addedListener_, delayListener_, resizeListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qxgamewrapper
