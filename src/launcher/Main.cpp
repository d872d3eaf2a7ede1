/*
 * Shows three title pictures, loads the one picked as a module and then passes calls and events
 * between it and the host. Reaching the stage runs init, the host's ready event builds the
 * selector, and a tap on a title tears it down before loadModule starts. A finished load adds the
 * title's document; a failed one builds the selector again with a message. container_ is set while
 * the selector shows and loadedModule_ once a title has loaded, and handlers test them to tell
 * whether they have work. Relays are registered by name in the constructor, ahead of any title
 * that could call them.
 */
#include "launcher/Main.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "launcher/NetUtils.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Bitmap.h"
#include "platform/runtime/Loader.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Shape.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/TextField.h"
#include "platform/runtime/Trace.h"
#include "platform/tween/Transitions.h"
#include "platform/tween/Tween.h"
#include "qxgameapi/ConfigAPI.h"
#include "qxgameapi/QXGameAPI.h"

namespace launcher {

using platform::runtime::Bitmap;
using platform::runtime::DisplayObject;
using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::Loader;
using platform::runtime::MouseEvent;
using platform::runtime::Sprite;
using platform::runtime::Stage;
using platform::runtime::Value;
using qxgameapi::QXGameAPI;
namespace events = platform::runtime::events;

namespace {

// Read but not emptied by makePicture, because the selector is built a second time after a failed
// load.
std::array<std::vector<uint8_t>, Main::kPictureCount> gPictureFiles;

// A picture of exactly its size: the file's pixels where they fit, clear elsewhere.
std::shared_ptr<Bitmap> makePicture(Main::Picture which) {
    const Main::PicturePlace& place = Main::picturePlaces()[which];
    std::string error;
    auto art = Bitmap::fromBytes(gPictureFiles[which], &error);
    std::shared_ptr<Bitmap> bitmap;
    if (art && art->picture() && art->picture()->width == place.width && art->picture()->height == place.height) {
        bitmap = art;  // the file's own pixels, as they are
    } else {
        auto canvas = std::make_shared<platform::codec::Picture>();
        canvas->width = place.width;
        canvas->height = place.height;
        // Zero pixels are clear, so what the file does not cover stays see-through. A 600 x 300
        // file in a 571 x 304 place gives its left 571 columns, and the last 4 rows stay clear.
        // Rows are copied one at a time because the two widths, and so the row starts, can differ.
        canvas->pixels.assign(size_t(place.width) * size_t(place.height), 0u);
        if (art && art->picture()) {
            const platform::codec::Picture& p = *art->picture();
            const size_t width = size_t(std::min(place.width, p.width));
            for (int y = 0; y < std::min(place.height, p.height); ++y)
                std::memcpy(&canvas->pixels[size_t(y) * size_t(place.width)], &p.pixels[size_t(y) * size_t(p.width)],
                            width * sizeof(uint32_t));
        } else {
            platform::runtime::Trace::write("launcher: picture " + std::to_string(int(which)) +
                                            " cannot be shown: " + error);
        }
        // A picture that cannot be read still yields a clear one of full size. The selector
        // therefore keeps its child order, on which onClickContainer relies to find the title.
        bitmap = std::make_shared<Bitmap>(canvas);
    }
    bitmap->setX(place.x);
    bitmap->setY(place.y);
    return bitmap;
}

}  // namespace

// Indexed by Picture. For the three titles y is only where the fade begins; the end is in
// kFadeEndY in InitSprites, so moving a title means changing both.
const std::array<Main::PicturePlace, Main::kPictureCount>& Main::picturePlaces() {
    static const std::array<PicturePlace, kPictureCount> places{{
        {571, 304, 16, 0},    // Orrick, fades to y 14
        {571, 304, 16, 308},  // Caldrin, to y 326
        {571, 304, 16, 617},  // Selvane, to y 639
        {357, 55, 45, 964},   // more games
        {176, 55, 405, 964},  // quit
    }};
    return places;
}

void Main::setPictureFiles(std::array<std::vector<uint8_t>, kPictureCount> files) {
    gPictureFiles = std::move(files);
}

// Entry 0 belongs to child 1 of the selector, since child 0 is the background. The order must
// match the first three values of Picture.
const std::array<Main::TitleEntry, 3>& Main::titles() {
    static const std::array<TitleEntry, 3> entries{{
        {"gameorrick", "Play:Orrick"},
        {"gamecaldrin", "Play:Caldrin"},
        {"gameselvane", "Play:Selvane"},
    }};
    return entries;
}

Main::Main() {
    registerRelays();
    // Made once here, as the selector can be built more than once and destroy must remove the same
    // listener that initSelector added.
    frameListener_ = EventListener([this](Event&) { onEnterFrame(); });
    // The document starts once it is on the stage.
    addedListener_ = EventListener([this](Event&) {
        // Removed before init runs, so being put on the stage again does not start the launcher
        // twice.
        removeEventListener(events::kAddedToStage, addedListener_);
        init();
    });
    addEventListener(events::kAddedToStage, addedListener_);
}

Main::~Main() {
    // The tweens go first, while the pictures they move still exist.
    juggler_.purge();
    // The stage outlives this module: nothing of the module's code may stay on it.
    if (stage_) stage_->removeEventListener(events::kResize, resizeListener_);
    // The title's document goes before the title's code is unloaded.
    removeChildren();
    // removeChildren leaves this reference standing; it has to go too before the loader unloads
    // the module.
    loadedModule_.reset();
    if (loader_) loader_->unloadAndStop();
    clear();
}

// The relay's score is a whole number: fractions are cut as the title's
// integer would cut them, a score past the integer's range is held at its
// end (wrapping would post a huge score as a negative one), and a value
// that is no number at all (NaN) is no score: none is submitted.
std::optional<int32_t> Main::scoreOf(const Value& score) {
    const double v = score.toNumber(0);
    if (std::isnan(v)) return std::nullopt;
    // The limits are tested before the cast because converting a double outside the integer's
    // range is undefined in C++. So 12.9 gives 12, -12.9 gives -12 and 3e9 gives 2147483647.
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

void Main::registerRelays() {
    // A title may leave out trailing arguments: a missing text reads as empty and a missing number
    // as 0. The default arguments in the class play no part in calls by name.
    auto text = [](const std::vector<Value>& a, size_t i) { return i < a.size() ? a[i].toText() : std::string(); };
    auto number = [](const std::vector<Value>& a, size_t i) { return i < a.size() ? a[i].toNumber(0) : 0.0; };
    method("log", [this, text](const std::vector<Value>& a) { log(text(a, 0)); return Value(); });
    method("ShowMoreGames", [this](const std::vector<Value>&) { ShowMoreGames(); return Value(); });
    method("RequestQuit", [this](const std::vector<Value>&) { RequestQuit(); return Value(); });
    method("ShowAd", [this, number](const std::vector<Value>& a) {
        ShowAd(number(a, 0), number(a, 1));
        return Value();
    });
    method("RemoveAd", [this](const std::vector<Value>&) { RemoveAd(); return Value(); });
    method("Show3rdPartyAd", [this, text](const std::vector<Value>& a) { Show3rdPartyAd(text(a, 0)); return Value(); });
    method("OpenAppPurchasePage", [this, text](const std::vector<Value>& a) {
        OpenAppPurchasePage(text(a, 0));
        return Value();
    });
    method("ReportGameState", [this, text](const std::vector<Value>& a) { ReportGameState(text(a, 0)); return Value(); });
    method("SubmitScore", [this, text](const std::vector<Value>& a) {
        if (auto score = scoreOf(a.size() > 1 ? a[1] : Value())) SubmitScore(text(a, 0), *score, text(a, 2));
        return Value();
    });
    method("DisplayScoreboard", [this, text](const std::vector<Value>& a) {
        DisplayScoreboard(text(a, 0));
        return Value();
    });
    method("IsPackageInstalled", [this, text](const std::vector<Value>& a) {
        return Value(IsPackageInstalled(text(a, 0)));
    });
    method("GetPlatform", [this](const std::vector<Value>&) { return Value(GetPlatform()); });
    method("GrantAchievement", [this, text](const std::vector<Value>& a) { GrantAchievement(text(a, 0)); return Value(); });
    method("ShowShopScreen", [this](const std::vector<Value>&) { ShowShopScreen(); return Value(); });
    method("ShowMorePocketChangeGames", [this](const std::vector<Value>&) {
        ShowMorePocketChangeGames();
        return Value();
    });
    method("ShowRewardScreen", [this](const std::vector<Value>&) { ShowRewardScreen(); return Value(); });
    // Read through a function at each access, so the title sees the flag as it is now and not as
    // it was at registration.
    property("MoreGamesShowing", [this] { return Value(MoreGamesShowing); });
    property("ShowingAd", [this] { return Value(ShowingAd); });
}

// ---- start-up -------------------------------------------------------------

void Main::init() {
    Stage* s = stage();
    stage_ = s;
    s->setScaleMode(Stage::ScaleMode::NoScale);
    s->setAlign(Stage::Align::TopLeft);
    auto api = QXGameAPI::create(s, packageName);
    // Listening starts before gameReady, so a ready event sent during that call is not missed.
    readyListener_ = EventListener([this](Event&) { onApiReady(); });
    api->addEventListener("qxwContainerReady", readyListener_);
    QXGameAPI::gameReady();
}

void Main::onApiReady() {
    // Only the first ready event counts; a second would build another selector over this one.
    if (auto api = QXGameAPI::getInstance()) api->removeEventListener("qxwContainerReady", readyListener_);
    // These can be set up before any title exists, because passOn does nothing until loadedModule_
    // is set.
    pausingListener_ = EventListener([this](Event&) { passOn("onGamePausing"); });
    resumedListener_ = EventListener([this](Event&) { passOn("onGameResumed"); });
    quittingListener_ = EventListener([this](Event&) { passOn("onGameQuitting"); });
    QXGameAPI::addEventListener("qxwGamePausing", pausingListener_);
    QXGameAPI::addEventListener("qxwGameResumed", resumedListener_);
    QXGameAPI::addEventListener("qxwGameQuitting", quittingListener_);
    QXGameAPI::log("api ready");
    initSelector();
}

// Runs at start-up and again from loadFailed. It expects the previous selector to be gone, which
// destroy sees to before a load begins.
void Main::initSelector() {
    NetUtils::InitAnalytics();
    QXGameAPI::log("init selector");
    container_ = std::make_shared<Sprite>();
    container_->setName("selector");
    auto background = std::make_shared<platform::runtime::Shape>();
    background->graphics().beginFill(kBackground);
    background->graphics().drawRect(0, 0, kCanvasWidth, kCanvasHeight);
    background->graphics().endFill();
    // The background must be child 0: the hit test skips that index and counts the titles from 1.
    container_->addChild(background);
    InitSprites();
    // The fades move on with the frames while the selector shows.
    lastFrameTime_ = -1;
    addEventListener(events::kEnterFrame, frameListener_);
    clickListener_ = EventListener([this](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        onClickContainer(m.stageX, m.stageY);
    });
    container_->addEventListener(MouseEvent::kClick, clickListener_);
    addChild(container_);
    resizeListener_ = EventListener([this](Event&) { onResize(); });
    stage_->addEventListener(events::kResize, resizeListener_);
    // Runs onResize at once, so the canvas fits the window from the start and not only after the
    // first change of size.
    stage_->dispatchEvent(events::kResize);
}

void Main::InitSprites() {
    static constexpr float kFadeStart[3] = {0.3f, 0.6f, 0.9f};
    static constexpr float kFadeEndY[3] = {14, 326, 639};
    for (int i = 0; i < 3; ++i) {
        auto picture = makePicture(Picture(i));
        // Each title starts invisible, waits for its own delay, then fades in while sliding to its
        // end. The first waits 0.3 and takes 0.4, so it is done at 0.7; the third is done at 1.3.
        picture->setAlpha(0);
        container_->addChild(picture);
        auto fade = juggler_.tween(picture, 0.4, "easeOutQuad");
        fade->setDelay(kFadeStart[i]);
        fade->fadeTo(1);
        fade->animate("y", kFadeEndY[i]);
    }
    // Without a config neither button is made. They come after the titles, so indexes 1 to 3 hold
    // whichever buttons show. Quit may be child 4 or 5, which is why the buttons are told apart by
    // name.
    auto config = QXGameAPI::config;
    if (config && config->showMoreGamesButtons) container_->addChild(makePicture(MoreGames))->setName("moreGames");
    if (config && config->showQuitButtons) container_->addChild(makePicture(Quit))->setName("quit");
}

void Main::onResize() {
    if (!stage_ || !container_) return;
    // Each axis is scaled by itself, so the canvas fills the window and may be stretched: a 1200 x
    // 768 stage gives 2 and 0.75.
    container_->setScaleX(float(stage_->stageWidth()) / kCanvasWidth);
    container_->setScaleY(float(stage_->stageHeight()) / kCanvasHeight);
    placeMessage();
}

void Main::onEnterFrame() {
    auto* app = platform::runtime::Application::instance();
    const double now = app ? app->clock().now() : 0.0;
    // The first frame after the selector is built counts as no time, because lastFrameTime_ is
    // then -1. Otherwise the time spent on a failed load would be added to the new fades and could
    // finish them in one step.
    const double passed = lastFrameTime_ < 0 ? 0.0 : now - lastFrameTime_;
    lastFrameTime_ = now;
    juggler_.advanceTime(passed);
}

// ---- taps -----------------------------------------------------------------

void Main::onClickContainer(float stageX, float stageY) {
    if (!container_) return;
    const int count = container_->numChildren();
    // The child count stands for no hit. With both buttons there are six children, so a tap beside
    // them all logs 6 and ends here.
    int hit = count;
    for (int i = 1; i < count; ++i) {
        // Bounds are taken in stage coordinates, so the canvas scale is already in them and the
        // tap needs no conversion. The edges count as inside, and the lowest index wins where two
        // overlap. Alpha is not looked at, so a title still fading in can be picked.
        const SDL_FRect b = container_->getChildAt(i)->getBounds(stage());
        if (stageX >= b.x && stageX <= b.x + b.w && stageY >= b.y && stageY <= b.y + b.h) {
            hit = i;
            break;
        }
    }
    QXGameAPI::log("Click container " + std::to_string(hit));
    if (hit == count) return;
    const std::string name = container_->getChildAt(hit)->name();
    if (name == "moreGames") {
        QXGameAPI::showMoreGames();
        NetUtils::TrackEvent(NetUtils::EVENT_TAP_MOREGAMES);
    } else if (name == "quit") {
        QXGameAPI::requestQuit();
    } else if (hit >= 1 && hit <= 3) {
        const TitleEntry& title = titles()[size_t(hit - 1)];
        QXGameAPI::log("destroying selector...");
        // The selector is gone from here on, container_ included. What follows uses only `title`,
        // which refers to the static table.
        destroy();
        QXGameAPI::log("load selected game...");
        loadModule(title.module);
        NetUtils::TrackEvent(title.event);
    }
}

void Main::destroy() {
    // Fades still under way would touch pictures that are gone.
    juggler_.purge();
    // Stops the frames from driving an empty juggler, and lets initSelector add the listener
    // afresh.
    removeEventListener(events::kEnterFrame, frameListener_);
    if (stage_) stage_->removeEventListener(events::kResize, resizeListener_);
    if (message_) removeChild(message_);
    message_.reset();
    // The steps above do not depend on a selector; those below do, so a call without one ends
    // here.
    if (!container_) return;
    container_->removeEventListener(MouseEvent::kClick, clickListener_);
    container_->removeChildren();
    removeChild(container_);
    container_.reset();
}

// ---- the title ------------------------------------------------------------

void Main::loadModule(const std::string& module) {
    if (loader_) {
        removeChild(loader_);
        loader_.reset();
    }
    loader_ = std::make_shared<Loader>();
    // Both listeners are in place before load is called, so a result reported during that call
    // still arrives. The error listener keeps its own copy of the module name for the message.
    loadedListener_ = EventListener([this](Event&) { completed(); });
    loadErrorListener_ = EventListener([this, module](Event& e) { loadFailed(module, e.data.get("text").toText()); });
    loader_->contentLoaderInfo().addEventListener(events::kComplete, loadedListener_);
    loader_->contentLoaderInfo().addEventListener(events::kIoError, loadErrorListener_);
    // The title takes the loader's parent as its relay target while it starts.
    addChild(loader_);
    platform::runtime::LoaderContext context;
    context.allowCodeImport = true;
    context.domain = platform::runtime::ModuleLoader::Domain::Own;
    // The name becomes a file name here: "gameorrick" loads "gameorrick.so".
    loader_->load(platform::runtime::URLRequest(module + ".so"), context);
}

void Main::completed() {
    QXGameAPI::log("load completed");
    // From now on passOn has a receiver, so host events reach the title. Empty content leaves this
    // null and ends the start here.
    loadedModule_ = loader_->content();
    if (!loadedModule_) return;
    addChild(loadedModule_);
    auto config = QXGameAPI::config;
    if (auto title = platform::runtime::DynamicSprite::of(loadedModule_)) {
        // Sent once the title is on the display list, in the order leaderboard, more games, quit.
        // A null config sends false for all three.
        title->call("TransferQXSettings", {Value(config && config->showLeaderboardButtons),
                                           Value(config && config->showMoreGamesButtons),
                                           Value(config && config->showQuitButtons)});
    }
}

void Main::loadFailed(const std::string& module, const std::string& why) {
    QXGameAPI::log("cannot load " + module + ": " + why);
    if (loader_) {
        removeChild(loader_);
        loader_.reset();
    }
    // The player gets the selector back, with what went wrong.
    initSelector();
    message_ = std::make_shared<platform::runtime::TextField>();
    message_->setName("loadError");
    platform::runtime::TextFormat format;
    format.font = "Cooper Black";
    format.size = 18;
    format.color = 0xFFFFFF;
    format.align = platform::runtime::TextFormat::Align::Center;
    message_->setDefaultTextFormat(format);
    message_->setEmbedFonts(true);
    message_->setWordWrap(true);
    message_->setMultiline(true);
    message_->setSelectable(false);
    message_->setMouseEnabled(false);
    message_->setBackground(true);
    message_->setBackgroundColor(kBackground);
    message_->setText("The game " + module + " cannot be started.");
    // Over the selector and not stretched with it, so that it reads at any
    // window shape; it stands right above the button row.
    addChild(message_);
    placeMessage();
}

void Main::placeMessage() {
    if (!message_ || !stage_) return;
    static constexpr float kMargin = 20, kButtonRowY = 964;
    // On a 600 wide stage this gives 560; the lower limit keeps the width positive on a stage of
    // 40 or less.
    const float width = std::max(float(stage_->stageWidth()) - 2 * kMargin, 1.f);
    // The width has to be set before the height is read, since wrapping decides how many lines
    // there are. The 100 is only a stand-by height, replaced two lines down.
    message_->setBoxSize(width, 100);
    const float height = message_->textHeight() + 2 * platform::runtime::TextField::kInset;
    message_->setBoxSize(width, height);
    message_->setX(kMargin);
    // The message is not a child of the canvas, so the button row is scaled by hand: at a stage
    // height of 512 it lies at 482. The box ends 4 above it and grows upwards with more lines.
    message_->setY(kButtonRowY * float(stage_->stageHeight()) / kCanvasHeight - height - 4);
}

void Main::passOn(const char* hook) {
    if (!loadedModule_) return;
    // A title that is not a DynamicSprite has no hooks to call by name, and the event is dropped.
    if (auto title = platform::runtime::DynamicSprite::of(loadedModule_)) title->call(hook, {});
}

// ---- relays ---------------------------------------------------------------

void Main::log(const std::string& text) { QXGameAPI::log(text); }

void Main::ShowMoreGames() {
    // Calls are ignored until the host reports the page dismissed, which clears the flag. A tap on
    // the selector's own button goes straight to the host and leaves the flag alone.
    if (MoreGamesShowing) return;
    MoreGamesShowing = true;
    QXGameAPI::showMoreGames();
    moreGamesShowingListener_ = EventListener([](Event&) {});
    moreGamesDismissedListener_ = EventListener([this](Event&) { MoreGamesShowing = false; });
    QXGameAPI::addEventListener("qxwMoreGamesShowing", moreGamesShowingListener_);
    QXGameAPI::addEventListener("qxwMoreGamesDismissed", moreGamesDismissedListener_);
}

void Main::RequestQuit() { QXGameAPI::requestQuit(); }

void Main::ShowAd(double x, double y) {
    // Every call is passed on, even with an ad already showing. RemoveAd instead reaches the host
    // only if ShowAd came before it, so a second removal in a row does nothing.
    ShowingAd = true;
    QXGameAPI::showAd(x, y);
}

void Main::RemoveAd() {
    if (!ShowingAd) return;
    ShowingAd = false;
    QXGameAPI::removeAd();
}

void Main::Show3rdPartyAd(const std::string& location) { QXGameAPI::show3rdPartyAd(location, ""); }
void Main::OpenAppPurchasePage(const std::string& package) { QXGameAPI::openAppPurchasePage(package); }
void Main::ReportGameState(const std::string& state) { QXGameAPI::reportGameState(state); }

void Main::SubmitScore(const std::string& board, int32_t score, const std::string& note) {
    // A score that comes by name has been through scoreOf, so it is already whole and within
    // range.
    QXGameAPI::submitScore(board, score, note);
}

void Main::DisplayScoreboard(const std::string& board) { QXGameAPI::displayScoreboard(board); }
bool Main::IsPackageInstalled(const std::string& package) { return QXGameAPI::isPackageInstalled(package); }
std::string Main::GetPlatform() { return QXGameAPI::platform; }
void Main::GrantAchievement(const std::string& id) { QXGameAPI::grantAchievement(id); }
void Main::ShowShopScreen() { QXGameAPI::showShopScreen(); }
void Main::ShowMorePocketChangeGames() { QXGameAPI::showMorePocketChangeGames(); }
void Main::ShowRewardScreen() { QXGameAPI::showRewardScreen(); }

}  // namespace launcher
