/*
 * Shows a page of further games inside a given rectangle, either from the web or as a packaged
 * picture, and runs a command to close it. The constructor only prepares the address, the web view
 * and the status text; loading starts when the object is added to the stage. From then on the
 * listeners drive it: completion reveals the page, errors bring up a message that closes on a tap,
 * and link changes are checked for the close address. Removal from the stage or destruction leads
 * to dispose, which takes effect once.
 */
#include "qxgamewrapper/adservices/MoreGamesShim.h"

#include <algorithm>
#include <cstring>

#include <SDL_platform.h>

#include "apis/QXGameDataAPI.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Loader.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/TextField.h"
#include "platform/runtime/URLRequest.h"
#include "platform/web/WebView.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/PlatformType.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/urlHandlers/OwnPageLinks.h"
#include "wintermoss/core/ICommand.h"

namespace qxgamewrapper::adservices {

using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::MouseEvent;
using platform::web::WebView;
namespace events = platform::runtime::events;

namespace {

bool landscape() { return QXGameWrapper::ORIENTATION == "landscape"; }

// An absent setting compares unequal to the text and so gives false.
bool noScaleForced() { return ALSettings::getSetting("stg") == std::optional<std::string>("noScaleForced"); }

void debug(const std::string& line) { HostDebug::textDebug(line); }

}  // namespace

MoreGamesShim::MoreGamesShim(SDL_Rect rect, std::shared_ptr<wintermoss::core::ICommand> closeCmd,
                             std::shared_ptr<AppContext> context, std::string gameId, const std::string& newBaseUrl)
    : closeCmd_(std::move(closeCmd)), context_(std::move(context)), gameId_(std::move(gameId)) {
    setName("moreGamesShim");
    rect_ = rect;
    if (context_ && QXGameWrapper::renderMode == "gpu") {
        // The offset is taken off at the top and at the bottom: y 0 and height 600 with an offset
        // of 20 become y 20 and height 560. It has to happen before the background, the view port
        // and the status text are laid out, since they all use rect_.
        rect_.y += context_->yOffset;
        rect_.h -= 2 * context_->yOffset;
    }
    graphics().beginFill(kBackground);
    graphics().drawRect(float(rect_.x), float(rect_.y), float(rect_.w), float(rect_.h));
    graphics().endFill();

    // An address passed in wins over the context's; without either the base stays empty.
    const std::string base = newBaseUrl.empty() && context_ ? context_->moreGamesBaseURL : newBaseUrl;
    remoteURL_ = createUrl(base, context_ ? context_->getPlatformName() : std::string(), gameId_,
                           context_ ? context_->developer : std::nullopt);
    debug("MoreGames URL: " + remoteURL_);
    debug("Web rect:" + TextTools::rectText(rect_.x, rect_.y, rect_.w, rect_.h));

    // The web view is not a child of this object. It gets its own view port here and appears only
    // when onLoadComplete gives it the stage, so until then the status text is what shows.
    webView_ = std::make_shared<WebView>();
    webView_->setName("moreGamesWebView");
    webView_->setViewPort(rect_);
    txtStatus_ = urlHandlers::OwnPageLinks::statusText(rect_);
    txtStatus_->setName("moreGamesStatus");
    addChild(txtStatus_);

    addedListener_ = EventListener([this](Event& e) {
        if (e.target() == this) onAddedToStage();
    });
    addEventListener(events::kAddedToStage, addedListener_);
}

MoreGamesShim::~MoreGamesShim() { dispose(); }

// A game id "42" with the developer "studio" gives base/v/VERSION/platform/42/studio/. An absent,
// empty or "default" developer leaves that step out, and the address ends with a slash either way.
std::string MoreGamesShim::createUrl(const std::string& base, const std::string& platformName,
                                     const std::string& gameId, const std::optional<std::string>& developer) {
    // The ids come from settings: encoded, they cannot add path steps or a query.
    std::string url = base + "/v" + "/" + std::to_string(VERSION) + "/" + TextTools::percentEncode(platformName) +
                      "/" + TextTools::percentEncode(gameId);
    if (developer && !developer->empty() && *developer != "default") url += "/" + TextTools::percentEncode(*developer);
    return url + "/";
}

const char* MoreGamesShim::offlineMessage() const {
    // A desktop has no back button: the way back there is a tap on the page.
    const bool desktop =
        context_ && context_->getPlatformName() == PlatformType::platformToString(PlatformType::DESKTOP);
    return desktop ? kOfflineDesktop : kOffline;
}

bool MoreGamesShim::isCloseLink(const std::string& location) {
    // Letter case is ignored, but the whole address has to match, so one with a query after the
    // slash is an ordinary link.
    const std::string l = TextTools::toLower(location);
    return l == "http://wrapper.close" || l == "http://wrapper.close/" || l == "wrapper://close/";
}

void MoreGamesShim::onAddedToStage() {
    // Listening ends with the first arrival, so adding the object to the stage again neither
    // starts a second load nor counts a second opening.
    removeEventListener(events::kAddedToStage, addedListener_);
    removedListener_ = EventListener([this](Event& e) {
        if (e.target() == this) dispose();
    });
    addEventListener(events::kRemovedFromStage, removedListener_);
    // Either condition is enough for the packaged picture: a context that has the web page
    // switched off, or "loc" set to "true". The opening is logged in both forms.
    const bool offlineForm = (context_ && !context_->useMoreGames) ||
                             ALSettings::getSetting("loc") == std::optional<std::string>("true");
    if (offlineForm) showOffline();
    else showWeb();
    apis::QXGameDataAPI::logStat(apis::QXGameDataAPI::STAT_MOREGAMES_OPEN);
}

void MoreGamesShim::showOffline() {
    // In this mode the whole object is stretched from the design size, 1024 x 600 or turned, to
    // the stage: 1280 x 750 in landscape gives 1.25 both ways. fitPicture then leaves the picture
    // alone, which would otherwise be scaled twice.
    if (noScaleForced() && stage()) {
        const float w = float(stage()->stageWidth()), h = float(stage()->stageHeight());
        setScaleX(landscape() ? w / 1024 : w / 600);
        setScaleY(landscape() ? h / 600 : h / 1024);
    }
    imageLoader_ = std::make_shared<platform::runtime::Loader>();
    imageLoader_->setName("moreGamesOffline");
    pictureListener_ = EventListener([this](Event&) { fitPicture(); });
    pictureErrorListener_ = EventListener([this](Event&) {
        debug("load error on more games picture.");
        showOfflineMessage();
    });
    // Attached before load, so that a quick result still reaches fitPicture or the message.
    imageLoader_->contentLoaderInfo().addEventListener(events::kComplete, pictureListener_);
    imageLoader_->contentLoaderInfo().addEventListener(events::kIoError, pictureErrorListener_);
    imageLoader_->load(platform::runtime::URLRequest(landscape() ? "moregamesL.jpg" : "moregamesP.jpg"));
    tapListener_ = EventListener([this](Event&) { close(); });
    imageLoader_->addEventListener(MouseEvent::kClick, tapListener_);
    addChild(imageLoader_);
}

// Unless the stage mode scales the whole page, the picture of the design
// size is fitted into the page, whole and centred: as it is, a landscape
// picture runs past an 800 x 600 window and cuts its message off.
void MoreGamesShim::fitPicture() {
    if (noScaleForced() || !imageLoader_) return;
    const int w = imageLoader_->contentLoaderInfo().width(), h = imageLoader_->contentLoaderInfo().height();
    // Sizes of zero would divide by zero below or shrink the picture to nothing.
    if (w <= 0 || h <= 0 || rect_.w <= 0 || rect_.h <= 0) return;
    // The smaller ratio keeps the whole picture visible. A 1024 x 600 picture in 800 x 600 gets
    // min(0.78125, 1) = 0.78125, is drawn 800 x 468.75, and moves down by 65.625 to sit in the
    // middle.
    const float s = std::min(float(rect_.w) / float(w), float(rect_.h) / float(h));
    imageLoader_->setScaleX(s);
    imageLoader_->setScaleY(s);
    imageLoader_->setX(float(rect_.x) + (float(rect_.w) - float(w) * s) / 2);
    imageLoader_->setY(float(rect_.y) + (float(rect_.h) - float(h) * s) / 2);
}

void MoreGamesShim::showWeb() {
    completeListener_ = EventListener([this](Event&) { onLoadComplete(); });
    errorListener_ = EventListener([this](Event&) { onLoadError(); });
    locationListener_ = EventListener([this](Event& e) { onLocationChanging(e); });
    webView_->addEventListener(WebView::kComplete, completeListener_);
    webView_->addEventListener(WebView::kError, errorListener_);
    webView_->addEventListener(WebView::kLocationChanging, locationListener_);
    txtStatus_->setText(kLoading);
    hadError_ = false;
    webView_->loadURL(remoteURL_);
}

void MoreGamesShim::onLoadComplete() {
    debug("load complete with page title:" + webView_->title());
    debug("load complete with location:" + webView_->location());
    // Off the stage there is nothing to show the view on, and the listener stays attached for a
    // later completion.
    if (!stage()) return;
    webView_->removeEventListener(WebView::kComplete, completeListener_);
    // A completion can also follow a failed load; the flag then keeps the view hidden and the
    // offline message in place.
    if (hadError_) return;
    txtStatus_->setText("");  // nothing loads any more
    webView_->setStage(stage());
}

void MoreGamesShim::onLocationChanging(Event& e) {
    if (isCloseLink(urlHandlers::OwnPageLinks::location(e))) {
        // The navigation is cancelled before close, since the command may dispose of the page and
        // its web view. For the same reason nothing of this object is used afterwards.
        e.preventDefault();
        close();
        return;
    }
    urlHandlers::OwnPageLinks::handOn(e, remoteURL_, context_ ? context_->urlHandler.get() : nullptr);
}

void MoreGamesShim::onLoadError() {
    // Set before anything else, because onLoadComplete relies on it to keep the view off the
    // stage.
    hadError_ = true;
    debug("load error on more games page.");
    showOfflineMessage();
}

// The message, and from now on a tap anywhere on the page closes it.
void MoreGamesShim::showOfflineMessage() {
    txtStatus_->setText(offlineMessage());
    // Repeated errors renew the text but add no second listener, so one tap runs the close command
    // once.
    if (!pageTapListener_) {
        pageTapListener_ = EventListener([this](Event&) { close(); });
        addEventListener(MouseEvent::kClick, pageTapListener_);
    }
}

void MoreGamesShim::close() {
    // The command takes this page off the stage, which disposes of it.
    auto self = shared_from_this();
    if (closeCmd_) closeCmd_->execute();
}

void MoreGamesShim::dispose() {
    if (disposed_) return;
    // Set first, so that a nested call, or the destructor after removal from the stage, finds the
    // work done.
    disposed_ = true;
    if (webView_) {
        // The listeners capture this as a plain pointer, so they are detached before the view is
        // disposed of and no late event can reach a destroyed object. The picture's loader below
        // is handled in the same order.
        webView_->removeEventListener(WebView::kComplete, completeListener_);
        webView_->removeEventListener(WebView::kError, errorListener_);
        webView_->removeEventListener(WebView::kLocationChanging, locationListener_);
        webView_->dispose();
    }
    if (imageLoader_) {
        imageLoader_->contentLoaderInfo().removeEventListener(events::kComplete, pictureListener_);
        imageLoader_->contentLoaderInfo().removeEventListener(events::kIoError, pictureErrorListener_);
        imageLoader_->unload();
    }
}

}  // namespace qxgamewrapper::adservices
