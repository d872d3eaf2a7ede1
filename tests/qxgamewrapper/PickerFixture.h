/*
 * Gives the picker tests a PickerScreen surrounded by fakes, and helpers that build picker art
 * without a module. The fake controller, advert boxes, web view, overlays and URL handler write
 * their calls as lines into one journal, so a test can check what was called and in which order
 * across all of them. A test builds a tree of named sprites, hands it to the screen, clicks, and
 * compares what take() returns.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "ServiceFakes.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/TextField.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/IPickerController.h"
#include "qxgamewrapper/PickerScreen.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/urlHandlers/IWebViewReviews.h"

namespace fakes {

// The app controller as the picker's buttons see it.
class PickerController : public qxgamewrapper::IPickerController, Recorder {
public:
    using Recorder::Recorder;
    void loadGame(const std::string& url) override { record("controller.loadGame(" + url + ")"); }
    void hidePicker() override { record("controller.hidePicker()"); }
    void showMoreGames(const std::string& cat, const std::string& base) override {
        record("controller.showMoreGames(" + cat + "," + base + ")");
    }
    void showMoreGamesCategory(const std::string& cat) override {
        record("controller.showMoreGamesCategory(" + cat + ")");
    }
    void quitApp() override { record("controller.quitApp()"); }
};

class WebView : public qxgamewrapper::urlHandlers::IWebViewReviews, Recorder {
public:
    using Recorder::Recorder;
    void hide() override { record("webView.hide()"); }
    void show() override { record("webView.show()"); }
    void dispose() override { record("webView.dispose()"); }
};

}  // namespace fakes

// A picker read by a PickerScreen whose advert boxes, web view, overlays,
// URL handler and controller all write to one journal.
class PickerFixture : public HostFixture {
protected:
    using Sprite = platform::runtime::Sprite;
    using TextField = platform::runtime::TextField;
    using DisplayObject = platform::runtime::DisplayObject;

    // Declared before the fakes that write to it. Members are destroyed in reverse order, so it
    // outlives them.
    fakes::Journal journal;
    fakes::PickerController controller{journal};
    // The screen gets this through a callback, so a test can change yOffset or directLinks after
    // the screen has been made.
    std::shared_ptr<qxgamewrapper::AppContext> context = qxgamewrapper::AppContext::desktopContext();
    std::shared_ptr<fakes::URLHandler> urlHandler = std::make_shared<fakes::URLHandler>(journal);
    // Keeps each box alive for the tests even after the screen has dropped it, and numbers them
    // from 1.
    std::vector<std::shared_ptr<fakes::AdBox>> boxes;
    std::unique_ptr<qxgamewrapper::PickerScreen> screen;

    void SetUp() override {
        HostFixture::SetUp();
        // Stores left open by an earlier test would still belong to its folder, so they are closed
        // before the root moves.
        platform::runtime::LocalStore::closeAll();
        platform::runtime::LocalStore::setStorageRoot(storageDir.string());
        qxgamewrapper::PublisherSites::setWebRoot("https://web.example");
        apis::QXGameDataAPI::init("picker", "device-1", "desktop", true);
        qxgamewrapper::ServiceInstance<qxgamewrapper::overlays::OverlayManager>::set(
            std::make_shared<fakes::Overlays>(journal));
        // Comes last, so that the screen finds the overlays, storage and web root already set.
        screen = makeScreen();
    }
    void TearDown() override {
        // The screen goes first, while the services and the journal it uses still exist. The
        // stores are closed before their root is cleared.
        screen.reset();
        qxgamewrapper::ServiceInstance<qxgamewrapper::overlays::OverlayManager>::set(nullptr);
        platform::runtime::LocalStore::closeAll();
        platform::runtime::LocalStore::setStorageRoot("");
        HostFixture::TearDown();
    }

    std::unique_ptr<qxgamewrapper::PickerScreen> makeScreen() {
        qxgamewrapper::PickerScreen::Services s;
        // The services capture this fixture, so a screen made here must not outlive it.
        s.makeAd = [this](const std::string& gameId) {
            journal.push_back("makeAd(" + gameId + ")");
            boxes.push_back(std::make_shared<fakes::AdBox>(journal, int(boxes.size()) + 1));
            return boxes.back();
        };
        s.makeWebView = [this](const SDL_Rect& r, const std::string& address,
                               std::shared_ptr<qxgamewrapper::urlHandlers::IURLHandler> handler) {
            // The handlers are compared as pointers: contextHandler means the very object given to
            // the screen as urlHandler.
            journal.push_back("makeWebView(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                              std::to_string(r.w) + "," + std::to_string(r.h) + "," + address +
                              (handler == urlHandler ? ",contextHandler" : ",otherHandler") + ")");
            return std::make_shared<fakes::WebView>(journal);
        };
        s.context = [this] { return context; };
        s.urlHandler = urlHandler;
        s.log = [this](const std::string& text, int level) {
            // Level 0 is left out: text x at level 0 gives log(x), at level 2 it gives log(x,2).
            journal.push_back("log(" + text + (level ? "," + std::to_string(level) : "") + ")");
        };
        return std::make_unique<qxgamewrapper::PickerScreen>(controller, std::move(s));
    }

    // Display objects of the picker's art.
    static std::shared_ptr<Sprite> sprite(const std::string& name, std::vector<std::shared_ptr<DisplayObject>> kids = {},
                                          float x = 0, float y = 0) {
        // Children keep the order given, which matters because the screen reads the first child of
        // the root more deeply than the others.
        auto s = std::make_shared<Sprite>();
        s->setName(name);
        s->setX(x);
        s->setY(y);
        for (auto& k : kids) s->addChild(k);
        return s;
    }
    static std::shared_ptr<Sprite> hidden(std::shared_ptr<Sprite> s) {
        s->setVisible(false);
        return s;
    }
    static std::shared_ptr<TextField> field(const std::string& name) {
        auto f = std::make_shared<TextField>();
        f->setName(name);
        return f;
    }
    // A sprite with a drawn box, so it has a size.
    static std::shared_ptr<Sprite> box(const std::string& name, float x, float y, float w, float h) {
        auto s = sprite(name, {}, x, y);
        s->graphics().beginFill(0x808080);
        s->graphics().drawRect(0, 0, w, h);
        s->graphics().endFill();
        return s;
    }
    static void click(DisplayObject& target) {
        platform::runtime::MouseEvent e(platform::runtime::MouseEvent::kClick, true, true);
        target.dispatchEvent(e);
    }
    // What the journal holds, which it then forgets.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
};
