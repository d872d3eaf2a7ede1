#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.h"

namespace platform::runtime {
class DisplayObjectContainer;
class Sprite;
class TextField;
}  // namespace platform::runtime

namespace qxgamewrapper::gameservices {

// A reward service's store button: its picture with a small count over it
// in the host's font, at the stage's top-left corner. A click anywhere on
// it runs the action.
class StoreButton {
public:
    struct Look {
        std::string name;        // the picture's name, also the button's
        uint32_t color = 0;      // the badge's colour
        std::string label;       // the word on the badge
    };

    StoreButton(const Look& look, std::function<void()> onClick);
    ~StoreButton();
    StoreButton(const StoreButton&) = delete;
    StoreButton& operator=(const StoreButton&) = delete;

    void setCount(const std::string& text);
    const std::string& count() const;
    // Puts the button above everything else on the stage (once).
    void show(platform::runtime::DisplayObjectContainer* stage);
    // Takes the button off the stage when the stage holds it.
    void hide(platform::runtime::DisplayObjectContainer* stage);
    bool shown(const platform::runtime::DisplayObjectContainer* stage) const;

    const std::shared_ptr<platform::runtime::Sprite>& view() const { return view_; }

    static constexpr float kSize = 96;
    static constexpr float kCountSize = 20;

private:
    std::shared_ptr<platform::runtime::Sprite> view_;
    std::shared_ptr<platform::runtime::TextField> countField_;
    platform::runtime::EventListener clickListener_;
};

}  // namespace qxgamewrapper::gameservices
