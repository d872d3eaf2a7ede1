/*
 * Builds the updater's panel from two loaded pictures and a bar drawn by hand. A click on the
 * button goes out again as the panel's own event, so the owner listens to the panel and not to its
 * parts. The owner feeds setProgress and calls destroy() when finished.
 */
#include "qxgamewrapper/dailylevel/DailyLevelUpdaterUI.h"

#include <algorithm>

#include "platform/runtime/Event.h"
#include "platform/runtime/Loader.h"
#include "platform/runtime/MouseEvent.h"
#include "platform/runtime/Shape.h"
#include "platform/runtime/URLRequest.h"

namespace qxgamewrapper::dailylevel {

using platform::runtime::Event;
using platform::runtime::EventListener;

DailyLevelUpdaterUI::DailyLevelUpdaterUI() {
    setName("dailyLevelUpdater");
    background_ = std::make_shared<platform::runtime::Loader>();
    background_->load(platform::runtime::URLRequest(kBackground));
    addChild(background_);
    skip_ = std::make_shared<platform::runtime::Sprite>();
    skip_->setName("skipButton");
    skip_->setButtonMode(true);
    skip_->setX(kSkipX);
    skip_->setY(kSkipY);
    skipPicture_ = std::make_shared<platform::runtime::Loader>();
    skipPicture_->load(platform::runtime::URLRequest(kSkipButton));
    skip_->addChild(skipPicture_);
    skipListener_ = EventListener([this](Event&) {
        Event skip(EVENT_SKIP);
        dispatchEvent(skip);
    });
    skip_->addEventListener(platform::runtime::MouseEvent::kClick, skipListener_);
    addChild(skip_);
    bar_ = std::make_shared<platform::runtime::Shape>();
    bar_->setName("progressBar");
    bar_->setX(kBarX);
    bar_->setY(kBarY);
    addChild(bar_);
    setProgress(0);
}

DailyLevelUpdaterUI::~DailyLevelUpdaterUI() = default;

void DailyLevelUpdaterUI::setProgress(double progress) {
    // The value is kept even after destroy(), when there is no bar left to draw.
    progress_ = std::clamp(progress, 0.0, 1.0);
    if (!bar_) return;
    auto& g = bar_->graphics();
    g.clear();
    g.beginFill(0x000000, 0.8f);
    g.drawRect(0, 0, kBarWidth, kBarHeight);
    g.endFill();
    g.beginFill(0xFFFFFF, 1.f);
    // The white part lies over the full-width dark track: at 0.25 it is 288 * 0.25 = 72 wide.
    g.drawRect(0, 0, float(kBarWidth * progress_), kBarHeight);
    g.endFill();
}

void DailyLevelUpdaterUI::destroy() {
    if (skip_) skip_->removeEventListener(platform::runtime::MouseEvent::kClick, skipListener_);
    removeChildren();
    if (background_) background_->unload();
    if (skipPicture_) skipPicture_->unload();
    bar_.reset();
    skip_.reset();
    background_.reset();
    skipPicture_.reset();
    // shared_from_this needs a shared_ptr that still owns the panel, so this work cannot move into
    // the destructor.
    if (parent()) parent()->removeChild(shared_from_this());
}

}  // namespace qxgamewrapper::dailylevel
