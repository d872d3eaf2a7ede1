#pragma once

#include <memory>
#include <optional>
#include <string>

#include <SDL_rect.h>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Sprite.h"

namespace platform::runtime {
class Loader;
class TextField;
}  // namespace platform::runtime
namespace platform::web {
class WebView;
}
namespace wintermoss::core {
class ICommand;
}

namespace qxgamewrapper {
class AppContext;
}

namespace qxgamewrapper::adservices {

// The publisher's more-games page over the whole stage, one per opening:
// the more-games site in a web view that keeps only the page's own
// address (the close links close the page, every other link goes to the
// store's URL handler), or, in store contexts without more games (and with
// "loc" "true"), a packaged picture that closes the page when tapped.
// Nothing loads before the page is on the stage; taken off, it disposes of
// itself.
class MoreGamesShim : public platform::runtime::Sprite {
public:
    static constexpr int VERSION = 2;
    static constexpr const char* kLoading = "Loading...";
    static constexpr const char* kOffline =
        "This feature requires an internet connection.\nPlease use your back button to return to the game.";
    // A desktop has no back button: the way back there is a tap on the page.
    static constexpr const char* kOfflineDesktop =
        "This feature requires an internet connection.\nTap here to return to the game.";
    const char* offlineMessage() const;
    static constexpr uint32_t kBackground = 0xF3F3F3;

    MoreGamesShim(SDL_Rect rect, std::shared_ptr<wintermoss::core::ICommand> closeCmd,
                  std::shared_ptr<AppContext> context, std::string gameId, const std::string& newBaseUrl = "");
    ~MoreGamesShim() override;

    // The page address: base + "/v/2/" + platform + "/" + game id
    // [+ "/" + developer] + "/"; the game and developer ids are percent-encoded.
    static std::string createUrl(const std::string& base, const std::string& platformName, const std::string& gameId,
                                 const std::optional<std::string>& developer);
    // The three close links, compared in lower case.
    static bool isCloseLink(const std::string& location);

    void dispose();

    const std::string& remoteURL() const { return remoteURL_; }
    const SDL_Rect& pageRect() const { return rect_; }
    bool hadError() const { return hadError_; }
    bool offline() const { return imageLoader_ != nullptr; }
    const std::shared_ptr<platform::web::WebView>& webView() const { return webView_; }
    const std::shared_ptr<platform::runtime::TextField>& statusText() const { return txtStatus_; }

    const char* typeName() const override { return "MoreGamesShim"; }

private:
    void onAddedToStage();
    void showOffline();
    void fitPicture();
    void showWeb();
    void onLoadComplete();
    void onLocationChanging(platform::runtime::Event& e);
    void onLoadError();
    void showOfflineMessage();
    void close();

    SDL_Rect rect_{};
    std::shared_ptr<wintermoss::core::ICommand> closeCmd_;
    std::shared_ptr<AppContext> context_;
    std::string gameId_;
    std::string remoteURL_;
    std::shared_ptr<platform::web::WebView> webView_;
    std::shared_ptr<platform::runtime::TextField> txtStatus_;
    std::shared_ptr<platform::runtime::Loader> imageLoader_;
    bool hadError_ = false;
    bool disposed_ = false;
    platform::runtime::EventListener addedListener_, removedListener_, completeListener_, errorListener_,
        locationListener_, tapListener_, pageTapListener_, pictureListener_, pictureErrorListener_;
};

}  // namespace qxgamewrapper::adservices
