#pragma once

#include <memory>
#include <string>

#include <SDL_rect.h>

#include "platform/codec/Picture.h"
#include "platform/runtime/Bitmap.h"
#include "platform/runtime/DisplayObject.h"

namespace platform::runtime {
class Stage;
}

namespace platform::web {

// A web page shown over the stage in a rectangle (its view port): HTML and
// CSS laid out and drawn with litehtml, the page, its style sheets and its
// pictures fetched with the URL loader, text set in the platform's fonts,
// pictures read by its decoders. There is no script engine: scripts in a
// page are never run. It draws through the same renderer as every other
// display object, so a window and a headless run show the same pixels.
//
// Events, always from the main loop:
//   "locationChanging" (cancelable) data {location}: a link in the page was
//       followed, or the page's address redirected elsewhere; cancelling it
//       keeps the view where it was.
//   "complete": the page, its style sheets and its pictures have arrived
//       (a picture or style sheet that fails does not stop the page).
//   "error" data {text, errorID}: the page itself could not be loaded.
//
// A drag over the page scrolls it; a click that did not drag follows the
// link under it.
class WebView : public runtime::DisplayObject {
public:
    static constexpr const char* kLocationChanging = "locationChanging";
    static constexpr const char* kComplete = "complete";
    static constexpr const char* kError = "error";
    // A page's request fails after this long without data.
    static constexpr double kTimeoutMs = 30000;
    // A press that moves further than this (pixels) scrolls and follows no link.
    static constexpr float kDragSlop = 8;

    WebView();
    ~WebView() override;

    // The rectangle, in the coordinates of the stage.
    void setViewPort(const SDL_Rect& rect);
    SDL_Rect viewPort() const;
    // Shows the view on top of a stage's children; null takes it off.
    void setStage(runtime::Stage* stage);

    // Loads a page; what the view loaded so far is dropped.
    void loadURL(const std::string& url);
    // Shows HTML text as if it came from `baseUrl`.
    void loadString(const std::string& html, const std::string& baseUrl = "");
    void reload();
    // Stops every running request; no event follows for them.
    void stop();
    bool isLoading() const { return loading_; }
    // The page's address (after redirects) and its <title>.
    const std::string& location() const { return location_; }
    std::string title() const;

    // Follows the link under a point of the view port, as a click does.
    // Returns the link's address, or empty when there is none.
    std::string clickAt(float x, float y);
    // The link's address under a point of the view port, or empty.
    std::string linkAt(float x, float y) const;

    int scrollY() const { return scrollY_; }
    void setScrollY(int y);
    // The laid-out page's height (CSS pixels); 0 before a page shows.
    int contentHeight() const;

    // Lays the page out again at the next draw (and draws it again).
    void invalidate();
    // Off the stage, every request stopped, the page dropped; listeners stay.
    void dispose();

    const char* typeName() const override { return "WebView"; }
    bool isInteractive() const override { return true; }
    void render(render::Renderer& renderer, const runtime::Matrix& toWindow, float alpha) override;
    bool hitsContent(float localX, float localY) const override;
    bool contentBounds(SDL_FRect& out) const override;
    bool showsHandCursor() const override { return overLink_; }

    struct Page;

private:
    void startLoad(const std::string& url);
    void onPageArrived();
    void onPageFailed(const std::string& text, int status);
    void build();
    void onResourceSettled(bool style);
    void maybeComplete();
    void layout();
    void paint(float density);
    bool locationChanging(const std::string& url);
    void listenToMouse();

    std::unique_ptr<Page> page_;
    int width_ = 0, height_ = 0;
    std::string location_, requested_, html_;
    bool loading_ = false, ready_ = false, layoutDirty_ = true, pixelsDirty_ = true;
    int scrollY_ = 0;
    float drawnDensity_ = 0;
    bool pressed_ = false, dragged_ = false, overLink_ = false;
    float pressY_ = 0;
    int pressScroll_ = 0;
    runtime::Bitmap::Texture texture_;
};

}  // namespace platform::web
