#pragma once

#include <functional>
#include <memory>
#include <string>

#include <SDL_rect.h>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/IPickerController.h"

namespace platform::runtime {
class Timer;
}

namespace qxgamewrapper {

class LocalLoader;
class PickerScreen;
namespace urlHandlers {
class IURLHandler;
class IWebViewReviews;
}  // namespace urlHandlers

// The app controller of the multi mode: loads the picker module into the
// host's own code domain at the bottom of the stage, starts the titles its
// buttons name and shows the picker again when a title quits.
class MultiAppController : public AppController, public IPickerController {
public:
    static constexpr double WAIT_DELAY = 500;
    static constexpr const char* PICKER_NAME = "combopicker";
    // The content updater's folder word.
    static constexpr const char* CONTENT_FOLDER = "fdr";

    MultiAppController(platform::runtime::Stage* stage, SDL_Rect screenRect, std::shared_ptr<AppContext> context);
    ~MultiAppController() override;

    void start() override;
    void hidePicker() override;
    void showPicker();
    void loadGame(const std::string& gameURL) override;
    void quitApp() override { AppController::quitApp(); }
    void showMoreGames(const std::string& catName = "", const std::string& newBaseUrl = "") override;
    void showMoreGamesCategory(const std::string& catName) override;
    void showMorePocketChangeGames();
    void closeMoreGames() override;
    void shutDownAd();

    // The content updater of "dup": runs for the stage and a folder word,
    // then calls its completion once (done, failed or skipped). Empty: this
    // build has none and the picker loads at once.
    std::function<void(platform::runtime::Stage*, const std::string& gameName, std::function<void()> onComplete)>
        contentUpdater;
    // The web view over a stage rectangle; empty where the device has none.
    std::function<std::shared_ptr<urlHandlers::IWebViewReviews>(
        const SDL_Rect& rect, const std::string& address, std::shared_ptr<urlHandlers::IURLHandler> handler)>
        webViewFactory;

    LocalLoader* dadarPickerLoader() const { return dadarPickerLoader_.get(); }
    PickerScreen& picker() { return *picker_; }
    platform::runtime::Stage::ScaleMode combiPickerStageState() const { return combiPickerStageState_; }
    bool pickerOnStage() const;

protected:
    void onGameQuit() override;
    void onMainKeyDown(platform::runtime::KeyboardEvent& event) override;

private:
    void onWaitComplete();
    void loadPicker();
    void onPickerLoaded();
    void onPickerFailed(const std::string& text);
    void placePicker();
    // The stage's content size under which the picker shows, and back.
    void stretchStageToPicker();
    void releaseStageFromPicker();
    void consume(platform::runtime::KeyboardEvent& event);
    void debug(const std::string& line) const;

    std::shared_ptr<urlHandlers::IURLHandler> urlHandler_;
    std::unique_ptr<PickerScreen> picker_;
    std::shared_ptr<LocalLoader> dadarPickerLoader_;
    std::unique_ptr<platform::runtime::Timer> waitTimer_;
    platform::runtime::EventListener waitListener_, loadedListener_, failedListener_;
    platform::runtime::Stage::ScaleMode combiPickerStageState_ = platform::runtime::Stage::ScaleMode::NoScale;
    // Set while the stage is stretched to the picker: the content size it had before.
    bool stretchedToPicker_ = false;
    int contentWidthBefore_ = 0, contentHeightBefore_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qxgamewrapper
