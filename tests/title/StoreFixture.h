/*
 * Points LocalStore at a temporary folder for each test and lets the test read or write a store's
 * JSON file directly, without going through an open store. The storage root and the open stores
 * are shared by the whole process, so both SetUp() and TearDown() close every store.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Value.h"

// Gives each test its own storage folder and a clean set of open stores.
class StoreFixture : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "titlestoreXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Stores left open by an earlier test are closed before the root moves to the new folder.
        platform::runtime::LocalStore::closeAll();
        platform::runtime::LocalStore::setStorageRoot(root_);
    }
    void TearDown() override {
        // Closing comes before the folder is deleted, so no store is still open on a removed path.
        platform::runtime::LocalStore::closeAll();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::string storeFile(const std::string& name) const { return root_ + "/stores/" + name + ".json"; }
    bool onDisk(const std::string& name) const { return std::filesystem::exists(storeFile(name)); }

    // The store as it is on disk now (null when there is no file).
    platform::runtime::Value diskValue(const std::string& name) const {
        std::ifstream in(storeFile(name), std::ios::binary);
        if (!in) return platform::runtime::Value();
        std::stringstream buf;
        buf << in.rdbuf();
        return platform::runtime::Value::parseJson(buf.str());
    }

    void writeDisk(const std::string& name, const platform::runtime::Value& v) const {
        // An output stream does not create missing folders, and a test may write here before any
        // store exists.
        std::filesystem::create_directories(root_ + "/stores");
        std::ofstream out(storeFile(name), std::ios::binary);
        out << v.toJsonText();
    }

    std::string root_;
};
