/*
 * Runs a newsletter sign-up through two entrances, a menu button and a full-screen offer, which
 * meet in sendEmail. The constructor reads the settings, builds the button and starts loading the
 * offer; offerLoaded later stores, sizes and wires it. Game states put the button on the stage or
 * take it off, while emailSignUpAd shows the offer and switches the module's input off until
 * closeOffer switches it back on. useEmail_ guards these paths and stays false when the setting is
 * absent.
 */
#include "qxgamewrapper/retention/RetentionManager.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Sprite.h"
#include "platform/runtime/Stage.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/HostPicture.h"
#include "qxgamewrapper/QXGameWrapper.h"
#include "qxgamewrapper/ServiceInstance.h"
#include "qxgamewrapper/TextTools.h"
#include "qxgamewrapper/overlays/AssetScene.h"
#include "qxgamewrapper/overlays/OverlayManager.h"
#include "qxgamewrapper/tracking/TrackingEvents.h"
#include "qxgamewrapper/tracking/TrackingManager.h"
#include "qxgamewrapper/urlHandlers/LinkOpener.h"
#include "ui/StageButtonAdapter.h"
#include "wintermoss/core/InlineCommand.h"

namespace qxgamewrapper::retention {

namespace {

using platform::runtime::DisplayObject;
using platform::runtime::Value;
using tracking::TrackingEvents;
using tracking::TrackingManager;

constexpr float kDesignLong = 1024, kDesignShort = 600;

const char* const kBody =
    "With the Tovrels newsletter, you'll be first to learn about our new games and will be able to take "
    "advantage of special promotions available exclusively for subscribers!\n\n"
    "You can unsubscribe at any time through a link in every email.\n\n"
    "By sending this email, you agree to receive the Tovrels newsletter.\n\n"
    "We respect your privacy, and will never share your information.  Read our Privacy Policy:\n";

// Wraps an action so that it runs only while the manager exists. The weak pointer expires together
// with the manager's alive_ member, so a press that arrives later does not touch a destroyed
// object through the captured this.
std::shared_ptr<wintermoss::core::InlineCommand> command(const std::string& label, std::weak_ptr<bool> alive,
                                                          std::function<void()> action) {
    return std::make_shared<wintermoss::core::InlineCommand>(
        label, [alive = std::move(alive), action = std::move(action)](const std::vector<Value>&) {
            if (!alive.expired()) action();
        });
}

// Accepts null and objects without a parent, so callers need not know whether the object was ever
// loaded or shown.
void removeFromParent(const std::shared_ptr<DisplayObject>& object) {
    if (object && object->parent()) object->parent()->removeChild(object);
}

}  // namespace

RetentionManager::Host RetentionManager::Host::application() {
    Host host;
    const auto overlays = overlays::OverlayManager::applicationHost();
    host.stage = overlays.stage;
    host.orientation = overlays.orientation;
    host.moduleInput = overlays.moduleInput;
    host.openMail = [](const std::string& link) { urlHandlers::LinkOpener::openMail(link); };
    return host;
}

RetentionManager::RetentionManager() = default;

RetentionManager::RetentionManager(Host host) : host_(std::move(host)) {
    // The mere presence of the setting turns the feature on; its value is not compared with "true"
    // here.
    if (!ALSettings::isPresent(SETTING)) return;
    // Set in the same run that builds emailButton_, so gameState may use the button once this flag
    // is true.
    useEmail_ = true;
    emailButton_ = HostPicture::button(BUTTON_PICTURE, "emailButton");
    emailButton_->setY(DEFAULT_Y);
    adapters_.push_back(std::make_unique<ui::StageButtonAdapter>(
        emailButton_, command("emailButton", alive_, [this] {
            TrackingManager::trackCustomEvent(TrackingEvents::emailOpenedFromMenu());
            if (useEmail_) sendEmail("fromMenu");
        })));
    if (auto name = ALSettings::getSubSetting(SETTING, "name")) signUpSource_ = *name;
    // The separate setting is consulted only when "list" is absent. A "list" that is present but
    // fails isMailAddress leaves listAddress_ empty, and then mailLink returns nothing.
    auto list = ALSettings::getSubSetting(SETTING, "list");
    if (!list) list = ALSettings::getSetting(LIST_SETTING);
    if (list && isMailAddress(*list)) listAddress_ = *list;
    else HostDebug::textDebug("RetentionManager: no usable newsletter list address in the settings");

    // Only "landscape" selects the "l" module; a missing callback or any other answer gives
    // "newsletterSignUp-p.assets". The orientation is read once, so turning the device later does
    // not load the other module.
    const std::string module = std::string("newsletterSignUp-") +
                               (host_.orientation && host_.orientation() == "landscape" ? "l" : "p") + ".assets";
    std::weak_ptr<bool> alive = alive_;
    // Both callbacks hold the weak alive pointer because the load may finish after the manager is
    // gone. On an error offer_ stays null, and emailSignUpAd then lets the advert go on.
    overlays::AssetScene::load(
        module,
        [this, alive](std::shared_ptr<overlays::AssetScene> scene) {
            if (!alive.expired()) offerLoaded(std::move(scene));
        },
        [alive](const std::string&) {
            if (!alive.expired()) HostDebug::textDebug("RetentionManager: Error loading overlay");
        });
}

RetentionManager::~RetentionManager() {
    *alive_ = false;
    removeFromParent(emailButton_);
    removeFromParent(offer_);
}

std::shared_ptr<RetentionManager> RetentionManager::getInstance() {
    if (auto manager = ServiceInstance<RetentionManager>::get()) return manager;
    auto made = std::make_shared<RetentionManager>(Host::application());
    ServiceInstance<RetentionManager>::set(made);
    return made;
}

void RetentionManager::receiveGameState(const std::string& state) {
    if (auto manager = ServiceInstance<RetentionManager>::get()) manager->gameState(state);
}

bool RetentionManager::showEmailSignUpAd() {
    auto manager = ServiceInstance<RetentionManager>::get();
    // False without an installed instance, which tells the caller to go on with its advert.
    return manager && manager->emailSignUpAd();
}

// Needs exactly one '@' with something on both sides: "a@b" passes, while "@b", "a@" and "a@b@c"
// fail. Characters such as '?', '&', '%' and ',' are refused because mailLink puts the address
// into the link unencoded.
bool RetentionManager::isMailAddress(const std::string& address) {
    const size_t at = address.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos)
        return false;
    // Taken as unsigned char because isalnum is undefined for negative values, which bytes above
    // 127 may have as plain char.
    return std::all_of(address.begin(), address.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '@' || c == '.' || c == '_' || c == '-' || c == '+';
    });
}

bool RetentionManager::offerShowing() const { return offer_ && offer_->parent(); }

// Gives the horizontal and vertical factors separately, so the picture may be stretched. A
// landscape stage of 2048 by 900 gives 2 and 1.5; a portrait stage of 900 by 2048 swaps the design
// sides and gives 1.5 and 2.
std::pair<float, float> RetentionManager::scales() const {
    platform::runtime::Stage* stage = host_.stage ? host_.stage() : nullptr;
    if (!stage || ALSettings::getSetting("stg") != std::optional<std::string>("noScaleForced")) return {1.f, 1.f};
    const bool landscape = host_.orientation && host_.orientation() == "landscape";
    const float w = float(stage->stageWidth()), h = float(stage->stageHeight());
    return landscape ? std::pair{w / kDesignLong, h / kDesignShort} : std::pair{w / kDesignShort, h / kDesignLong};
}

void RetentionManager::gameState(const std::string& state) {
    if (!useEmail_) return;
    platform::runtime::Stage* stage = host_.stage ? host_.stage() : nullptr;
    if (state != "main_menu") {
        // Comes before the stage check, so the button is taken down even when the host has no
        // stage to offer.
        removeFromParent(emailButton_);
        return;
    }
    if (!stage) return;
    const auto [sx, sy] = scales();
    // Read anew on each visit to the menu. A value that is not a finite number falls back to the
    // default, and the result is in design units: 50 at a vertical scale of 2 places the button at
    // 100.
    double y = ALSettings::toNumber(ALSettings::getSubSetting(SETTING, "yLocation").value_or(""));
    if (!std::isfinite(y)) y = DEFAULT_Y;
    emailButton_->setY(float(y) * sy);
    emailButton_->setScaleX(sx);
    emailButton_->setScaleY(sy);
    stage->addChild(emailButton_);
}

// The result decides whether the advert is skipped, so true is returned only with the offer on the
// stage. An offer already showing also gives true, without being added or switching the input off
// a second time.
bool RetentionManager::emailSignUpAd() {
    if (!useEmail_) return false;
    if (ALSettings::getSubSetting(SETTING, "showEmailAd") == std::optional<std::string>("false")) {
        HostDebug::textDebug("RetentiondManager: Email Ad Disabled");
        return false;
    }
    // Only an offer on the screen may take the advert's place.
    platform::runtime::Stage* stage = host_.stage ? host_.stage() : nullptr;
    if (!offer_ || !stage) {
        HostDebug::textDebug("RetentionManager: the offer is not ready, the advert goes on");
        return false;
    }
    if (!offerShowing()) {
        // Sized again here because the stage may have changed since the offer was loaded.
        sizeOffer();
        // Keeps touches on the offer from also reaching the module's display below; closeOffer
        // must undo this.
        if (host_.moduleInput) host_.moduleInput(false);
        stage->addChild(offer_);
    }
    return true;
}

void RetentionManager::offerLoaded(std::shared_ptr<DisplayObject> root) {
    offer_ = std::move(root);
    offer_->setName("newsletterSignUp");
    sizeOffer();
    wireButtons(offer_);
}

// Wires the named buttons among the direct children, then descends into the first child only. A
// button is therefore found only if its parent lies on that chain of first children: the root, its
// child 0, that child's child 0, and so on.
void RetentionManager::wireButtons(const std::shared_ptr<DisplayObject>& object) {
    auto* container = object ? object->asContainer() : nullptr;
    if (!container) return;
    for (const auto& child : container->children()) {
        if (child->name() == "btn_signUp")
            adapters_.push_back(
                std::make_unique<ui::StageButtonAdapter>(child, command("userSignUp", alive_, [this] { signUp(); })));
        else if (child->name() == "btn_noThanks")
            adapters_.push_back(
                std::make_unique<ui::StageButtonAdapter>(child, command("userNoThanks", alive_, [this] { decline(); })));
    }
    if (container->numChildren() > 0) wireButtons(container->getChildAt(0));
}

void RetentionManager::sizeOffer() {
    // Without the forced scaling mode the offer keeps the scale it was loaded with, instead of
    // being reset to 1.
    if (!offer_ || ALSettings::getSetting("stg") != std::optional<std::string>("noScaleForced")) return;
    const auto [sx, sy] = scales();
    offer_->setScaleX(sx);
    offer_->setScaleY(sy);
}

void RetentionManager::signUp() {
    TrackingManager::trackCustomEvent(TrackingEvents::emailOpenedFromAd());
    if (useEmail_) sendEmail("fromAd");
    // Closes whether or not a mail could be opened, so a missing list address does not trap the
    // player in the offer.
    closeOffer();
}

void RetentionManager::decline() {
    TrackingManager::trackCustomEvent(TrackingEvents::emailCancelledFromAd());
    closeOffer();
}

// Shared end of signing up and declining. offer_ itself is kept, so a later request can show it
// again without loading.
void RetentionManager::closeOffer() {
    removeFromParent(offer_);
    if (host_.moduleInput) host_.moduleInput(true);
}

// The two subjects differ in their separator, which tells the entrances apart: with the source
// "game" the button gives "Newsletter Sign Up From - game" and the offer "Newsletter Sign Up From
// : game".
std::optional<std::string> RetentionManager::mailLink(const std::string& fromSource) const {
    if (listAddress_.empty()) return std::nullopt;
    const std::string subject =
        (fromSource == "fromMenu" ? "Newsletter Sign Up From - " : "Newsletter Sign Up From : ") + signUpSource_;
    const std::string body = std::string(kBody) + PRIVACY_POLICY;
    // Subject and body are encoded separately, since a raw '&', blank or line break in them would
    // break the link's query.
    return "mailto:" + listAddress_ + "?subject=" + TextTools::percentEncode(subject) +
           "&body=" + TextTools::percentEncode(body);
}

void RetentionManager::sendEmail(const std::string& fromSource) {
    const auto link = mailLink(fromSource);
    if (!link) {
        HostDebug::textDebug("RetentionManager: no newsletter list address, no mail opened");
        return;
    }
    HostDebug::textDebug("RetentionManager: Opening Email");
    if (host_.openMail) host_.openMail(*link);
    HostDebug::textDebug("RetentionManager: Email should have opened");
}

}  // namespace qxgamewrapper::retention
