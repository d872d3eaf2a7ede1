#pragma once

#include <memory>
#include <string>

#include <SDL_rect.h>

#include "platform/runtime/EventDispatcher.h"
#include "qxgamewrapper/urlHandlers/IWebViewReviews.h"

namespace platform::runtime {
class Stage;
class TextField;
}  // namespace platform::runtime
namespace platform::web {
class WebView;
}

namespace qxgamewrapper::urlHandlers {

class IURLHandler;

// A web page of the publisher (the picker's newsfeed and review pages)
// over a rectangle of the stage. It loads at once and shows once loaded,
// unless hidden; a link to any other address stays out of it and goes to
// the URL handler. A page that cannot load shows a line asking for the
// internet connection.
class WebViewReviews : public IWebViewReviews {
public:
    static constexpr const char* kNoConnection = "Please check your internet connection.";

    WebViewReviews(platform::runtime::Stage* stage, const SDL_Rect& rect, std::shared_ptr<IURLHandler> urlHandler,
                   std::string address);
    ~WebViewReviews() override;

    void hide() override;
    void show() override;
    void dispose() override;

    bool webViewLoaded() const { return webViewLoaded_; }
    bool hidden() const { return hidden_; }
    const std::string& address() const { return address_; }
    const std::shared_ptr<platform::web::WebView>& webView() const { return webView_; }
    const std::shared_ptr<platform::runtime::TextField>& statusText() const { return status_; }

private:
    void onComplete();
    void onError();

    platform::runtime::Stage* stage_;
    std::shared_ptr<IURLHandler> urlHandler_;
    std::string address_;
    std::shared_ptr<platform::web::WebView> webView_;
    std::shared_ptr<platform::runtime::TextField> status_;
    bool webViewLoaded_ = false;
    bool hidden_ = false;
    platform::runtime::EventListener completeListener_, errorListener_, locationListener_;
};

}  // namespace qxgamewrapper::urlHandlers
