/*
 * Lays a black quad over the canvas with a text above it and runs a callback when a touch ends on
 * the quad. The text takes no touches, so a tap on the words counts for the quad beneath. Both
 * objects hang on the caller's layer until the destructor takes them off.
 */
#include "title/windows/ErrorNotice.h"

#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Sprite.h"
#include "platform/gpu2d/TouchEvent.h"
#include "title/core/TitleProfile.h"
#include "title/windows/ExtendTextField.h"

namespace title {

namespace {

constexpr float kCanvasWidth = 600.f;
constexpr float kCanvasHeight = 1024.f;

// An object that its layer has already let go has no parent and is left alone.
void takeOff(const std::shared_ptr<platform::gpu2d::DisplayObject>& object) {
    if (object && object->parent()) object->removeFromParent(true);
}

}  // namespace

ErrorNotice::ErrorNotice(platform::gpu2d::Sprite& layer, const std::string& name, const std::string& text,
                         std::function<void()> onTap) {
    veil_ = std::make_shared<platform::gpu2d::Quad>(kCanvasWidth, kCanvasHeight, 0x000000);
    veil_->setName(name);
    layer.addChild(veil_);
    text_ = std::make_shared<ExtendTextField>(520, 400, "", TitleProfile::current().loadingTextFont, 26.f, 0xFFFFFF);
    text_->setText(text);
    text_->setX(40.f);
    text_->setY(312.f);
    text_->setTouchable(false);
    layer.addChild(text_);
    tapListener_ = platform::runtime::EventListener([this, onTap = std::move(onTap)](platform::runtime::Event& e) {
        auto* touch = dynamic_cast<platform::gpu2d::TouchEvent*>(&e);
        if (!touch || !touch->getTouch(veil_.get(), platform::gpu2d::TouchPhase::ended)) return;
        if (onTap) onTap();
    });
    veil_->addEventListener(platform::gpu2d::TouchEvent::kTouch, tapListener_);
}

ErrorNotice::~ErrorNotice() {
    // The listener captures this, and the shared quad may outlive the notice, so the listener has
    // to go first.
    veil_->removeEventListener(platform::gpu2d::TouchEvent::kTouch, tapListener_);
    takeOff(veil_);
    takeOff(text_);
}

std::string ErrorNotice::text() const { return text_->text(); }

bool ErrorNotice::shown() const { return veil_->visible(); }

void ErrorNotice::setShown(bool shown) {
    veil_->setVisible(shown);
    text_->setVisible(shown);
}

}  // namespace title
