// Local notifications on the desktop: shown when their delay has passed on
// the runtime's clock, replaced by a newer one of the same id.
#include "qxgamewrapper/DesktopLocalNotifications.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/services/ServiceLoop.h"

namespace qxgamewrapper {
namespace {

// The callbacks capture `this` and touch `service` and `shown`, which are declared before
// `notifications` and so are destroyed after it. The first callback reads `service` when it is
// called, so a test can still switch the service off after the fixture is built.
class DesktopLocalNotificationsTest : public ::testing::Test {
protected:
    testsupport::ServiceLoop loop;
    bool service = true;
    std::vector<std::string> shown;
    DesktopLocalNotifications notifications{[this] { return service; },
                                            [this](const std::string& title, const std::string& message) {
                                                shown.push_back(title + ": " + message);
                                                return true;
                                            }};
};

TEST_F(DesktopLocalNotificationsTest, ANotificationShowsWhenItsDelayHasPassed) {
    ASSERT_TRUE(notifications.create());
    notifications.schedule(100, 60, "Come back", "Your level waits");
    // The delay of 60 is in seconds, so it falls due at 60000 ms. This stops one millisecond
    // short, and the next step of 1 ms lands exactly on it.
    loop.advanceMs(59999);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(notifications.waiting(), 1u);
    loop.advanceMs(1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Come back: Your level waits"}));
    EXPECT_EQ(notifications.waiting(), 0u);
    loop.advanceMs(120000);
    EXPECT_EQ(shown.size(), 1u) << "once";
}

TEST_F(DesktopLocalNotificationsTest, ANewerNotificationOfTheSameIdReplacesTheWaitingOne) {
    ASSERT_TRUE(notifications.create());
    notifications.schedule(100, 10, "First", "a");
    notifications.schedule(7, 5, "Other", "b");
    notifications.schedule(100, 20, "Second", "c");
    // Id 100 was first due at 10 s and is moved to 20 s, so 30 s covers both times. "Other" at 5 s
    // comes first, and "First" must not appear at 10 s.
    loop.advanceMs(30000);
    EXPECT_EQ(shown, (std::vector<std::string>{"Other: b", "Second: c"}));
}

TEST_F(DesktopLocalNotificationsTest, WithoutANotificationServiceThereAreNone) {
    service = false;
    EXPECT_FALSE(notifications.create());
    EXPECT_THROW(notifications.schedule(100, 1, "T", "M"), std::runtime_error);
    loop.advanceMs(5000);
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace qxgamewrapper
