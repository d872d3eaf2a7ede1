#pragma once

#include <memory>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Sprite.h"

namespace platform::runtime {
class Loader;
class Shape;
}  // namespace platform::runtime

namespace qxgamewrapper::dailylevel {

// The full-screen panel of the content updater: a background picture, a
// progress bar and a skip button, which sends "skip".
class DailyLevelUpdaterUI : public platform::runtime::Sprite {
public:
    static constexpr const char* EVENT_SKIP = "skip";
    static constexpr const char* kBackground = "updater/background.png";
    static constexpr const char* kSkipButton = "updater/skip.png";
    static constexpr float kBarX = 117, kBarY = 753, kBarWidth = 288, kBarHeight = 33;
    static constexpr float kSkipX = 415, kSkipY = 748;

    DailyLevelUpdaterUI();
    ~DailyLevelUpdaterUI() override;

    // Redraws the bar for a fraction from 0 to 1.
    void setProgress(double progress);
    // Stops listening, takes its parts away and leaves its parent.
    void destroy();

    double progress() const { return progress_; }
    const std::shared_ptr<platform::runtime::Sprite>& skipButton() const { return skip_; }

    const char* typeName() const override { return "DailyLevelUpdaterUI"; }

private:
    std::shared_ptr<platform::runtime::Loader> background_, skipPicture_;
    std::shared_ptr<platform::runtime::Sprite> skip_;
    std::shared_ptr<platform::runtime::Shape> bar_;
    double progress_ = 0;
    platform::runtime::EventListener skipListener_;
};

}  // namespace qxgamewrapper::dailylevel
