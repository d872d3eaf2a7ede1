/*
 * Checks how the storage, documents and application folders are worked out from environment
 * variables, the user-dirs.dirs file, the application id and explicit overrides. Each test runs
 * with HOME inside a fresh temporary folder and the XDG variables unset, so results do not depend
 * on the machine's own settings. The answers are static, process-wide state, so the fixture resets
 * them both before and after a test. Several tests change a variable or the file between two
 * queries and expect the new value at once, so a cached answer would fail them.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/FileStorage.h"

using namespace platform::runtime;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvFixture : public ::testing::Test {
protected:
    fs::path tmp;
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the template has to be a writable
        // string, and it holds the real folder name only after the call.
        std::string templ = (fs::temp_directory_path() / "qx-fs-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        tmp = templ;
        for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            // The value is copied because the pointer from getenv may stop being valid once setenv
            // runs. An unset variable is kept as nullopt, distinct from one set to an empty
            // string.
            const char* old = std::getenv(v);
            saved_.push_back({v, old ? std::optional<std::string>(old) : std::nullopt});
        }
        setenv("HOME", (tmp / "home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        FileStorage::reset();
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // Clears the application id and folder overrides a test has set, which would otherwise
        // still apply in the next one.
        FileStorage::reset();
        fs::remove_all(tmp);
    }
    std::string home() const { return (tmp / "home").string(); }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(EnvFixture, StorageFollowsXdgDataHomeAndTheApplicationId) {
    FileStorage::setApplicationId("com.tallowick.selvane");
    EXPECT_EQ(FileStorage::storageDirectory(), home() + "/.local/share/com.tallowick.selvane");
    // The trailing slash must not be doubled in the result: "data/" still gives
    // data/com.tallowick.selvane.
    setenv("XDG_DATA_HOME", (tmp / "data/").c_str(), 1);
    EXPECT_EQ(FileStorage::storageDirectory(), (tmp / "data").string() + "/com.tallowick.selvane");
    setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored, as XDG says
    EXPECT_EQ(FileStorage::storageDirectory(), home() + "/.local/share/com.tallowick.selvane");
    // An explicit folder is used as it is, without the application id appended, and only loses its
    // trailing slash.
    FileStorage::setStorageDirectory((tmp / "override/").string());
    EXPECT_EQ(FileStorage::storageDirectory(), (tmp / "override").string());
}

TEST_F(EnvFixture, AnApplicationIdFromAFileCannotLeaveTheDataFolder) {
    for (const char* id : {"../../etc", "..", "a/b", "/abs"}) {
        FileStorage::setApplicationId(id);
        fs::path dir = FileStorage::storageDirectory();
        EXPECT_EQ(dir.parent_path().string(), home() + "/.local/share") << id;
        // The parent check alone would accept "..", because the parent of share/.. is share as
        // well, so the last component is tested separately.
        EXPECT_NE(dir.filename(), "..") << id;
    }
}

TEST_F(EnvFixture, DocumentsComeFromUserDirsThenDefaultThenOverride) {
    EXPECT_EQ(FileStorage::documentsDirectory(), home() + "/Documents");

    fs::create_directories(tmp / "config");
    setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next query. Opening it again later truncates the file, so each version replaces the one
    // before.
    std::ofstream(tmp / "config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                    "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(FileStorage::documentsDirectory(), home() + "/Papers");

    std::ofstream(tmp / "config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n";
    EXPECT_EQ(FileStorage::documentsDirectory(), "/srv/docs");

    // An entry that is just the home folder counts as disabled, so the answer falls back to
    // Documents under HOME instead of HOME itself.
    std::ofstream(tmp / "config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/\"\n";  // disabled
    EXPECT_EQ(FileStorage::documentsDirectory(), home() + "/Documents");

    FileStorage::setDocumentsDirectory((tmp / "mydocs").string());
    EXPECT_EQ(FileStorage::documentsDirectory(), (tmp / "mydocs").string());
}

TEST_F(EnvFixture, ApplicationFolderIsTheExecutablesUnlessSet) {
    // /proc/self/exe is a link to the running binary; canonical resolves it, so its parent is the
    // folder the test executable really lies in.
    EXPECT_EQ(fs::path(FileStorage::applicationDirectory()), fs::canonical("/proc/self/exe").parent_path());
    FileStorage::setApplicationDirectory((tmp / "app/").string());
    EXPECT_EQ(FileStorage::applicationDirectory(), (tmp / "app").string());
}
