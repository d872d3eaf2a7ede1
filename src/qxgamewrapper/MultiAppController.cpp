/*
 * Runs a picker screen that games are started from and return to. start() waits for one timer,
 * lets the content updater run if it is asked for, then loads the picker module at the bottom of
 * the stage; once loaded, it is placed and its content handed to the PickerScreen. Loading a game
 * gives the stage back its earlier content size, and quitting one restores the picker's scale mode
 * and stretch before the picker reappears. Whether the picker is on the stage decides what the
 * back key and closing the more-games page do.
 */
#include "qxgamewrapper/MultiAppController.h"

#include <cmath>

#include "platform/runtime/KeyboardEvent.h"
#include "platform/runtime/LoaderContext.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/URLRequest.h"
#include "platform/runtime/Value.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/ApiProxy.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/FileStorage.h"
#include "qxgamewrapper/GameWrapper.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/HostServices.h"
#include "qxgamewrapper/LocalLoader.h"
#include "qxgamewrapper/PickerScreen.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/WrapperAPI.h"

namespace qxgamewrapper {

using namespace platform::runtime;

namespace {

std::string numberText(double v) { return Value(v).toText(); }

}  // namespace

MultiAppController::MultiAppController(Stage* stage, SDL_Rect screenRect, std::shared_ptr<AppContext> context)
    : AppController(stage, screenRect, std::move(context)) {
    urlHandler_ = this->context() ? this->context()->urlHandler : nullptr;
    PickerScreen::Services s;
    // The advert and web view factories are looked up at each call, so they may be installed after
    // construction; without one the picker gets null.
    s.makeAd = [this](const std::string& gameId) -> std::shared_ptr<adservices::InGameAd> {
        auto& factory = services().api().inGameAdFactory;
        return factory ? factory(this->stage(), this->context(), gameId) : nullptr;
    };
    s.makeWebView = [this](const SDL_Rect& rect, const std::string& address,
                           std::shared_ptr<urlHandlers::IURLHandler> handler)
        -> std::shared_ptr<urlHandlers::IWebViewReviews> {
        return webViewFactory ? webViewFactory(rect, address, std::move(handler)) : nullptr;
    };
    // Asked anew at each call, unlike the URL handler, which stays the one of the context given at
    // construction.
    s.context = [this] { return this->context(); };
    s.urlHandler = urlHandler_;
    s.log = [this](const std::string& text, int level) { log(text, level); };
    picker_ = std::make_unique<PickerScreen>(*this, std::move(s));
}

MultiAppController::~MultiAppController() {
    if (waitTimer_) waitTimer_->stop();
    // The stage's hold on a focused picker field would outlive the picker's
    // code: the field leaves the keyboard first (and keeps a typed name).
    if (Stage* s = stage(); s && s->focus()) s->setFocus(nullptr);
    // The picker's display objects live in the host's domain; nothing of
    // this controller stays bound to them.
    picker_.reset();
    // The stage shares ownership of the loader and others may too, so its listeners, which capture
    // this controller, are taken off before it leaves the stage.
    if (dadarPickerLoader_) {
        dadarPickerLoader_->contentLoaderInfo().removeEventListener(events::kComplete, loadedListener_);
        dadarPickerLoader_->contentLoaderInfo().removeEventListener(events::kIoError, failedListener_);
        dadarPickerLoader_->removeEventListeners();
        if (dadarPickerLoader_->parent()) dadarPickerLoader_->parent()->removeChild(dadarPickerLoader_);
    }
}

void MultiAppController::start() {
    debug("starting wait timer");
    waitTimer_ = std::make_unique<Timer>(WAIT_DELAY, 1);
    waitListener_ = EventListener([this](Event&) { onWaitComplete(); });
    waitTimer_->addEventListener(events::kTimerComplete, waitListener_);
    waitTimer_->start();
}

void MultiAppController::onWaitComplete() {
    if (ALSettings::isPresent("dup") && contentUpdater) {
        // The updater may report after this controller is destroyed; the expired weak reference
        // then turns the report into nothing.
        std::weak_ptr<bool> alive = alive_;
        // Shared rather than a plain captured flag, so that every copy of the completion closure
        // sees the same state.
        auto done = std::make_shared<bool>(false);
        contentUpdater(stage(), CONTENT_FOLDER, [this, alive, done] {
            // The updater reports once; a second report loads nothing again.
            if (!alive.lock() || *done) return;
            *done = true;
            loadPicker();
        });
        return;
    }
    if (ALSettings::isPresent("dup")) debug("No content updater in this build; loading the picker.");
    loadPicker();
}

void MultiAppController::loadPicker() {
    debug("Stage scaling mode is:" + std::string(Stage::scaleModeName(stage()->scaleMode())));
    dadarPickerLoader_ = std::make_shared<LocalLoader>();
    dadarPickerLoader_->setName("dadarPicker");
    // A setting that reads as NaN leaves its axis at scale 1; a "cox" of 0.5 halves the picker's
    // width.
    const double cox = ALSettings::getNumber("cox"), coy = ALSettings::getNumber("coy");
    dadarPickerLoader_->setScaleX(std::isnan(cox) ? 1.f : float(cox));
    dadarPickerLoader_->setScaleY(std::isnan(coy) ? 1.f : float(coy));
    // Index 0 puts the picker beneath whatever the stage already holds.
    stage()->addChildAt(dadarPickerLoader_, 0);

    std::weak_ptr<bool> alive = alive_;
    loadedListener_ = EventListener([this, alive](Event&) {
        if (alive.lock()) onPickerLoaded();
    });
    failedListener_ = EventListener([this, alive](Event& e) {
        if (alive.lock()) onPickerFailed(e.data.get("text").toText());
    });
    // Completion comes from the loader's info object, but LocalLoader dispatches a failed fetch
    // from itself, so failures are listened for in both places. The listeners are bound before
    // load() so that no early event is missed.
    dadarPickerLoader_->contentLoaderInfo().addEventListener(events::kComplete, loadedListener_);
    dadarPickerLoader_->contentLoaderInfo().addEventListener(events::kIoError, failedListener_);
    dadarPickerLoader_->addEventListener(events::kIoError, failedListener_);
    dadarPickerLoader_->addEventListener(events::kSecurityError, failedListener_);

    LoaderContext loadContext;
    loadContext.domain = ModuleLoader::Domain::Host;
    loadContext.allowCodeImport = true;
    dadarPickerLoader_->load(URLRequest(FileStorage::getFilePath(FileStorage::moduleFile(PICKER_NAME))), loadContext);
}

void MultiAppController::onPickerFailed(const std::string& text) {
    // Without its picker the host has nothing to offer; the reason goes to the log.
    log("[ERROR] could not load the picker " + FileStorage::moduleFile(PICKER_NAME) + ": " + text, 2);
}

void MultiAppController::onPickerLoaded() {
    HostDebug::textDebug("Dadar Picker has loaded.");
    placePicker();
    // Recorded after placePicker(), which may have switched the stage to exact fit: onGameQuit()
    // returns to this mode, not to the one before placement.
    combiPickerStageState_ = stage()->scaleMode();
    // Content that is not a container makes the cast null, and the picker screen is handed that
    // null.
    auto root = std::dynamic_pointer_cast<DisplayObjectContainer>(dadarPickerLoader_->content());
    picker_->setPicker(root);
}

// Picks one of three layouts: a forced unscaled stage, where "csc" may scale the picker itself; a
// standard stage, where the picker is centred; and otherwise exact fit, where the stage's content
// size is changed instead of the picker.
void MultiAppController::placePicker() {
    Stage& s = *stage();
    const int width = s.stageWidth(), height = s.stageHeight();
    if (ALSettings::getSetting("stg") == std::optional<std::string>("noScaleForced")) {
        debug("Stage scaling mode is:" + std::string(Stage::scaleModeName(s.scaleMode())));
        if (ALSettings::isOn("csc")) {
            // Scales from a base of 1024 by 600, replacing the scales set in loadPicker(): a stage
            // of 1280 by 800 gives 1.25 across and about 1.33 down.
            dadarPickerLoader_->setScaleX(float(width / 1024.0));
            dadarPickerLoader_->setScaleY(float(height / 600.0));
        }
    } else if (GameWrapper::standardStage(width, height)) {
        const SDL_Rect& start = QXGameWrapper::originalScreenRect;
        // Half of the spare room goes on each side: with a start width of 1024, a stage 1280 wide
        // gives x = 128.
        const double x = (width - start.w) / 2.0, y = (height - start.h) / 2.0;
        dadarPickerLoader_->setX(float(x));
        dadarPickerLoader_->setY(float(y));
        // The host's shared context is preferred and this controller's own is the fallback; the
        // offset is cut to a whole number, so 37.5 is stored as 37.
        if (auto& ctx = QXGameWrapper::ctx ? QXGameWrapper::ctx : context()) ctx->yOffset = int(y);
        debug("Y offset to center content:" + numberText(y));
    } else {
        s.setScaleMode(Stage::ScaleMode::ExactFit);
        stretchedToPicker_ = true;
        // Saved before stretchStageToPicker() overwrites it, because releaseStageFromPicker()
        // hands this size back for a title.
        contentWidthBefore_ = s.contentWidth();
        contentHeightBefore_ = s.contentHeight();
        stretchStageToPicker();
    }
}

void MultiAppController::stretchStageToPicker() {
    // Exact fit stretches the content size to the window: the picker's own
    // size, so that the picker fills the window in both directions.
    if (!stretchedToPicker_ || !dadarPickerLoader_) return;
    const auto& info = dadarPickerLoader_->contentLoaderInfo();
    // A picker without a positive width and height leaves the content size as it is.
    if (info.width() > 0 && info.height() > 0) stage()->setContentSize(info.width(), info.height());
}

void MultiAppController::releaseStageFromPicker() {
    // A title is laid out against the stage the host started with.
    if (stretchedToPicker_) stage()->setContentSize(contentWidthBefore_, contentHeightBefore_);
}

void MultiAppController::loadGame(const std::string& gameURL) {
    // Must come before the base class starts the load, so that the game begins on the restored
    // content size.
    releaseStageFromPicker();
    AppController::loadGame(gameURL);
}

// Also true while the picker is still loading, since loadPicker() adds its loader to the stage at
// once; false before that and after hidePicker().
bool MultiAppController::pickerOnStage() const {
    return dadarPickerLoader_ && dadarPickerLoader_->parent() == stage();
}

void MultiAppController::hidePicker() {
    log("hiding picker", 0);
    // Only the stage lets go of the loader; the member keeps it and its content, so showPicker()
    // can put it back without loading again.
    if (dadarPickerLoader_ && dadarPickerLoader_->parent()) dadarPickerLoader_->parent()->removeChild(dadarPickerLoader_);
    picker_->hideItems();
}

void MultiAppController::showPicker() {
    debug("showing picker");
    if (dadarPickerLoader_) stage()->addChildAt(dadarPickerLoader_, 0);
    picker_->showItems();
    debug("MultiAppController.onGameQuit after restoring stage it is:" +
          std::string(Stage::scaleModeName(stage()->scaleMode())));
}

void MultiAppController::onGameQuit() {
    Stage& s = *stage();
    debug("MultiAppController.onGameQuit stage scaling mode is:" + std::string(Stage::scaleModeName(s.scaleMode())));
    debug("Stage scaleX:" + numberText(s.scaleX()) + "  Stage scaleY:" + numberText(s.scaleY()));
    AppController::onGameQuit();
    // The game may have left another scale mode, so the recorded one is set again once the base
    // class has ended the game. The stretch that follows does nothing unless placePicker() chose
    // exact fit.
    s.setScaleMode(combiPickerStageState_);
    stretchStageToPicker();
    debug("MultiAppController.onGameQuit after restoring stage it is:" + std::string(Stage::scaleModeName(s.scaleMode())));
    showPicker();
}

void MultiAppController::showMoreGames(const std::string& catName, const std::string& newBaseUrl) {
    // The picker's web view stays hidden while the more-games page is up; closeMoreGames() shows
    // it again.
    picker_->hideWebView();
    AppController::showMoreGames(catName, newBaseUrl);
}

void MultiAppController::showMoreGamesCategory(const std::string& catName) {
    picker_->hideWebView();
    AppController::showMoreGames(catName);
}

void MultiAppController::showMorePocketChangeGames() {
    picker_->hideWebView();
    AppController::showMoreGames("", WrapperAPI::rewardsMoreGamesSite());
}

void MultiAppController::closeMoreGames() {
    // With a title in the picker's place, the web view stays hidden, or it would appear over the
    // game.
    if (pickerOnStage()) picker_->showWebView();
    AppController::closeMoreGames();
}

void MultiAppController::shutDownAd() { picker_->shutDownAd(); }

// Offers the back key to an open more-games page first, then to a game that handles it, and last
// uses it to return to the picker. With the picker itself on the stage and no taker, the event is
// left unconsumed for other listeners and the default action.
void MultiAppController::onMainKeyDown(KeyboardEvent& event) {
    if (event.keyCode != BACK_KEY) return;
    debug("Back Button Pressed:" + std::to_string(event.keyCode));
    if (showingMoreGames()) {
        closeMoreGames();
        consume(event);
        return;
    }
    if (ApiProxy* proxy = gameWrapper().apiProxy()) {
        // Read at each press, so a game can switch its handling on and off while it runs.
        const Value handles = proxy->apiClass() ? proxy->apiClass()->get("gameHandlesBackButton") : Value();
        if (handles.isBool()) debug("API has game handles back button variable");
        if (handles.toBool(false)) {
            debug("its set to true.  We tell the game back was pressed and stop propigation.");
            notifyGame(GameWrapper::USER_PRESSED_BACK_BUTTON);
            consume(event);
            return;
        }
        debug("Game is not handling handling back button so we default to normal behaviour.");
    }
    // A title runs (or failed to start) over the picker: back to the picker.
    if (!pickerOnStage()) {
        onGameQuit();
        consume(event);
    }
}

// Holds back both the key's default action and the listeners not yet called, so a handled press
// has no second effect.
void MultiAppController::consume(KeyboardEvent& event) {
    event.preventDefault();
    event.stopImmediatePropagation();
}

void MultiAppController::debug(const std::string& line) const { HostDebug::textDebug(line); }

}  // namespace qxgamewrapper
