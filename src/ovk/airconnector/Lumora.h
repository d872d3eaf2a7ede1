#pragma once

#include <memory>
#include <string>

namespace ovk::airconnector {

// The partner connector of the partner mediation mode ("ovk"). None
// exists outside that mode.
class Lumora {
public:
    virtual ~Lumora() = default;
    static std::shared_ptr<Lumora> getInstance();
    // A local notification after the delay.
    virtual void enableLocalNotificationWithDelay(const std::string& title, const std::string& message,
                                                  double seconds) = 0;
};

}  // namespace ovk::airconnector
