/*
 * Runs a rewarded video from the availability question to the result. The question stores the
 * texts and picks a network by the priority order, which a server reply can replace. The request
 * then asks the player, through the module's function or the opt-in overlay, unless the network
 * brings its own screens. Starting the video gives up the chosen network, so another question must
 * come before the next video. An outcome from the network or the time limit ends in one method
 * that tells the module and may show a result overlay.
 */
#include "qxgamewrapper/adservices/RewardAdManager.h"

#include <vector>

#include "apis/APICall.h"
#include "apis/QXGameDataAPI.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/TextField.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/URLLoader.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/AppController.h"
#include "qxgamewrapper/FileStorage.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/adservices/AdNetworkBase.h"
#include "qxgamewrapper/overlays/AssetScene.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/tracking/TrackingManager.h"
#include "ui/StageButtonAdapter.h"
#include "wintermoss/core/InlineCommand.h"

namespace qxgamewrapper::adservices {

using platform::runtime::DisplayObject;
using platform::runtime::DisplayObjectContainer;
using platform::runtime::Event;
using platform::runtime::EventListener;
using platform::runtime::TextField;
using platform::runtime::Timer;

namespace {

void debug(const std::string& line) { HostDebug::textDebug(line); }

std::string numberText(double n) { return platform::runtime::Value(n).toText(); }

}  // namespace

RewardAdManager::Host RewardAdManager::applicationHost() {
    // The stage, orientation and module input the overlays reach as well.
    const overlays::OverlayManager::Host shared = overlays::OverlayManager::applicationHost();
    Host host;
    host.stage = shared.stage;
    host.orientation = shared.orientation;
    host.moduleInput = shared.moduleInput;
    // The controller is looked up at each message, not when the host is built, so a manager
    // created before the controller still reaches it later.
    host.notifyGame = [](const std::string& message) {
        if (auto controller = QXGameWrapper::appController) controller->notifyGame(message);
    };
    // The scene is handed on as a plain display object, so the manager depends on the asset scene
    // type only where it changes screens.
    host.loadOverlay = [](const std::string& module, auto loaded, auto failed) {
        overlays::AssetScene::load(
            module, [loaded](std::shared_ptr<overlays::AssetScene> scene) { loaded(std::move(scene)); }, failed);
    };
    return host;
}

const std::vector<std::string>& RewardAdManager::startingOrder() {
    static const std::vector<std::string> order = {"mediabrix", "hyprmx",   "supersonic",
                                                   "inmobi",    "adcolony", "testRewardVideoAd"};
    return order;
}

const std::vector<std::string>& RewardAdManager::fallbackOrder() {
    static const std::vector<std::string> order = {"mediabrix", "hyprmx", "supersonic", "inmobi", "adcolony"};
    return order;
}

// The starting order is in place before the request goes out, so a question asked before the reply
// arrives already has networks to walk.
RewardAdManager::RewardAdManager(Host host) : host_(std::move(host)), rewardedAdPriorityList(startingOrder()) {
    debug("Reward Ad Manager Created v2");
    loadOverlays();
    requestOrder();
}

// The button adapters go while the manager still holds the overlays they are attached to. The
// alive token is the last member declared and so the first destroyed: from then on the guarded
// callbacks find it expired and return.
RewardAdManager::~RewardAdManager() {
    *alive_ = false;
    buttons_.clear();
}

// --- the order request ---

std::string RewardAdManager::orderAddress() {
    // The order is asked without a query.
    std::string address = apis::APICall::address(apis::QXGameDataAPI::serviceRoot(), "getRewardedAdOrder", {}, {});
    // The empty check comes first because back() on an empty string is undefined.
    if (!address.empty() && address.back() == '?') address.pop_back();
    return address;
}

void RewardAdManager::requestOrder() {
    platform::runtime::URLRequest request(orderAddress());
    request.idleTimeoutMs = REQUEST_TIMEOUT_MS;
    debug("Rewarded Ad flow request:" + orderAddress());
    // The loader is a member because it must outlive this call: the complete handler reads its
    // data when the reply arrives.
    order_ = std::make_unique<platform::runtime::URLLoader>();
    order_->addEventListener(platform::runtime::events::kComplete,
                             EventListener([this](Event&) { readReply(order_->data()); }));
    // A failed download only logs, so the starting order stays in force. This differs from a reply
    // that arrives but can't be parsed, which switches to the fallback order.
    const EventListener failed([](Event&) { debug("RewardAdManager: error receiving json data"); });
    order_->addEventListener(platform::runtime::events::kIoError, failed);
    order_->addEventListener(platform::runtime::events::kSecurityError, failed);
    order_->load(request);
}

// Replaces the whole priority order. A reply of ["inmobi","hyprmx"] makes inmobi the first network
// asked and hyprmx the second, and drops the others even if their adapters are registered.
void RewardAdManager::readReply(const std::string& text) {
    debug("Rewarded Ad Network jsonReady." + text);
    Value reply;
    try {
        reply = Value::parseJson(text);
    } catch (const std::exception&) {
        rewardedAdPriorityList = fallbackOrder();
        return;
    }
    // A reply that is no list leaves the new order empty: no network is
    // chosen for the rest of the run.
    std::vector<std::string> order;
    for (size_t i = 0; reply.isArray() && i < reply.size(); ++i) {
        order.push_back(reply.at(i).toText());
        debug("Rewarded Ad Network jsonReady: added " + order.back());
    }
    // The list is swapped in only once it is complete. A network already chosen by an earlier
    // question stays current.
    rewardedAdPriorityList = std::move(order);
}

// --- the overlays ---

bool RewardAdManager::Overlay::onStage() const { return view && view->parent(); }

void RewardAdManager::loadOverlays() {
    // A host without an orientation function counts as portrait. "landscape" gives
    // "rewardFailure-l.assets"; any other answer gives "rewardFailure-p.assets".
    const bool landscape = host_.orientation && host_.orientation() == "landscape";
    const std::string form = landscape ? "-l.assets" : "-p.assets";
    if (!landscape) debug("Loading:" + FileStorage::getFilePath("rewardFailure" + form));
    loadOverlay(failure_, "rewardFailure" + form, "reward failure Overlay load complete");
    loadOverlay(success_, "rewardSuccess" + form, "reward successOverlay load complete");
    loadOverlay(optIn_, "brandOptIn" + form, "optIn Overlay load complete");
}

void RewardAdManager::loadOverlay(Overlay& overlay, const std::string& module, const std::string& doneLine) {
    if (!host_.loadOverlay) return;
    std::weak_ptr<bool> alive = alive_;
    // The callbacks hold a reference to an overlay that is a member of this manager, so the token
    // must be checked before it is touched. Until a load succeeds the view stays null, and the
    // flow treats that overlay as absent.
    host_.loadOverlay(
        module,
        [this, alive, &overlay, doneLine](std::shared_ptr<DisplayObject> view) {
            if (alive.expired() || !view) return;
            debug(doneLine);
            overlay.view = std::move(view);
            // Scaled here and again before each showing, because the stage may not exist yet at
            // load time or may have changed size since.
            scale(overlay);
            if (auto* box = overlay.view->asContainer()) parseChildren(*box);
        },
        [alive](const std::string& problem) {
            if (alive.expired()) return;
            debug("Error loading overlay");
            platform::runtime::Trace::write("reward overlay: " + problem);
        });
}

// Stretches the overlay from its design size to the stage, each axis on its own, so proportions
// can change. A landscape stage of 2048 by 900 gives 2048/1024 = 2 across and 900/600 = 1.5 down.
// Without the "noScaleForced" setting the overlay keeps its own scale.
void RewardAdManager::scale(const Overlay& overlay) {
    auto* stage = this->stage();
    if (!overlay.view || !stage || ALSettings::getSetting("stg").value_or("") != "noScaleForced") return;
    const bool landscape = host_.orientation && host_.orientation() == "landscape";
    const double sx = stage->stageWidth() / (landscape ? 1024.0 : 600.0);
    const double sy = stage->stageHeight() / (landscape ? 600.0 : 1024.0);
    overlay.view->setScaleX(static_cast<float>(sx));
    overlay.view->setScaleY(static_cast<float>(sy));
    debug("RewardAdManager: Scaling overlay.  Scale:" + numberText(sx));
}

// Finds texts and buttons by child name, so these names are a contract with the overlay assets.
// Run once for each loaded overlay; a later field of the same name replaces the remembered one.
void RewardAdManager::parseChildren(DisplayObjectContainer& box) {
    debug("children in optInOverlay: " + std::to_string(box.numChildren()));
    for (int i = 0; i < box.numChildren(); ++i) {
        const auto child = box.getChildAt(i);
        // Only the first child is searched deeper, at each level. A named field or button nested
        // inside a later sibling is not found.
        if (i == 0)
            if (auto* inner = child->asContainer()) parseChildren(*inner);
        const std::string& name = child->name();
        auto field = std::dynamic_pointer_cast<TextField>(child);
        if (name == "achievementText" && field) {
            titleField_ = field;
            // The overlay may finish loading after a question has set the texts, so the field is
            // filled with the current value at once; later changes arrive through updateText().
            field->setText(videoTitle);
        } else if (name == "rewardText" && field) {
            offerField_ = field;
            field->setText(bonusOffer);
        } else if (name == "finalRewardText" && field) {
            confirmationField_ = field;
            field->setText(bonusConfirmation);
        } else if (name == "btn_claimReward") {
            bind(child, "userOptIn", &RewardAdManager::userOptIn);
        } else if (name == "btn_cancel") {
            bind(child, "userCancel", &RewardAdManager::userCancel);
        } else if (name == "btn_closeFailure") {
            bind(child, "closeFailure", &RewardAdManager::closeFailure);
        } else if (name == "btn_closeConfirmation") {
            bind(child, "closeConfirmation", &RewardAdManager::closeConfirmation);
        }
    }
}

void RewardAdManager::bind(const std::shared_ptr<DisplayObject>& button, const char* label,
                           void (RewardAdManager::*action)()) {
    std::weak_ptr<bool> alive = alive_;
    auto command = std::make_shared<wintermoss::core::InlineCommand>(
        label, [this, alive, action](const std::vector<Value>&) {
            if (!alive.expired()) (this->*action)();
        });
    auto adapter = std::make_unique<ui::StageButtonAdapter>(button, command);
    // An adapter that did not bind is dropped. The others must be kept, since the manager is their
    // only owner.
    if (adapter->bound()) buttons_.push_back(std::move(adapter));
}

// Resolves the texts in two steps. A title of "replace" becomes "Good job!", and that default then
// gives way to the "achievementText" setting if there is one. The order matters: the settings are
// consulted only for a text equal to the default, so a module's own wording wins. The confirmation
// has a default but no setting.
void RewardAdManager::updateText() {
    if (videoTitle == "replace") videoTitle = "Good job!";
    if (bonusOffer == "replace") bonusOffer = "Get a bonus!";
    if (bonusConfirmation == "replace") bonusConfirmation = "Bonus Awarded!";
    if (videoTitle == "Good job!")
        if (auto text = ALSettings::getSubSetting("mbr", "achievementText")) videoTitle = *text;
    if (bonusOffer == "Get a bonus!")
        if (auto text = ALSettings::getSubSetting("mbr", "rewardText")) bonusOffer = *text;
    debug("Updating Text.  Video Title:" + videoTitle);
    if (titleField_) titleField_->setText(videoTitle);
    if (offerField_) offerField_->setText(bonusOffer);
    if (confirmationField_) confirmationField_->setText(bonusConfirmation);
}

// --- the flow ---

bool RewardAdManager::isRewardedVideoAvailable(const std::string& type, const std::string& title,
                                               const std::string& offer, const std::string& confirmation) {
    debug("Rewarded Media Video Type:" + type);
    track("isRewardedVideoAvailable-" + type);
    videoType = type;
    videoTitle = title;
    bonusOffer = offer;
    bonusConfirmation = confirmation;
    // Must run before the networks are asked, because they are passed the resolved texts and not
    // the raw "replace" markers.
    updateText();
    // The choice is replaced on every question, also with null, so a request always acts on the
    // latest answer.
    rewardedVideoProvider = getRewardedVideoProvider();
    if (!rewardedVideoProvider) {
        debug("RewardAdManager:: no ad providers found");
        track("isRewardedVideoAvailable-fail-" + videoType);
        return false;
    }
    // The chosen adapter is asked a second time, and this second answer is the one returned.
    return rewardedVideoProvider->isRewardedVideoAvailable(videoType, videoTitle, bonusOffer, bonusConfirmation);
}

std::shared_ptr<AdNetworkBase> RewardAdManager::getRewardedVideoProvider() {
    debug("getRewardedVideoProvider");
    track("rewardStats-getRewardedVideoProvider");
    // The priority order decides, not the order of registration. With the list "hyprmx", "inmobi"
    // and the adapters registered the other way round, hyprmx is still asked first. Names without
    // an adapter are passed over, and adapters sharing a name are tried in order of registration.
    for (const auto& name : rewardedAdPriorityList) {
        for (const auto& provider : adProviders) {
            if (provider->networkName != name) continue;
            track("rewardStats-check-" + name);
            if (provider->isRewardedVideoAvailable(videoType, videoTitle, bonusOffer, bonusConfirmation)) {
                track("rewardStats-" + name + "-success");
                return provider;
            }
            track("rewardStats-" + name + "-fail");
        }
    }
    return nullptr;
}

// Relies on a preceding availability question for the network and the texts. Of the ways to ask
// the player, the network's own screens come first, then the module's function, then the host's
// overlay.
void RewardAdManager::requestRewardedVideo() {
    debug("RewardAdManager::requestRewardedVideo");
    track("requestRewardedVideo-" + videoType);
    if (!rewardedVideoProvider) {
        debug("No rewarded video providers found");
        track("requestRewardedVideo-noproviders");
        notifyModule(REWARD_VIDEO_FAIL);
        return;
    }
    const std::string name = currentName();
    if (rewardedVideoProvider->includesRewardUI()) {
        showRewardVideo();
        return;
    }
    if (showOptInFunction.isFunction()) {
        track("rewardStats-showCustomOptIn-" + name);
        track("rewardStats-showCustomOptIn-" + videoType + "-" + name);
        // The flow pauses here: the module puts the question itself and answers through
        // customOptIn(), which starts the video on a yes.
        showOptInFunction.call({Value(videoType), Value(videoTitle)});
        return;
    }
    track("rewardStats-showOptIn-" + name);
    track("rewardStats-showOptIn-" + videoType + "-" + name);
    auto* stage = this->stage();
    if (!optIn_.view || !stage) {
        // Without its overlay the player cannot be asked: the offer is declined.
        debug("RewardAdManager: no opt-in overlay to show");
        notifyModule(REWARD_VIDEO_FAIL);
        return;
    }
    // A repeated request while the question is already showing changes nothing.
    if (optIn_.onStage()) return;
    scale(optIn_);
    // The module's input goes off before the overlay appears, so taps meant for the opt-in don't
    // reach the game. It comes back on cancel or when the result has been dealt with.
    stopInput();
    if (auto scene = std::dynamic_pointer_cast<overlays::AssetScene>(optIn_.view); scene && scene->screen() != 0)
        scene->showScreen(1);
    stage->addChild(optIn_.view);
}

void RewardAdManager::supplyRewardUI(const Value& function) {
    // Anything that is not a function clears the custom opt-in and brings back the host's
    // overlays.
    showOptInFunction = function.isFunction() ? function : Value();
}

// A refusal is only tracked: the module gave the answer itself, so no failure message goes back to
// it. The chosen network stays current.
void RewardAdManager::customOptIn(bool answer) {
    const std::string name = currentName();
    if (answer) {
        track("rewardStats-customOptIn-" + name);
        track("rewardStats-customOptIn-" + videoType + "-" + name);
        showRewardVideo();
    } else {
        track("rewardStats-customOptOut-" + name);
        track("rewardStats-customOptOut-" + videoType + "-" + name);
    }
}

void RewardAdManager::showRewardVideo() {
    // Without a current network (no question first, or the video already
    // started) there is nothing to start: the module hears of the failure.
    if (!rewardedVideoProvider) {
        debug("No rewarded video providers found");
        // Goes through outcome() instead of only notifying, so an opt-in still on the stage is
        // taken down as well.
        outcome(false);
        return;
    }
    // The name has to be read before the next step empties the current network, or the event would
    // say "none".
    track("ShowRewardedVideoCalled-" + currentName());
    // The network is taken out of the manager before it plays, so a second start can't launch the
    // same choice again. The local pointer keeps the adapter alive through the call below.
    auto network = std::move(rewardedVideoProvider);
    rewardedVideoProvider.reset();
    // Opens the gate for the new video's outcome; a time limit reached by the previous one no
    // longer counts.
    timedOut_ = false;
    // A network with its own screens tells the module itself.
    if (!network->includesRewardUI()) {
        playing_ = network;
        // The limit is 180000 ms, three minutes. It is armed before the network starts, because a
        // network may report its outcome from inside the start call, and outcome() must then find
        // a running timer to stop.
        restart(outcomeTimer_, OUTCOME_TIMEOUT_MS, [this] {
            debug("RewardAdManager: no outcome from the network in time");
            if (auto late = playing_.lock()) late->abandonRewardedVideo();
            videoFail();
            // Set only after videoFail(): set earlier, the flag would make lateOutcome() drop this
            // very failure and the module would hear nothing. From here on a late success from the
            // network is discarded until another video starts.
            timedOut_ = true;
        });
    }
    network->showRewardedVideo();
}

void RewardAdManager::userOptIn() {
    debug("RewardAdManager::userOptIn");
    track("rewardStats-userOptIn-" + currentName());
    showRewardVideo();
}

void RewardAdManager::userCancel() {
    debug("RewardAdManager::userCancel");
    track("rewardStats-userCancel-" + currentName());
    // Input is given back only if the opt-in was really up, since only then did this question take
    // it.
    if (optIn_.onStage()) {
        removeOptIn();
        resumeInput();
    }
    notifyModule(REWARD_VIDEO_FAIL);
}

void RewardAdManager::videoSuccess() {
    debug("RewardAdManager: Reward Video Success");
    if (lateOutcome()) return;
    outcome(true);
}

void RewardAdManager::videoFail() {
    debug("RewardAdManager: Reward Video Failed");
    if (lateOutcome()) return;
    outcome(false);
}

bool RewardAdManager::lateOutcome() {
    // Until the next video starts, the module has already heard
    // "rewardVideoFail" for the one that timed out.
    if (!timedOut_) return false;
    debug("RewardAdManager: an outcome after the time limit is dropped");
    return true;
}

void RewardAdManager::notifyModule(const std::string& message) {
    if (host_.notifyGame) host_.notifyGame(message);
}

// The common end of a flow. The module is told first, whether or not an overlay can be shown.
// Removing the opt-in does not give input back: it stays off until the result overlay closes, or
// returns at once when there is none.
void RewardAdManager::outcome(bool success) {
    if (outcomeTimer_) outcomeTimer_->stop();
    // The adapter is held weakly, so this only forgets which network the time limit would abandon.
    playing_.reset();
    removeOptIn();
    notifyModule(success ? REWARD_VIDEO_COMPLETE : REWARD_VIDEO_FAIL);
    // A module with its own opt-in also presents its own result, so the host's overlays are left
    // out.
    if (showOptInFunction.isFunction()) return;
    Overlay& result = success ? success_ : failure_;
    if (!result.view) {
        // Nothing to show; the input the opt-in took comes back at once.
        resumeInput();
        return;
    }
    scale(result);
    showResult(result);
}

void RewardAdManager::showResult(Overlay& overlay) {
    auto* stage = this->stage();
    // An overlay already showing is not added again and gets no further close timer.
    if (overlay.onStage() || !stage) return;
    stopInput();
    stage->addChild(overlay.view);
    startCloseTimer();
}

void RewardAdManager::startCloseTimer() {
    debug("RewardAdManager: Starting Close Timer");
    // Timers that have fired are dropped here, never from their own handler.
    std::erase_if(closeTimers_, [](const std::unique_ptr<Timer>& t) { return !t->running(); });
    auto timer = std::make_unique<Timer>(CLOSE_DELAY_MS, 1);
    std::weak_ptr<bool> alive = alive_;
    timer->addEventListener(platform::runtime::events::kTimerComplete, EventListener([this, alive](Event&) {
                                if (alive.expired()) return;
                                debug("RewardAdManager: Closing Overlays from Timer");
                                // The timer doesn't know which result it belongs to, so both are
                                // closed; close() ignores the one that is not on the stage.
                                closeConfirmation();
                                closeFailure();
                                resumeInput();
                            }));
    timer->start();
    closeTimers_.push_back(std::move(timer));
}

// The callback is stored only when the timer is first made; on later calls the new one is ignored.
// It must therefore read current state through the manager, as the time limit does with playing_,
// and not capture values of a single video.
void RewardAdManager::restart(std::unique_ptr<Timer>& timer, double delayMs, std::function<void()> fire) {
    // One timer object per purpose, made once: a handler may stop its own
    // timer, so none is ever destroyed while it dispatches.
    if (!timer) {
        timer = std::make_unique<Timer>(delayMs, 1);
        std::weak_ptr<bool> alive = alive_;
        timer->addEventListener(platform::runtime::events::kTimerComplete,
                                EventListener([alive, fire = std::move(fire)](Event&) {
                                    if (!alive.expired()) fire();
                                }));
    }
    // The reset clears the previous run, so each start gets the full delay and its single firing
    // again.
    timer->reset();
    timer->start();
}

void RewardAdManager::closeConfirmation() { close(success_); }

void RewardAdManager::closeFailure() { close(failure_); }

// Shared by the close buttons and the timer, whichever comes first. The later one finds the
// overlay off the stage and returns.
void RewardAdManager::close(Overlay& overlay) {
    if (!overlay.onStage()) return;
    overlay.view->parent()->removeChild(overlay.view);
    resumeInput();
}

// Leaves input as it is, so each caller decides: a cancel resumes it, while an outcome may go on
// to a result overlay.
void RewardAdManager::removeOptIn() {
    if (optIn_.onStage()) optIn_.view->parent()->removeChild(optIn_.view);
}

void RewardAdManager::stopInput() {
    if (host_.moduleInput) host_.moduleInput(false);
}

void RewardAdManager::resumeInput() {
    if (host_.moduleInput) host_.moduleInput(true);
}

// --- registration and pause ---

void RewardAdManager::includeAdProvider(std::shared_ptr<AdNetworkBase> provider) {
    // A null adapter is refused here because the loops over the list call each entry without
    // checking it.
    if (provider) adProviders.push_back(std::move(provider));
}

void RewardAdManager::pause() {
    debug("RewardAdManager - pause");
    for (const auto& provider : adProviders) provider->pause();
}

void RewardAdManager::resume() {
    debug("RewardAdManager - resume");
    for (const auto& provider : adProviders) provider->resume();
}

void RewardAdManager::track(const std::string& event) const { tracking::TrackingManager::trackCustomEvent(event); }

// "none" keeps the event names complete when no network is chosen.
std::string RewardAdManager::currentName() const {
    return rewardedVideoProvider ? rewardedVideoProvider->networkName : "none";
}

// May be null, so callers check the result before they scale or show anything.
platform::runtime::Stage* RewardAdManager::stage() const { return host_.stage ? host_.stage() : nullptr; }

}  // namespace qxgamewrapper::adservices
