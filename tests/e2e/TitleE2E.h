#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SavedPlayer.h"
#include "ScenePlayer.h"
#include "TestDriver.h"
#include "TitleSession.h"

// A test that runs a title module headless on the generated content, with a
// saved profile, and plays it through the scene player.
template <class Base = testing::Test>
class TitleE2E : public Base {
protected:
    // Seeds the save store from `profile`, then loads the module file `path`.
    void startTitle(const std::string& path, SavedPlayer profile) {
        driver_ = std::make_unique<TestDriver>(TestDriver::packaged());
        ASSERT_TRUE(profile.flush());
        load(path);
    }
    // Loads the module file `path` with nothing saved, as a new player meets it.
    void startTitle(const std::string& path) {
        driver_ = std::make_unique<TestDriver>(TestDriver::packaged());
        load(path);
    }
    void load(const std::string& path) {
        session_ = std::make_unique<TitleSession>(*driver_, path);
        ASSERT_TRUE(session_->ok()) << path;
        player_ = std::make_unique<ScenePlayer>(*driver_);
    }
    void TearDown() override {
        player_.reset();
        session_.reset();
        driver_.reset();
    }

    std::unique_ptr<TestDriver> driver_;
    std::unique_ptr<TitleSession> session_;
    std::unique_ptr<ScenePlayer> player_;
};
