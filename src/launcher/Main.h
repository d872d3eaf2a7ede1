#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/DynamicSprite.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/tween/Juggler.h"

namespace platform::runtime {
class Loader;
class Sprite;
class Stage;
class TextField;
}  // namespace platform::runtime

namespace launcher {

// The launcher's document: the title selector, then the relay between the
// loaded title and the host. The title calls the relays by name.
class Main : public platform::runtime::DynamicSprite {
public:
    static inline const std::string packageName = "air.com.tallowick.tovrelscombopack";
    static constexpr int kCanvasWidth = 600;
    static constexpr int kCanvasHeight = 1024;
    static constexpr uint32_t kBackground = 0x4E2815;

    // The selector's pictures, in the order of the canvas.
    enum Picture { Orrick, Caldrin, Selvane, MoreGames, Quit, kPictureCount };
    struct PicturePlace {
        int width, height;
        float x, y;
    };
    static const std::array<PicturePlace, kPictureCount>& picturePlaces();
    // PNG bytes of the five pictures, given once by the module's entry.
    static void setPictureFiles(std::array<std::vector<uint8_t>, kPictureCount> files);

    struct TitleEntry {
        const char* module;
        const char* event;
    };
    // The title behind each of the three title pictures.
    static const std::array<TitleEntry, 3>& titles();

    Main();
    ~Main() override;

    // --- relays, called by the title by name ---
    void log(const std::string& text);
    void ShowMoreGames();
    void RequestQuit();
    void ShowAd(double x, double y);
    void RemoveAd();
    void Show3rdPartyAd(const std::string& location = "");
    void OpenAppPurchasePage(const std::string& package = "");
    void ReportGameState(const std::string& state = "");
    void SubmitScore(const std::string& board, int32_t score, const std::string& note = "");
    void DisplayScoreboard(const std::string& board);
    bool IsPackageInstalled(const std::string& package);
    std::string GetPlatform();
    void GrantAchievement(const std::string& id);
    void ShowShopScreen();
    void ShowMorePocketChangeGames();
    void ShowRewardScreen();

    bool MoreGamesShowing = false;
    bool ShowingAd = false;

    // The selector canvas while it shows, else null.
    const std::shared_ptr<platform::runtime::Sprite>& container() const { return container_; }
    // The loaded title's document, or null.
    const std::shared_ptr<platform::runtime::DisplayObject>& loadedModule() const { return loadedModule_; }
    const std::shared_ptr<platform::runtime::Loader>& loader() const { return loader_; }
    // The tweens of the selector's fades, moved on every frame.
    platform::tween::Juggler& juggler() { return juggler_; }

    // A tap at a stage point on the canvas (what a click runs).
    void onClickContainer(float stageX, float stageY);
    // Starts loading a title module ("gameorrick", ...) into a domain of its own.
    void loadModule(const std::string& module);

private:
    void init();
    void onApiReady();
    void initSelector();
    void InitSprites();
    void onResize();
    void placeMessage();
    void destroy();
    void completed();
    void loadFailed(const std::string& module, const std::string& why);
    void passOn(const char* hook);
    void registerRelays();
    // The score a relay call carries, as the integer the title submits; none for NaN.
    static std::optional<int32_t> scoreOf(const platform::runtime::Value& score);
    void onEnterFrame();

    platform::runtime::Stage* stage_ = nullptr;  // taken at start-up
    std::shared_ptr<platform::runtime::Sprite> container_;
    std::shared_ptr<platform::runtime::Loader> loader_;
    std::shared_ptr<platform::runtime::DisplayObject> loadedModule_;
    std::shared_ptr<platform::runtime::TextField> message_;
    platform::tween::Juggler juggler_;
    double lastFrameTime_ = -1;

    platform::runtime::EventListener addedListener_;
    platform::runtime::EventListener readyListener_;
    platform::runtime::EventListener pausingListener_, resumedListener_, quittingListener_;
    platform::runtime::EventListener moreGamesShowingListener_, moreGamesDismissedListener_;
    platform::runtime::EventListener clickListener_;
    platform::runtime::EventListener resizeListener_;
    platform::runtime::EventListener frameListener_;
    platform::runtime::EventListener loadedListener_, loadErrorListener_;
};

}  // namespace launcher
