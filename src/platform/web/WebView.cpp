/*
 * Turns HTML into pixels in steps: a load fills html_, build() parses it, layout() fits it to the
 * view's width, paint() draws it on a canvas and render() hands that to the renderer. The later
 * steps run only when needed: invalidate() marks layout and pixels stale, a scroll only the
 * pixels, and the next draw or measurement catches up. ready_ holds back a document whose style
 * sheets are still on their way, and loading_ lets one load send "complete" at most once.
 */
#include "platform/web/WebView.h"

#include <algorithm>
#include <cmath>

#include <litehtml/litehtml.h>

#include "platform/render/Renderer.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/URLLoader.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebPageContainer.h"
#include "platform/web/WebResources.h"

namespace platform::web {

using runtime::Event;
using runtime::EventListener;
using runtime::MouseEvent;
using runtime::Value;

// The order of the members matters. The container keeps a reference to resources, and the document
// is made with pointers to the container and the context, so each is declared before its user and
// destroyed after it.
struct WebView::Page {
    explicit Page(WebView& view)
        : resources([&view](WebResources::Kind kind, const std::string&) {
              view.onResourceSettled(kind == WebResources::Kind::Style);
          }),
          container(resources) {
        context.load_master_stylesheet(WebPageContainer::masterStyleSheet());
    }
    litehtml::context context;
    WebResources resources;
    WebPageContainer container;
    litehtml::document::ptr document;
    WebCanvas canvas;
    std::unique_ptr<runtime::URLLoader> loader;
    EventListener onComplete, onError;
};

WebView::WebView() : page_(std::make_unique<Page>(*this)) { listenToMouse(); }

WebView::~WebView() {
    if (page_ && page_->loader) page_->loader->close();
}

void WebView::setViewPort(const SDL_Rect& rect) {
    setX(float(rect.x));
    setY(float(rect.y));
    if (rect.w != width_ || rect.h != height_) {
        width_ = std::max(0, rect.w);
        height_ = std::max(0, rect.h);
        page_->container.setViewport(width_, height_);
        invalidate();
    }
}

SDL_Rect WebView::viewPort() const { return SDL_Rect{int(std::lround(x())), int(std::lround(y())), width_, height_}; }

void WebView::setStage(runtime::Stage* stage) {
    if (stage) {
        stage->addChild(shared_from_this());
    } else if (parent()) {
        parent()->removeChild(shared_from_this());
    }
}

void WebView::loadURL(const std::string& url) {
    stop();
    startLoad(url);
}

void WebView::startLoad(const std::string& url) {
    requested_ = url;
    loading_ = true;
    Page& p = *page_;
    p.onComplete = EventListener([this](Event&) { onPageArrived(); });
    p.onError = EventListener([this](Event& e) {
        onPageFailed(e.data.get("text").toText(), int(e.data.get("status").toInt(0)));
    });
    p.loader = WebResources::fetch(url, kTimeoutMs, runtime::URLRequest::kPageBytes, p.onComplete, p.onError);
}

void WebView::loadString(const std::string& html, const std::string& baseUrl) {
    stop();
    requested_ = location_ = baseUrl;
    html_ = html;
    loading_ = true;
    build();
}

void WebView::reload() {
    // After loadString() this fetches the base address instead of showing the string again;
    // without one it does nothing.
    if (!location_.empty()) loadURL(location_);
}

void WebView::stop() {
    Page& p = *page_;
    if (p.loader) p.loader->close();
    p.resources.stopPending();
    loading_ = false;
}

void WebView::onPageArrived() {
    Page& p = *page_;
    const std::string arrived = p.loader->finalUrl().empty() ? requested_ : p.loader->finalUrl();
    // Copied before the event below goes out, because a listener that calls loadURL() replaces
    // p.loader.
    std::string html = p.loader->data();
    if (arrived != requested_) {
        // A redirect is a navigation of its own: the listeners may keep the view where it was.
        auto self = shared_from_this();
        if (!locationChanging(arrived)) {
            loading_ = false;
            return;
        }
    }
    location_ = arrived;
    html_ = std::move(html);
    build();
}

void WebView::onPageFailed(const std::string& text, int status) {
    // Cleared before the event, so a listener sees the load as over and may start another. The
    // page shown before and its location_ stay.
    loading_ = false;
    Value data = Value::object();
    data["text"] = text;
    data["errorID"] = status;
    Event e(kError, false, false, data);
    auto self = shared_from_this();
    dispatchEvent(e);
}

void WebView::build() {
    Page& p = *page_;
    p.container.setPageUrl(location_);
    // Making the document sets this flag again if a sheet is still lacking, so it has to be
    // cleared first.
    p.container.clearMissingStyles();
    p.container.clearTextCache();
    p.document = litehtml::document::createFromString(html_.c_str(), &p.container, &p.context);
    // A page waits for its style sheets so it never shows unstyled; it is
    // made again once they have all arrived (or failed).
    ready_ = p.document && !p.container.missingStyles();
    scrollY_ = 0;
    invalidate();
    maybeComplete();
}

void WebView::onResourceSettled(bool style) {
    Page& p = *page_;
    // With two sheets on their way, the first to settle leaves one pending and only the second
    // builds again. If that build asks for yet another sheet, ready_ stays false and the round
    // repeats. Failed sheets count as settled, so they cannot hold the page back forever.
    if (style && !ready_ && p.document && p.resources.pending(WebResources::Kind::Style) == 0) {
        build();
        return;
    }
    // A picture's size takes part in the layout.
    invalidate();
    maybeComplete();
}

void WebView::maybeComplete() {
    if (!loading_ || !ready_ || page_->resources.pending() > 0) return;
    // Cleared before the event goes out, so a picture that settles later, or a listener that calls
    // back in, cannot send it twice.
    loading_ = false;
    Event e(kComplete);
    auto self = shared_from_this();
    dispatchEvent(e);
}

std::string WebView::title() const { return page_->container.caption(); }

void WebView::invalidate() {
    layoutDirty_ = true;
    pixelsDirty_ = true;
}

void WebView::layout() {
    if (!layoutDirty_) return;
    // Must be cleared before the work below: setScrollY() asks contentHeight(), which calls
    // layout() again, and only the early return above ends that circle.
    layoutDirty_ = false;
    pixelsDirty_ = true;
    if (!ready_ || !page_->document) return;
    page_->document->render(std::max(1, width_));
    // The new layout may be shorter than the old one, so the scroll position is clamped again.
    setScrollY(scrollY_);
}

int WebView::contentHeight() const {
    if (!ready_ || !page_->document) return 0;
    const_cast<WebView*>(this)->layout();
    return page_->document->height();
}

void WebView::setScrollY(int y) {
    // A page 1000 high in a view of 400 scrolls from 0 to 600, so 700 becomes 600 and -20 becomes
    // 0. A page that fits, or none at all, stays at 0.
    const int most = std::max(0, contentHeight() - height_);
    const int clamped = std::clamp(y, 0, most);
    if (clamped != scrollY_) pixelsDirty_ = true;
    scrollY_ = clamped;
}

void WebView::paint(float density) {
    Page& p = *page_;
    p.canvas.reset(width_, height_, density);
    p.canvas.fillRect(SDL_Rect{0, 0, width_, height_}, 0xFFFFFFFFu);
    // Clip calls carry no hdc, so the container has to know the canvas for as long as the draw
    // lasts.
    p.container.setCanvas(&p.canvas);
    const litehtml::position clip(0, 0, width_, height_);
    p.document->draw(reinterpret_cast<litehtml::uint_ptr>(&p.canvas), 0, -scrollY_, &clip);
    p.container.setCanvas(nullptr);
    drawnDensity_ = density;
    pixelsDirty_ = false;
    texture_.invalidate();
}

void WebView::render(render::Renderer& renderer, const runtime::Matrix& m, float alpha) {
    if (!ready_ || !page_->document || width_ <= 0 || height_ <= 0 || alpha <= 0) return;
    layout();
    // Drawn at the window's resolution, as text fields are, so text stays sharp.
    const float density = std::clamp(std::sqrt(std::fabs(m.a * m.d - m.b * m.c)), 0.05f, 8.f);
    if (pixelsDirty_ || density != drawnDensity_) paint(density);
    const runtime::Matrix shrink{1 / density, 0, 0, 1 / density, 0, 0};
    texture_.draw(renderer, page_->canvas.picture(), m * shrink, alpha);
}

bool WebView::hitsContent(float lx, float ly) const {
    return lx >= 0 && ly >= 0 && lx < float(width_) && ly < float(height_);
}

bool WebView::contentBounds(SDL_FRect& out) const {
    out = SDL_FRect{0, 0, float(width_), float(height_)};
    return true;
}

std::string WebView::linkAt(float lx, float ly) const {
    const Page& p = *page_;
    if (!ready_ || !p.document || !hitsContent(lx, ly)) return "";
    // Links are found in the layout that is drawn.
    const_cast<WebView*>(this)->layout();
    const int cx = int(lx), cy = int(ly);
    // The first pair is the point on the page, the second the point in the view, which litehtml
    // uses for fixed elements: at y 30 with a scroll of 200 they are 230 and 30. The hit is often
    // text or a picture inside the link, hence the climb through the parents.
    for (auto el = p.document->root()->get_element_by_point(cx, cy + scrollY_, cx, cy); el; el = el->parent()) {
        const char* tag = el->get_tagName();
        const char* href = el->get_attr("href");
        if (tag && href && litehtml::t_strcasecmp(tag, "a") == 0) return p.container.resolve(href);
    }
    return "";
}

std::string WebView::clickAt(float lx, float ly) {
    const std::string link = linkAt(lx, ly);
    if (link.empty()) return "";
    auto self = shared_from_this();
    if (locationChanging(link)) loadURL(link);
    return link;
}

bool WebView::locationChanging(const std::string& url) {
    Value data = Value::object();
    data["location"] = url;
    Event e(kLocationChanging, false, true, data);
    dispatchEvent(e);
    return !e.isDefaultPrevented();
}

// Tells drags from clicks. dragged_ outlives the release, so the click that follows can still see
// it, and only the next press clears it.
void WebView::listenToMouse() {
    addEventListener(MouseEvent::kMouseDown, EventListener([this](Event& e) {
                         auto* m = dynamic_cast<MouseEvent*>(&e);
                         if (!m) return;
                         pressed_ = true;
                         dragged_ = false;
                         pressY_ = m->localY;
                         pressScroll_ = scrollY_;
                     }));
    addEventListener(MouseEvent::kMouseMove, EventListener([this](Event& e) {
                         auto* m = dynamic_cast<MouseEvent*>(&e);
                         if (!m) return;
                         if (pressed_ && m->buttonDown) {
                             const float dy = m->localY - pressY_;
                             if (std::fabs(dy) > kDragSlop) dragged_ = true;
                             // Counted from where the press began, so rounding does not add up:
                             // pressed at y 100 with scroll 50, a move to y 70 gives 80.
                             if (dragged_) setScrollY(pressScroll_ - int(std::lround(dy)));
                         } else {
                             overLink_ = !linkAt(m->localX, m->localY).empty();
                         }
                     }));
    addEventListener(MouseEvent::kMouseUp, EventListener([this](Event&) { pressed_ = false; }));
    addEventListener(MouseEvent::kClick, EventListener([this](Event& e) {
                         auto* m = dynamic_cast<MouseEvent*>(&e);
                         if (!m || dragged_) return;
                         clickAt(m->localX, m->localY);
                     }));
}

// Without a document and with ready_ false, drawing, measuring and link lookup return early.
// location_ is kept, so reload() can still bring the page back.
void WebView::dispose() {
    stop();
    Page& p = *page_;
    p.document.reset();
    ready_ = false;
    html_.clear();
    if (parent()) parent()->removeChild(shared_from_this());
}

}  // namespace platform::web
