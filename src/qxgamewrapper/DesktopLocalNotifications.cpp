/*
 * Shows each notification after its delay by giving its id a one-shot timer in a map. create() has
 * to come first, because it stores the answer of the availability callback and schedule() throws
 * until that answer is true. When a timer completes, its listener calls the show callback with the
 * title and message captured at scheduling time.
 */
#include "qxgamewrapper/DesktopLocalNotifications.h"

#include <cmath>
#include <stdexcept>

#include "platform/runtime/DesktopNotifier.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/Trace.h"

namespace qxgamewrapper {

namespace {
std::string applicationName() {
    const std::string id = platform::runtime::FileStorage::applicationId();
    return id.empty() ? "qxgamewrapper" : id;
}
}  // namespace

DesktopLocalNotifications::DesktopLocalNotifications(std::function<bool()> available, Show show)
    : available_(std::move(available)), show_(std::move(show)) {}

DesktopLocalNotifications::~DesktopLocalNotifications() = default;

std::shared_ptr<DesktopLocalNotifications> DesktopLocalNotifications::desktop() {
    return std::make_shared<DesktopLocalNotifications>(
        [] { return platform::runtime::DesktopNotifier::available(applicationName()); },
        [](const std::string& title, const std::string& message) {
            return platform::runtime::DesktopNotifier::notify(applicationName(), title, message);
        });
}

bool DesktopLocalNotifications::create() {
    created_ = available_ && available_();
    return created_;
}

void DesktopLocalNotifications::schedule(int id, double seconds, const std::string& title,
                                         const std::string& message) {
    if (!created_) throw std::runtime_error("no notification service on this desktop");
    // Negative, zero, NaN and infinite delays all become 0 ms; 1.5 seconds becomes 1500 ms.
    const double ms = std::isfinite(seconds) && seconds > 0 ? seconds * 1000 : 0;
    Waiting& slot = waiting_[id];
    // Assigning over the slot destroys an earlier timer of the same id, which is how a new
    // notification replaces a waiting one.
    slot.timer = std::make_unique<platform::runtime::Timer>(ms, 1);
    // The finished timer stays until the next notification of its id.
    slot.listener = platform::runtime::EventListener([this, title, message](platform::runtime::Event&) {
        if (!show_(title, message)) platform::runtime::Trace::write("local notification not shown: " + title);
    });
    slot.timer->addEventListener(platform::runtime::events::kTimerComplete, slot.listener);
    slot.timer->start();
}

size_t DesktopLocalNotifications::waiting() const {
    size_t n = 0;
    // Finished timers keep their map entry, so the map's size would count too many; only running
    // timers are counted.
    for (const auto& [id, slot] : waiting_) n += slot.timer->running() ? 1 : 0;
    return n;
}

}  // namespace qxgamewrapper
