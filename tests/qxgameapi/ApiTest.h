#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/runtime/Trace.h"
#include "qxgameapi/CoinsAPI.h"
#include "qxgameapi/ConfigAPI.h"
#include "qxgameapi/GamedataAPI.h"
#include "qxgameapi/InsightsAPI.h"
#include "qxgameapi/QXGameAPI.h"
#include "qxgameapi/TestHost.h"
#include "qxgameapi/events/QXGameEvent.h"

namespace qxgameapi::testing {

inline constexpr const char* kGameId = "com.tallowick.game";

// Each case starts from a freshly loaded library and a host that has not
// handed anything over yet.
class ApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        QXGameAPI::resetLoadedState();
        platform::runtime::Trace::setEcho(false);
    }
    void TearDown() override {
        QXGameAPI::resetLoadedState();
        platform::runtime::Trace::setEcho(true);
    }

    // The text of the error that fn throws, or "" when it throws none.
    static std::string errorOf(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    TestHost host;
};

}  // namespace qxgameapi::testing
