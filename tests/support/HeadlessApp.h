/*
 * Gives a test a running Application without a window: SetUp makes the folder, the application
 * that stores into it and then the runner that drives it, and TearDown takes them apart in reverse
 * order.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/Application.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/ScriptRunner.h"

// A headless Application with a script runner and a temporary storage
// folder, for tests of what draws on the classic display list.
class HeadlessApp : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's folders.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qxheadless-" + std::to_string(::getpid()));
    std::unique_ptr<platform::runtime::Application> app;
    std::unique_ptr<platform::runtime::ScriptRunner> runner;

    void SetUp() override {
        std::filesystem::create_directories(dir);
        platform::runtime::AppOptions o;
        o.headless = true;
        o.storageDir = (dir / "storage").string();
        app = std::make_unique<platform::runtime::Application>(o);
        runner = std::make_unique<platform::runtime::ScriptRunner>(*app);
    }
    void TearDown() override {
        // The runner was built on a reference to the application, so it goes first; the folder
        // goes last, once the stores are closed.
        runner.reset();
        app.reset();
        platform::runtime::LocalStore::closeAll();
        platform::runtime::FileStorage::reset();
        std::filesystem::remove_all(dir);
    }
};
