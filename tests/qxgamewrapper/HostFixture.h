/*
 * Points the process-wide host statics at recorders kept in the fixture's own vectors, and roots
 * file access in a fresh temporary folder. SetUp makes the folders, resets the statics and then
 * installs callbacks that capture this; TearDown takes the opener and debug writer out again
 * before the vectors they write to are destroyed. A derived fixture therefore runs this SetUp
 * before its own work and this TearDown after it.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apis/QXGameDataAPI.h"
#include "qxgamewrapper/tracking/TrackingManager.h"
#include "platform/runtime/DesktopOpener.h"
#include "platform/runtime/ExtensionContext.h"
#include "platform/runtime/FileStorage.h"
#include "qxgamewrapper/ALSettings.h"
#include "qxgamewrapper/GameConfig.h"
#include "qxgamewrapper/HostDebug.h"
#include "qxgamewrapper/PublisherSites.h"

// Every host static starts clean: settings, variables, the game-data
// reporter (recording its stats), the debug output (recorded), the desktop
// opener (recording, opening nothing) and temporary application and storage
// folders.
class HostFixture : public ::testing::Test {
protected:
    std::filesystem::path appDir, storageDir;
    std::vector<std::string> debugLines;
    std::vector<std::string> opened;
    std::vector<std::pair<int, std::string>> stats;

    void SetUp() override {
        std::string templ = (std::filesystem::temp_directory_path() / "qx-host-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so templ holds the real path afterwards. On
        // failure the assertion leaves SetUp with root_ still empty, and remove_all on an empty
        // path deletes nothing.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root_ = templ;
        appDir = root_ / "app";
        storageDir = root_ / "storage";
        std::filesystem::create_directories(appDir);
        std::filesystem::create_directories(storageDir);
        platform::runtime::FileStorage::reset();
        platform::runtime::FileStorage::setApplicationDirectory(appDir.string());
        platform::runtime::FileStorage::setStorageDirectory(storageDir.string());
        qxgamewrapper::ALSettings::reset();
        qxgamewrapper::GameConfig::reset();
        qxgamewrapper::PublisherSites::reset();
        apis::QXGameDataAPI::reset();
        qxgamewrapper::tracking::TrackingManager::reset();
        apis::QXGameDataAPI::setSender(
            [this](const apis::QXGameDataAPI::StatReport& r) { stats.emplace_back(r.stat, r.data); });
        qxgamewrapper::HostDebug::setWriter([this](const std::string& line) { debugLines.push_back(line); });
        platform::runtime::DesktopOpener::setOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        platform::runtime::DesktopOpener::setOpener(nullptr);
        qxgamewrapper::HostDebug::setWriter(nullptr);
        apis::QXGameDataAPI::reset();
        qxgamewrapper::tracking::TrackingManager::reset();
        platform::runtime::ExtensionContext::unregisterAll();
        qxgamewrapper::ALSettings::reset();
        qxgamewrapper::GameConfig::reset();
        platform::runtime::FileStorage::reset();
        std::error_code ec;
        // The error_code overload reports a failed removal in ec instead of throwing out of
        // TearDown, so leftover files do not fail a test.
        std::filesystem::remove_all(root_, ec);
    }
    // Binary mode writes the text byte for byte, replacing an existing file. The stream is a
    // temporary that closes at the end of the statement, so the file is complete on return. A
    // folder within name must already exist.
    void writeAppFile(const std::string& name, const std::string& text) {
        std::ofstream(appDir / name, std::ios::binary) << text;
    }

private:
    std::filesystem::path root_;
};
