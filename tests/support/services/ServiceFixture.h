/*
 * Gives each test its own temporary directory and puts the process-wide runtime state back to a
 * known start, both before and after the test. The storage classes are pointed at that directory
 * only once it exists, and let go of it before it is deleted.
 */
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/ExtensionContext.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/NetworkInfo.h"
#include "platform/runtime/Trace.h"

namespace testsupport {

// Every service test starts clean: no extensions, the system's network
// list, temporary application storage with its stores, console lines
// captured.
class ServiceFixture : public ::testing::Test {
protected:
    std::filesystem::path storageDir;
    platform::runtime::Trace::Capture console;

    void SetUp() override {
        std::string templ = (std::filesystem::temp_directory_path() / "qx-services-XXXXXX").string();
        // mkdtemp replaces the X's in place, so templ holds the real path afterwards. On failure
        // SetUp ends here and root_ stays empty.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root_ = templ;
        storageDir = root_ / "storage";
        std::filesystem::create_directories(storageDir);
        platform::runtime::ExtensionContext::unregisterAll();
        platform::runtime::NetworkInfo::setLister(nullptr);
        platform::runtime::FileStorage::reset();
        platform::runtime::FileStorage::setApplicationId("com.tallowick.selvane");
        platform::runtime::FileStorage::setStorageDirectory(storageDir.string());
        // Closes stores left open under an earlier root before the new root is set.
        platform::runtime::LocalStore::closeAll();
        platform::runtime::LocalStore::setStorageRoot(storageDir.string());
    }
    void TearDown() override {
        platform::runtime::LocalStore::closeAll();
        platform::runtime::LocalStore::setStorageRoot("");
        platform::runtime::ExtensionContext::unregisterAll();
        platform::runtime::NetworkInfo::setLister(nullptr);
        platform::runtime::FileStorage::reset();
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    std::filesystem::path root_;
};

}  // namespace testsupport
