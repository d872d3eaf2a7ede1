/*
 * Checks how FileStorage turns a packaged file's relative name into a place in the storage folder,
 * and how a stored copy then takes precedence over the packaged file. flatName decides the target
 * or refuses the name with an empty string, storeFile writes there, and getFilePath returns the
 * stored path if a copy exists and otherwise the name it was given. The tests look at the real
 * folders of HostFixture, so they see what reached the disk as well as what was returned.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostFixture.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/FileStorage.h"

using qxgamewrapper::FileStorage;
namespace fs = std::filesystem;

namespace {

class FileStorageTest : public HostFixture {
protected:
    std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
    // A file that can't be opened reads as an empty string, the same as an empty file.
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(FileStorageTest, FlatNames) {
    EXPECT_EQ(FileStorage::flatName("overlays/menu.xml"), "overlays_menu.xml");
    EXPECT_EQ(FileStorage::flatName("a/b/c.xml"), "a_b/c.xml");  // the second "/" names a subfolder
    EXPECT_EQ(FileStorage::flatName("a\\b/c.xml"), "a_b_c.xml");  // the "/" first, then the "\"
    EXPECT_EQ(FileStorage::flatName("plain.dat"), "plain.dat");
}

TEST_F(FileStorageTest, RefusedNamesNeverLeaveStorage) {
    // The NUL case passes its length of 3, because a string built from the literal alone would end
    // at "x" and be an ordinary name.
    for (const std::string& name : std::vector<std::string>{std::string(""), std::string("../app.xml"), std::string("a/../../x"),
                                   std::string("a/b/../../../x"), std::string("/etc/passwd"), std::string("\\x"),
                                   std::string("C:\\x"), std::string("a\\b\\c"), std::string("a/./b"),
                                   std::string("a//b"), std::string("a/b/"), std::string("x\0y", 3),
                                   std::string("line\nbreak")}) {
        // A fresh capture per name, counted right after flatName and before storeFile and
        // getFilePath get the same name, so the 1 belongs to a single call.
        platform::runtime::Trace::Capture capture;
        EXPECT_EQ(FileStorage::flatName(name), "") << name;
        EXPECT_EQ(capture.count("storage file name refused"), 1u) << name;
        EXPECT_FALSE(FileStorage::storeFile(name, bytes("x"))) << name;
        EXPECT_EQ(FileStorage::getFilePath(name), name);
    }
    EXPECT_TRUE(fs::is_empty(storageDir));
    EXPECT_FALSE(fs::exists(appDir / "x"));
}

TEST_F(FileStorageTest, StoredCopyStandsInForThePackagedFile) {
    EXPECT_EQ(FileStorage::getFilePath("overlays/menu.xml"), "overlays/menu.xml");
    ASSERT_TRUE(FileStorage::storeFile("overlays/menu.xml", bytes("<new/>")));
    const std::string stored = (storageDir / "overlays_menu.xml").string();
    EXPECT_EQ(FileStorage::getFilePath("overlays/menu.xml"), stored);
    EXPECT_EQ(read(stored), "<new/>");
    ASSERT_TRUE(FileStorage::storeFile("overlays/menu.xml", bytes("<newer/>")));  // replaces the content
    EXPECT_EQ(read(stored), "<newer/>");
    // The lookup has to notice that the copy is gone and fall back to the packaged name, so a
    // remembered path would fail here.
    fs::remove(stored);
    EXPECT_EQ(FileStorage::getFilePath("overlays/menu.xml"), "overlays/menu.xml");
}

TEST_F(FileStorageTest, SecondSlashStoresInASubfolder) {
    // The first slash becomes an underscore and the second stays, giving
    // "daily_level_fdr/index.xml". The subfolder does not exist beforehand, so storing has to
    // create it.
    ASSERT_TRUE(FileStorage::storeFile("daily_level/fdr/index.xml", bytes("i")));
    EXPECT_EQ(read(storageDir / "daily_level_fdr" / "index.xml"), "i");
    EXPECT_EQ(FileStorage::getFilePath("daily_level/fdr/index.xml"), (storageDir / "daily_level_fdr/index.xml").string());
    EXPECT_FALSE(fs::exists(storageDir / "daily_level_fdr" / "index.xml.tmp"));
}

TEST_F(FileStorageTest, ModuleFilesAlwaysComeFromTheApplicationFolder) {
    // Storing a module file succeeds, yet getFilePath goes on returning the plain name, so a
    // stored copy never replaces the packaged module. The upper-case name shows the same result
    // for an extension in capitals.
    ASSERT_TRUE(FileStorage::storeFile("game.so", bytes("not a module")));
    EXPECT_EQ(FileStorage::getFilePath("game.so"), "game.so");
    EXPECT_EQ(FileStorage::getFilePath("GAMESELVANE.SO"), "GAMESELVANE.SO");
    EXPECT_TRUE(FileStorage::isModuleFile("combopicker.so"));
    EXPECT_FALSE(FileStorage::isModuleFile("menu.xml"));
}

TEST_F(FileStorageTest, UnwritableStorageIsAnErrorNamingTheFile) {
    // A regular file now sits at the folder's path, so nothing can be created beneath it, whatever
    // the permissions of the user running the test.
    fs::remove_all(storageDir);
    std::ofstream(storageDir) << "a file where the folder should be";
    platform::runtime::Trace::Capture capture;
    EXPECT_FALSE(FileStorage::storeFile("menu.xml", bytes("x")));
    EXPECT_EQ(capture.count("menu.xml"), 1u);
}

}  // namespace
