#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL_rect.h>

#include "platform/runtime/EventDispatcher.h"

namespace platform::runtime {
class DisplayObject;
class DisplayObjectContainer;
class TextField;
}  // namespace platform::runtime

namespace ui {
class StageButtonAdapter;
}

namespace qxgamewrapper {

namespace adservices {
class InGameAd;
}
namespace urlHandlers {
class IURLHandler;
class IWebViewReviews;
}  // namespace urlHandlers

class AppContext;
class IPickerController;

// The picker module as the host gives it behaviour: the picker carries no
// code the host calls, so its children's names say what each one is
// (buttons, pages, advert and web-view places, the player-name field,
// location markers). Holds the picker's pages, its advert box and its web view.
class PickerScreen {
public:
    // What the picker's places reach of the host.
    struct Services {
        // A new advert box on the stage for the current store context and a game id.
        std::function<std::shared_ptr<adservices::InGameAd>(const std::string& gameId)> makeAd;
        // The web view over a stage rectangle, showing an address; empty
        // where the device has none.
        std::function<std::shared_ptr<urlHandlers::IWebViewReviews>(
            const SDL_Rect& rect, const std::string& address, std::shared_ptr<urlHandlers::IURLHandler> handler)>
            makeWebView;
        // The store context now in use.
        std::function<std::shared_ptr<AppContext>()> context;
        // The store context's URL handler, taken when the controller was made.
        std::shared_ptr<urlHandlers::IURLHandler> urlHandler;
        // The controller's developer log (text, level).
        std::function<void(const std::string& text, int level)> log;
    };

    static constexpr const char* kPlayerNameStore = "sel_name";
    static constexpr const char* kDefaultPlayerName = "Player";
    static constexpr const char* kDefaultAdId = "multiappcontroller";
    // The host setting that holds the hidden player name showing the device-id field.
    static constexpr const char* kHiddenNameSetting = "hpn";

    PickerScreen(IPickerController& controller, Services services);
    ~PickerScreen();
    PickerScreen(const PickerScreen&) = delete;
    PickerScreen& operator=(const PickerScreen&) = delete;

    // The loaded picker's root: kept as `dadarPicker` and read.
    void setPicker(std::shared_ptr<platform::runtime::DisplayObjectContainer> root);
    // The child-name reader.
    void parseChildren(platform::runtime::DisplayObjectContainer& container);

    // btn_showpage_N: the current page's advert box and web view go, page_N
    // of the root shows and is read. A page the picker lacks changes nothing.
    void switchPage(const std::string& pageNumber);
    void onShowAd(double x, double y, const std::string& id = kDefaultAdId);
    void onShowWebView(const SDL_Rect& rect, const std::string& address);
    void onOpenAppPurchasePage(const std::string& packageName);
    // btn_showNextAd: a box not yet shut down steps to its next advert.
    void showNextAd();
    void shutDownAd();

    // The picker leaves the stage: its advert box and web view hide.
    void hideItems();
    // The picker is back: its advert box steps to the next advert and shows, its web view shows.
    void showItems();
    // The more-games page covers the picker: the web view hides, and shows again after.
    void hideWebView();
    void showWebView();

    // The player-name steps.
    void onPlayerNameFocusIn();
    void onPlayerNameFocusOut();
    void onPlayerNameChange();

    const std::shared_ptr<platform::runtime::DisplayObjectContainer>& dadarPicker() const { return dadarPicker_; }
    const std::shared_ptr<platform::runtime::DisplayObjectContainer>& currentPage() const { return currentPage_; }
    bool showingAd() const { return showingAd_; }
    bool showingReview() const { return showingReview_; }
    const std::shared_ptr<adservices::InGameAd>& inGameAd() const { return inGameAd_; }
    const std::shared_ptr<urlHandlers::IWebViewReviews>& webViewReview() const { return webViewReview_; }
    const std::string& playerName() const { return _playerName; }
    platform::runtime::TextField* playerNameField() const { return _playerNameField.get(); }
    platform::runtime::TextField* deviceIdField() const { return _deviceIdField.get(); }

private:
    void readChild(platform::runtime::DisplayObjectContainer& container,
                   const std::shared_ptr<platform::runtime::DisplayObject>& child);
    void readContent(platform::runtime::DisplayObjectContainer& container, platform::runtime::DisplayObject& child,
                     const std::vector<std::string>& parts);
    void readButton(const std::shared_ptr<platform::runtime::DisplayObject>& child,
                    const std::vector<std::string>& parts);
    void bindButton(const std::shared_ptr<platform::runtime::DisplayObject>& child, const std::string& label,
                    std::function<void(const std::string&)> action, const std::string& argument = "");
    void keepAdapter(std::unique_ptr<ui::StageButtonAdapter> adapter);
    void bindPlayerName(std::shared_ptr<platform::runtime::TextField> field);
    void unbindPlayerName();
    void bindDeviceId(std::shared_ptr<platform::runtime::TextField> field);
    void showDeviceIdFor(const std::string& name);
    void log(const std::string& line) const;

    IPickerController& controller_;
    Services services_;
    std::shared_ptr<platform::runtime::DisplayObjectContainer> dadarPicker_;
    std::shared_ptr<platform::runtime::DisplayObjectContainer> currentPage_;
    bool showingAd_ = false;
    bool showingReview_ = false;
    std::shared_ptr<adservices::InGameAd> inGameAd_;
    std::shared_ptr<urlHandlers::IWebViewReviews> webViewReview_;
    std::string _playerName;
    std::shared_ptr<platform::runtime::TextField> _playerNameField;
    std::shared_ptr<platform::runtime::TextField> _deviceIdField;
    platform::runtime::EventListener onFocusIn_, onFocusOut_, onChange_;
    std::vector<std::unique_ptr<ui::StageButtonAdapter>> adapters_;
};

}  // namespace qxgamewrapper
