/*
 * Runs one web request as a connectivity test and shows either the host's advert box or a review
 * request, depending on how the test ends. checkConnection starts the request; its answer, its
 * error or the frame count in checkTimeOut passes through endTest and then leads to ShowAds or
 * ShowReview. Both set displayingAds, which blocks the other until RemoveAds or a new initAds
 * clears it. initAds has to come first, because without its objects neither outcome shows
 * anything. The local placeholder panel has its own objects and touch listener and takes no part
 * in the test.
 */
#include "title/ads/AdsClass.h"

#include "fenlow/Global.h"
#include "platform/gpu2d/HAlign.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/gpu2d/TouchPhase.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/URLLoader.h"
#include "platform/runtime/URLRequest.h"
#include "tamrow/QXGameLib.h"
#include "title/core/Settings.h"
#include "title/core/TitleProfile.h"
#include "title/windows/ExtendTextField.h"

namespace title {

namespace {

using platform::runtime::Event;
using platform::runtime::EventListener;
namespace events = platform::runtime::events;

constexpr float kSlotWidth = 300.f, kSlotHeight = 250.f;
constexpr uint32_t kSlotColor = 0x008080;
constexpr uint32_t kTextColor = 0xFFFFFF;

// Identities of the test's two listeners and the placeholder's touch.
EventListener gOnComplete, gOnIoError, gOnPanelTouch;

void setShown(const std::shared_ptr<platform::gpu2d::DisplayObject>& o, bool shown) {
    if (o) o->setVisible(shown);
}

// The slot's objects are kept across level screens only by reference: one
// is taken off only the title's layer of now. A layer that is gone (the
// title's globals were made anew) left them with no parent to reach.
template <typename T>
void removeAndDispose(std::shared_ptr<T>& o) {
    if (!o) return;
    const auto& layer = fenlow::Global::getInstance()._gameS;
    if (layer && o->parent() == layer.get()) o->removeFromParent(true);
    // The static pointer ends up empty whether or not the object was on the current layer; ShowAds
    // and ShowReview read an empty pointer as nothing to show.
    o.reset();
}

// Removal goes by the stored identities, so it has to happen before checkConnection assigns new
// listeners to the same two variables.
void dropListeners() {
    if (AdsClass::loader) {
        AdsClass::loader->removeEventListener(events::kComplete, gOnComplete);
        AdsClass::loader->removeEventListener(events::kIoError, gOnIoError);
    }
}

}  // namespace

std::shared_ptr<platform::gpu2d::Quad> AdsClass::redQuad;
std::shared_ptr<ExtendTextField> AdsClass::adsInfo;
std::shared_ptr<ExtendTextField> AdsClass::reviewText;
bool AdsClass::onCheckConnection = false;
int32_t AdsClass::connectionProgressCount = 0;
std::shared_ptr<platform::runtime::URLLoader> AdsClass::loader;
bool AdsClass::displayingAds = false;
bool AdsClass::reshowAds = false;
std::shared_ptr<platform::gpu2d::Quad> AdsClass::blackQuad;
std::shared_ptr<platform::gpu2d::Quad> AdsClass::InterstitialAds;

const std::string& AdsClass::PING_WEBSITE_URL() { return Settings::pingWebsiteURL; }

void AdsClass::initAds(float x, float y) {
    const TitleProfile& profile = TitleProfile::current();
    // A second start without a kill in between replaces the old slot.
    removeAndDispose(redQuad);
    removeAndDispose(adsInfo);
    removeAndDispose(reviewText);

    redQuad = std::make_shared<platform::gpu2d::Quad>(kSlotWidth, kSlotHeight, kSlotColor);
    redQuad->setX(x);
    redQuad->setY(y);
    redQuad->setVisible(false);

    adsInfo = std::make_shared<ExtendTextField>(500, 200, profile.adsCaptionText, profile.adsCaptionFont, 20.f,
                                                kTextColor);
    adsInfo->setHAlign(platform::gpu2d::HAlign::center);
    // Centres the 500 wide caption on the 300 wide slot: with x = 150 the field runs from 50 to
    // 550, and its middle, 300, is also the middle of the slot.
    adsInfo->setX(x - 100.f);
    adsInfo->setY(y + profile.adsCaptionDY);
    adsInfo->setVisible(false);

    reviewText = std::make_shared<ExtendTextField>(300, 300, kReviewText, profile.adsReviewFont, 30.f, kTextColor);
    reviewText->setX(x);
    reviewText->setY(y - 60.f);
    reviewText->setVisible(false);

    if (auto& layer = fenlow::Global::getInstance()._gameS) {
        layer->addChild(redQuad);
        layer->addChild(adsInfo);
        layer->addChild(reviewText);
    }
    // The new objects start hidden, so the flag must be false too, or ShowAds and ShowReview would
    // return at once.
    displayingAds = false;
}

void AdsClass::checkConnection() {
    // A second call during a pending test leaves its frame count and listeners as they are.
    if (onCheckConnection) return;
    onCheckConnection = true;
    connectionProgressCount = 0;
    if (!loader) loader = std::make_shared<platform::runtime::URLLoader>();
    // endTest comes first in both listeners, so the test is over and neither listener is attached
    // any more when the outcome is shown.
    gOnComplete = EventListener([](Event&) {
        endTest();
        ShowAds();
    });
    gOnIoError = EventListener([](Event&) {
        endTest();
        ShowReview();
    });
    loader->addEventListener(events::kComplete, gOnComplete);
    loader->addEventListener(events::kIoError, gOnIoError);
    // A bad or empty address fails as an I/O error after load() returns.
    loader->load(platform::runtime::URLRequest(PING_WEBSITE_URL()));
}

// Shared by the answer, the error, the timeout and forceCancel. With no test pending it changes
// nothing that matters, so callers need not check first.
void AdsClass::endTest() {
    onCheckConnection = false;
    dropListeners();
}

void AdsClass::checkTimeOut() {
    if (!onCheckConnection) return;
    // The count rises before the comparison: with PING_DURATION at 240, calls 1 to 240 return here
    // and call 241 ends the test and asks for a review.
    if (++connectionProgressCount <= PING_DURATION) return;
    // The request stays open; its answer is simply no longer heard.
    endTest();
    ShowReview();
}

void AdsClass::forceCancel() { endTest(); }

void AdsClass::ShowAds() {
    if (displayingAds || !redQuad) return;
    displayingAds = true;
    redQuad->setVisible(true);
    setShown(adsInfo, true);
    // The host gets the slot's own position, so its box follows the x and y given to initAds.
    tamrow::QXGameLib::ShowAd(redQuad->x(), redQuad->y());
}

void AdsClass::ShowReview() {
    if (displayingAds || !reviewText) return;
    displayingAds = true;
    reviewText->setVisible(true);
}

void AdsClass::RemoveAds() {
    if (!displayingAds) return;
    displayingAds = false;
    setShown(redQuad, false);
    setShown(adsInfo, false);
    setShown(reviewText, false);
    // displayingAds does not tell which of the two was showing, so the host is asked to remove its
    // box after a review request as well.
    tamrow::QXGameLib::RemoveAd();
}

void AdsClass::kill() {
    RemoveAds();
    removeAndDispose(redQuad);
    removeAndDispose(adsInfo);
    removeAndDispose(reviewText);
    // Must run before the loader is released, since dropListeners reaches it through the same
    // pointer and does nothing once that is empty.
    dropListeners();
    loader.reset();
}

void AdsClass::reloadTexts() {
    if (adsInfo) {
        adsInfo->setText("");
        adsInfo->setText(kReloadedCaption);
    }
    if (reviewText) {
        // Emptying the text first means the next call passes a string that differs from the
        // current one, even though the wording stays the same.
        reviewText->setText("");
        reviewText->setText(kReviewText);
    }
}

void AdsClass::InitInterstitialAds() {
    // Takes the touch listener off an earlier panel while gOnPanelTouch still holds the identity
    // it was added with.
    killInterstitialAds();
    blackQuad = std::make_shared<platform::gpu2d::Quad>(600.f, 1024.f, 0x000000);
    blackQuad->setAlpha(0.5f);
    blackQuad->setVisible(false);
    InterstitialAds = std::make_shared<platform::gpu2d::Quad>(400.f, 724.f, 0xFF0000);
    // Centres the panel on the 600 x 1024 dim layer: 100 + 400 + 100 across and 150 + 724 + 150
    // down.
    InterstitialAds->setX(100.f);
    InterstitialAds->setY(150.f);
    InterstitialAds->setVisible(false);
    if (auto& layer = fenlow::Global::getInstance()._gameS) {
        layer->addChild(blackQuad);
        layer->addChild(InterstitialAds);
    }
    gOnPanelTouch = EventListener([](Event& e) {
        auto* touch = dynamic_cast<platform::gpu2d::TouchEvent*>(&e);
        // The listener reads the static pointer instead of capturing the panel, so it has to allow
        // for a panel that has already been dropped.
        if (!touch || !InterstitialAds) return;
        if (!touch->getTouch(InterstitialAds.get(), platform::gpu2d::TouchPhase::began)) return;
        InterstitialAds->setVisible(false);
        setShown(blackQuad, false);
    });
    InterstitialAds->addEventListener(platform::gpu2d::TouchEvent::kTouch, gOnPanelTouch);
}

void AdsClass::showInterstitialAds() {
    // Only Selvane shows its placeholder; it does nothing before it exists.
    if (!TitleProfile::current().levelInterstitial || !InterstitialAds) return;
    setShown(blackQuad, true);
    InterstitialAds->setVisible(true);
}

void AdsClass::killInterstitialAds() {
    if (InterstitialAds) InterstitialAds->removeEventListener(platform::gpu2d::TouchEvent::kTouch, gOnPanelTouch);
    removeAndDispose(blackQuad);
    removeAndDispose(InterstitialAds);
}

void AdsClass::ShowAds2(const std::string& location) { tamrow::QXGameLib::Show3rdPartyAd(location); }

}  // namespace title
