#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.h"

namespace platform::gpu2d {
class Quad;
class Sprite;
}  // namespace platform::gpu2d

namespace title {

class ExtendTextField;

// A message to the player over the whole canvas, for a file the screen
// cannot do without: the text names what failed, and a tap runs onTap.
// Destroying the notice takes it off its layer.
class ErrorNotice {
public:
    ErrorNotice(platform::gpu2d::Sprite& layer, const std::string& name, const std::string& text,
                std::function<void()> onTap);
    ~ErrorNotice();
    ErrorNotice(const ErrorNotice&) = delete;
    ErrorNotice& operator=(const ErrorNotice&) = delete;

    const std::shared_ptr<platform::gpu2d::Quad>& veil() const { return veil_; }
    bool shown() const;
    // Hides the notice or shows it again (safe from within onTap).
    void setShown(bool shown);
    std::string text() const;

private:
    std::shared_ptr<platform::gpu2d::Quad> veil_;
    std::shared_ptr<ExtendTextField> text_;
    platform::runtime::EventListener tapListener_;
};

}  // namespace title
