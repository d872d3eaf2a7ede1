/*
 * Loads a web page at once but puts it on the stage only when loading has completed and nobody has
 * hidden it. Until then, and on an error, a status text holds its place. hide() and show() only
 * record the wish and attach or detach what exists, so they may come before or after completion.
 * Navigations away from the page's address go to the URL handler.
 */
#include "qxgamewrapper/urlHandlers/WebViewReviews.h"

#include "platform/runtime/Event.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/TextField.h"
#include "platform/web/WebView.h"
#include "qxgamewrapper/urlHandlers/IURLHandler.h"
#include "qxgamewrapper/urlHandlers/OwnPageLinks.h"

namespace qxgamewrapper::urlHandlers {

using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::web::WebView;

WebViewReviews::WebViewReviews(platform::runtime::Stage* stage, const SDL_Rect& rect,
                               std::shared_ptr<IURLHandler> urlHandler, std::string address)
    : stage_(stage), urlHandler_(std::move(urlHandler)), address_(std::move(address)) {
    webView_ = std::make_shared<WebView>();
    webView_->setName("webViewReviews");
    webView_->setViewPort(rect);
    status_ = OwnPageLinks::statusText(rect);
    status_->setName("webViewReviewsStatus");
    if (stage_) stage_->addChild(status_);
    // The listeners capture this, so dispose() has to remove them before the object goes away.
    completeListener_ = EventListener([this](Event&) { onComplete(); });
    errorListener_ = EventListener([this](Event&) { onError(); });
    locationListener_ = EventListener([this](Event& e) { OwnPageLinks::handOn(e, address_, urlHandler_.get()); });
    webView_->addEventListener(WebView::kComplete, completeListener_);
    webView_->addEventListener(WebView::kError, errorListener_);
    webView_->addEventListener(WebView::kLocationChanging, locationListener_);
    // Loading starts last, so the listeners are in place for whatever event it raises.
    webView_->loadURL(address_);
}

WebViewReviews::~WebViewReviews() { dispose(); }

void WebViewReviews::onComplete() {
    // Removed after the first completion, so later ones do not attach the view again.
    webView_->removeEventListener(WebView::kComplete, completeListener_);
    if (!hidden_) webView_->setStage(stage_);
    // Set even while hidden, because show() relies on it to attach a page that finished loading
    // out of sight.
    webViewLoaded_ = true;
}

void WebViewReviews::onError() { status_->setText(kNoConnection); }

void WebViewReviews::hide() {
    hidden_ = true;
    if (webView_) webView_->setStage(nullptr);
    // The parent check lets a repeated hide() pass without effect.
    if (status_ && status_->parent()) status_->parent()->removeChild(status_);
}

void WebViewReviews::show() {
    hidden_ = false;
    if (!webView_) return;
    if (stage_ && status_) stage_->addChild(status_);
    if (webViewLoaded_) webView_->setStage(stage_);
}

void WebViewReviews::dispose() {
    // A null webView_ marks the object as disposed: a second call, such as the destructor's after
    // an explicit dispose(), ends here, and show() does nothing more.
    if (!webView_) return;
    webView_->removeEventListener(WebView::kComplete, completeListener_);
    webView_->removeEventListener(WebView::kError, errorListener_);
    webView_->removeEventListener(WebView::kLocationChanging, locationListener_);
    webView_->dispose();
    webView_.reset();
    if (status_ && status_->parent()) status_->parent()->removeChild(status_);
    status_.reset();
}

}  // namespace qxgamewrapper::urlHandlers
