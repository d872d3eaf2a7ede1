/*
 * Turns a loaded display tree into working behaviour by reading child names split at underscores,
 * so that "btn_showpage_2" becomes a button that shows page_2. setPicker stores the root and
 * starts a recursive read, which binds buttons and text fields and opens the advert box or web
 * view that a visible container asks for. Switching pages closes what the old page opened, shows
 * the new page and reads it through the same path, so one sprite may be read several times and
 * binding has to tolerate that. The showingAd_ and showingReview_ flags record what the current
 * page wants on screen, which lets the host hide those items and later restore them.
 */
#include "qxgamewrapper/PickerScreen.h"

#include <cmath>

#include "apis/QXGameDataAPI.h"
#include "ovk/oudi/OUDI.h"
#include "platform/runtime/DisplayObjectContainer.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/TextField.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/FileStorage.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/IPickerController.h"
#include "qxgamewrapper/PublisherSites.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/adservices/InGameAd.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/urlHandlers/IURLHandler.h"
#include "qxgamewrapper/urlHandlers/IWebViewReviews.h"
#include "qxgamewrapper/urlHandlers/SimpleURL.h"
#include "ui/StageButtonAdapter.h"
#include "ui/StartGameCommand.h"
#include "wintermoss/core/InlineCommand.h"

namespace qxgamewrapper {

using platform::runtime::DisplayObject;
using platform::runtime::DisplayObjectContainer;
using platform::runtime::LocalStore;
using platform::runtime::TextField;
using platform::runtime::Value;

namespace {

int rounded(double v) { return int(std::lround(v)); }

std::string rectText(const SDL_Rect& r) { return TextTools::rectText(r.x, r.y, r.w, r.h); }

std::shared_ptr<LocalStore> nameStore() { return LocalStore::getLocal(PickerScreen::kPlayerNameStore); }

}  // namespace

PickerScreen::PickerScreen(IPickerController& controller, Services services)
    : controller_(controller), services_(std::move(services)) {
    // The listeners are made once and kept as members, because removing them from a field later
    // needs the same objects that were added. Nothing is attached until a player-name field is
    // read.
    onFocusIn_ = platform::runtime::EventListener([this](platform::runtime::Event&) { onPlayerNameFocusIn(); });
    onFocusOut_ = platform::runtime::EventListener([this](platform::runtime::Event&) { onPlayerNameFocusOut(); });
    onChange_ = platform::runtime::EventListener([this](platform::runtime::Event&) { onPlayerNameChange(); });
}

PickerScreen::~PickerScreen() {
    // The picker's sprites may outlive this object: nothing of it stays bound.
    unbindPlayerName();
    // Reset only after unbindPlayerName, which still needs these listeners to detach them from the
    // field.
    onFocusIn_.reset();
    onFocusOut_.reset();
    onChange_.reset();
}

// A null root is kept but not read; switchPage then finds no page and only logs.
void PickerScreen::setPicker(std::shared_ptr<DisplayObjectContainer> root) {
    dadarPicker_ = std::move(root);
    if (dadarPicker_) parseChildren(*dadarPicker_);
}

// Reads each child by name, and first descends into child 0 whatever its name, to reach content
// wrapped in unnamed layers. A first child that is a visible page is therefore read twice, once by
// this descent and once by readChild, so the bindings below must bear repetition.
void PickerScreen::parseChildren(DisplayObjectContainer& container) {
    // A copy: a binding may change the container while it is read.
    const std::vector<std::shared_ptr<DisplayObject>> children = container.children();
    HostDebug::textDebug("children in dadar picker: " + std::to_string(children.size()));
    for (size_t i = 0; i < children.size(); ++i) {
        const auto& child = children[i];
        HostDebug::textDebug("child name: " + child->name());
        if (i == 0) {
            if (auto* inner = child->asContainer()) {
                HostDebug::textDebug("We look deeper into initial levels, in case something is buried." +
                                     child->name());
                parseChildren(*inner);
            }
        }
        // The first child is still read by its own name after the descent, since it may itself be
        // a page or a button.
        readChild(container, child);
    }
}

// Chooses by the whole name for the two text fields, otherwise by the part before the first
// underscore. A name of no known kind is ignored, as is a field or page name on an object of
// another type.
void PickerScreen::readChild(DisplayObjectContainer& container, const std::shared_ptr<DisplayObject>& child) {
    const std::string& name = child->name();
    if (name == "txt_playerName" || name == "txt_deviceId") {
        auto field = std::dynamic_pointer_cast<TextField>(child);
        if (!field) return;
        if (name == "txt_playerName") bindPlayerName(std::move(field));
        else bindDeviceId(std::move(field));
        return;
    }
    const std::vector<std::string> parts = TextTools::split(name, '_');
    const std::string& kind = parts[0];
    if (kind == "page") {
        // Hidden pages are skipped here, so their adverts and web views wait until switchPage
        // shows the page. If several pages are visible, the last one read becomes the current
        // page.
        if (parts.size() < 2 || !child->visible()) return;
        auto page = std::dynamic_pointer_cast<DisplayObjectContainer>(child);
        if (!page) return;
        currentPage_ = page;
        parseChildren(*page);
    } else if (kind == "event") {
        if (parts.size() >= 3 && parts[1] == "reportGameState") {
            // The picker's art says "mainMenu"; the overlays know the game state "main_menu".
            overlays::OverlayManager::checkOverlaysWithGameLocation(parts[2] == "mainMenu" ? "main_menu" : parts[2]);
        }
    } else if (kind == "content") {
        readContent(container, *child, parts);
    } else if (kind == "btn") {
        readButton(child, parts);
    }
}

// Opens the advert or web view a placeholder child stands for, using the child's position; only
// the web view also takes its size. A name lacking its third part is logged and ignored.
void PickerScreen::readContent(DisplayObjectContainer& container, DisplayObject& child,
                               const std::vector<std::string>& parts) {
    const std::string& name = child.name();
    if (parts.size() < 2) {
        log("Error: " + name + " is a content type but does not have additional parameters");
        return;
    }
    if (parts[1] == "ad300x250") {
        if (parts.size() < 3) {
            log("Error: " + name +
                  " is an game ad but does not have all the needed information.  Format should be "
                  "content_ad300x250_{type}");
            return;
        }
        // The first-child descent can enter a hidden page, so the container's visibility is tested
        // again before anything opens.
        if (container.visible()) onShowAd(rounded(child.x()), rounded(child.y()), parts[2]);
    } else if (parts[1] == "webview") {
        if (parts.size() < 3) {
            log("Error: " + name +
                  " is a web view but does not have the page name.  Format should be content_webview_[pagename]");
            return;
        }
        auto context = services_.context ? services_.context() : nullptr;
        // For content_webview_home the address is the web root followed by /newsfeed/, the
        // platform name and /home.
        const std::string address = PublisherSites::webRoot() + "/newsfeed/" +
                                    (context ? context->getPlatformName() : std::string()) + "/" + parts[2];
        log("Opening newsfeed to " + address);
        if (!container.visible()) return;
        // The web view's top edge is shifted by the context's yOffset before rounding: y 100 with
        // an offset of 20 gives 120. Without a context the child's own y is used.
        const SDL_Rect rect{rounded(child.x()), rounded(child.y() + (context ? context->yOffset : 0)),
                            rounded(child.width()), rounded(child.height())};
        onShowWebView(rect, address);
    }
}

// Maps the second name part to an action and binds the button to it; an unknown action leaves the
// sprite unbound. Actions that need an argument log the expected name format and bind nothing when
// it is absent.
void PickerScreen::readButton(const std::shared_ptr<DisplayObject>& child, const std::vector<std::string>& parts) {
    const std::string& name = child->name();
    if (parts.size() < 2) {
        log("Error: " + name + " is a btn type but does not have additional parameters");
        return;
    }
    const std::string& action = parts[1];
    const bool hasArgument = parts.size() >= 3;
    // Only the third part is taken, so an argument cannot itself contain an underscore.
    const std::string argument = hasArgument ? parts[2] : std::string();
    if (action == "showpage") {
        if (!hasArgument) {
            log("Error: " + name +
                  " is btn of type showpage but does not have a page number.  Format should be "
                  "btn_showpage_[pageNum]");
            return;
        }
        bindButton(child, "showPageNumber", [this](const std::string& n) { switchPage(n); }, argument);
    } else if (action == "showNextAd") {
        bindButton(child, "showNextAd", [this](const std::string&) { showNextAd(); });
    } else if (action == "moregamescategory") {
        if (!hasArgument) {
            log("Error: " + name +
                  " is btn of type moregamescategory but does not have the category name.  Format should be "
                  "btn_moregamescategory_[categoryname]");
            return;
        }
        bindButton(
            child, "showMoreGamesCategory", [this](const std::string& c) { controller_.showMoreGamesCategory(c); },
            argument);
    } else if (action == "moregames") {
        bindButton(child, "showMoreGames", [this](const std::string&) { controller_.showMoreGames(); });
    } else if (action == "quit") {
        bindButton(child, "onGameQuit", [this](const std::string&) { controller_.quitApp(); });
    } else if (action == "openapppurchasepage") {
        if (!hasArgument) {
            log("Error: " + name +
                  " is btn of type openAppPurchasePage but does not have the app name.  Format should be "
                  "btn_openapppurchasepage_[appname]");
            return;
        }
        bindButton(
            child, "openAppPurchasePage", [this](const std::string& p) { onOpenAppPurchasePage(p); }, argument);
    } else if (action == "loadgame") {
        if (!hasArgument) {
            log("Error: " + name +
                  " is btn of type loadgame but does not have the game name.  Format should be "
                  "btn_loadgame_[modulename], the file extension left off");
            return;
        }
        // The module's file path is worked out now, when the button is read, and not when it is
        // pressed.
        keepAdapter(std::make_unique<ui::StageButtonAdapter>(
            child, std::make_shared<ui::StartGameCommand>(FileStorage::getFilePath(FileStorage::moduleFile(argument)),
                                                          controller_)));
    }
}

void PickerScreen::bindButton(const std::shared_ptr<DisplayObject>& child, const std::string& label,
                              std::function<void(const std::string&)> action, const std::string& argument) {
    // The page number, category or package travels as the command's one argument.
    std::vector<Value> args;
    // An empty argument is left out of the list, and the command then calls the action with an
    // empty string.
    if (!argument.empty()) args.emplace_back(argument);
    auto command = std::make_shared<wintermoss::core::InlineCommand>(
        label, [action = std::move(action)](const std::vector<Value>& a) { action(a.empty() ? "" : a[0].toText()); },
        std::move(args));
    keepAdapter(std::make_unique<ui::StageButtonAdapter>(child, std::move(command)));
}

// Kept adapters stay until this object is destroyed, so buttons remain bound across page switches
// and reading a page again adds no second binding.
void PickerScreen::keepAdapter(std::unique_ptr<ui::StageButtonAdapter> adapter) {
    // A sprite bound on an earlier read keeps that binding; the new adapter holds nothing.
    if (adapter->bound()) adapters_.push_back(std::move(adapter));
}

// The target page is looked up before any state changes, so that an unknown page number leaves the
// present page, advert and web view as they were.
void PickerScreen::switchPage(const std::string& pageNumber) {
    std::shared_ptr<DisplayObjectContainer> page;
    if (dadarPicker_) {
        page = std::dynamic_pointer_cast<DisplayObjectContainer>(dadarPicker_->getChildByName("page_" + pageNumber));
    }
    if (!page) {
        log("The picker has no page page_" + pageNumber + " to show");
        return;
    }
    // The old page's items must go before the new page is read, because that read may open new
    // ones and set the same flags again.
    shutDownAd();
    showingAd_ = false;
    if (showingReview_) {
        // The web view is hidden but not released; onShowWebView shows the same object again when
        // a later page asks for one.
        if (webViewReview_) webViewReview_->hide();
        showingReview_ = false;
    }
    if (currentPage_) currentPage_->setVisible(false);
    currentPage_ = page;
    // Must precede the read below: advert and web-view places open only in a visible container.
    // Hiding the old page first also makes switching to the page already shown work, as it is
    // hidden, shown and read again.
    currentPage_->setVisible(true);
    parseChildren(*currentPage_);
}

// The flag is set even when no box can be made, so users of the box test both the flag and the
// pointer.
void PickerScreen::onShowAd(double x, double y, const std::string& id) {
    showingAd_ = true;
    // One box at a time: a page read again replaces its box.
    if (inGameAd_) inGameAd_->shutdownAd();
    inGameAd_ = services_.makeAd ? services_.makeAd(id) : nullptr;
    if (!inGameAd_) return;
    // Set before loading starts, so that messages from the load already reach the log.
    inGameAd_->log = [this](const std::string& text) { log(text); };
    inGameAd_->loadAndShowAd(x, y);
}

void PickerScreen::onShowWebView(const SDL_Rect& rect, const std::string& address) {
    log("showing web view:" + rectText(rect));
    showingReview_ = true;
    // The view is created on the first request only. Later requests show the existing one, and
    // their rectangle and address serve just for creation.
    if (webViewReview_) {
        webViewReview_->show();
    } else if (services_.makeWebView) {
        webViewReview_ = services_.makeWebView(rect, address, services_.urlHandler);
    }
}

// Uses the first direct link whose package name matches. Without a context or a match, nothing
// opens and the failure is logged.
void PickerScreen::onOpenAppPurchasePage(const std::string& packageName) {
    HostDebug::textDebug("open app purchase:" + packageName);
    auto context = services_.context ? services_.context() : nullptr;
    if (context) {
        for (const auto& link : context->directLinks) {
            if (link.packageName() != packageName) continue;
            // The statistic is recorded before the link is handed over, and also when there is no
            // URL handler.
            apis::QXGameDataAPI::logStat(7, packageName);
            if (services_.urlHandler) services_.urlHandler->handleURL(urlHandlers::SimpleURL::parseString(link.url()));
            return;
        }
    }
    log("Unable to determine link URL when trying to open app purchase page for: " + packageName);
}

void PickerScreen::showNextAd() {
    if (inGameAd_) inGameAd_->showNextAd();
}

// Releasing the box makes a second call harmless and turns showNextAd into a no-op until another
// box is made.
void PickerScreen::shutDownAd() {
    if (!inGameAd_) return;
    inGameAd_->shutdownAd();
    inGameAd_.reset();
}

// Hides without clearing the flags or releasing the objects, because showItems relies on both to
// bring the same items back.
void PickerScreen::hideItems() {
    if (showingAd_ && inGameAd_) inGameAd_->hideAd();
    hideWebView();
}

void PickerScreen::showItems() {
    if (showingAd_ && inGameAd_) {
        // Steps first and shows second, so the box returns with its next advert.
        inGameAd_->showNextAd();
        inGameAd_->showAd();
    }
    showWebView();
}

void PickerScreen::hideWebView() {
    if (showingReview_ && webViewReview_) webViewReview_->hide();
}

void PickerScreen::showWebView() {
    if (showingReview_ && webViewReview_) webViewReview_->show();
}

void PickerScreen::bindPlayerName(std::shared_ptr<TextField> field) {
    // Runs before the assignment because unbindPlayerName works on the field still held.
    if (_playerNameField != field) unbindPlayerName();
    _playerNameField = std::move(field);
    auto store = nameStore();
    const Value& stored = store->data().get("name");
    // A missing or non-text entry counts as no name: the default is taken and saved at once, so
    // the first greeting reads "Welcome Player".
    if (stored.isText()) {
        _playerName = *stored.asText();
    } else {
        _playerName = kDefaultPlayerName;
        store->data()["name"] = _playerName;
        store->flush();
    }
    _playerNameField->setText("Welcome " + _playerName);
    // The same listeners each time: a field read again is bound once.
    _playerNameField->addEventListener(platform::runtime::events::kFocusIn, onFocusIn_);
    _playerNameField->addEventListener(platform::runtime::events::kFocusOut, onFocusOut_);
    _playerNameField->addEventListener(platform::runtime::events::kChange, onChange_);
}

void PickerScreen::unbindPlayerName() {
    if (!_playerNameField) return;
    _playerNameField->removeEventListener(platform::runtime::events::kFocusIn, onFocusIn_);
    _playerNameField->removeEventListener(platform::runtime::events::kFocusOut, onFocusOut_);
    _playerNameField->removeEventListener(platform::runtime::events::kChange, onChange_);
}

void PickerScreen::bindDeviceId(std::shared_ptr<TextField> field) {
    _deviceIdField = std::move(field);
    // Hidden on every binding; it appears only when showDeviceIdFor finds a matching name.
    _deviceIdField->setVisible(false);
    _deviceIdField->setText(ovk::oudi::OUDI::getOUDI().value_or(""));
}

// Swaps the greeting for the bare name while editing. Otherwise leaving the field would store the
// greeting as part of the name: "Welcome Ann" instead of "Ann".
void PickerScreen::onPlayerNameFocusIn() {
    if (_playerNameField) _playerNameField->setText(_playerName);
}

// Commits the edit: the typed text, or the default if the field was left empty, is stored and
// flushed, and only then is the greeting put back.
void PickerScreen::onPlayerNameFocusOut() {
    if (!_playerNameField) return;
    _playerName = _playerNameField->text().empty() ? std::string(kDefaultPlayerName) : _playerNameField->text();
    auto store = nameStore();
    store->data()["name"] = _playerName;
    store->flush();
    _playerNameField->setText("Welcome " + _playerName);
    // Takes the stored name, since the field's text now starts with the greeting and would not
    // match.
    showDeviceIdFor(_playerName);
}

// Checks the name at each edit without storing it; saving waits for the focus to leave.
void PickerScreen::onPlayerNameChange() {
    if (_playerNameField) showDeviceIdFor(_playerNameField->text());
}

void PickerScreen::showDeviceIdFor(const std::string& name) {
    if (!_deviceIdField) return;
    // The hidden name is a setting of the build; without it the field stays hidden.
    const auto hidden = ALSettings::getSetting(kHiddenNameSetting);
    // The comparison ignores case. An empty setting is refused outright, as an emptied field would
    // otherwise match it while the user types.
    _deviceIdField->setVisible(hidden && !hidden->empty() &&
                               TextTools::toLower(name) == TextTools::toLower(*hidden));
}

void PickerScreen::log(const std::string& line) const {
    if (services_.log) services_.log(line, 0);
}

}  // namespace qxgamewrapper
