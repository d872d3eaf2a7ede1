// Files of the application folder by relative address, and only those.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/runtime/Clock.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/URLLoader.h"

using namespace platform::runtime;
namespace fs = std::filesystem;

namespace {

// Lays out a small application folder with a file just outside it, so an address that escapes has
// something real to reach. The folder and the current loop are process-wide settings, which
// TearDown() takes back before the files go.
class URLLoaderFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qxfolder-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "app" / "sub");
        // The length is given because the text holds a zero byte: 1 + 3 + 1 + 5 = 10.
        write(dir / "app" / "qxSplashAnim.dat", std::string("\x89PNG\0bytes", 10));
        write(dir / "app" / "sub" / "b.txt", "inside");
        write(dir / "secret.txt", "outside");
        FileStorage::setApplicationDirectory((dir / "app").string());
        MainLoop::setCurrent(&loop);
    }
    void TearDown() override {
        MainLoop::setCurrent(nullptr);
        FileStorage::reset();
        fs::remove_all(dir);
    }
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    // The events of one load, with the text of a failure.
    std::vector<std::string> fetch(URLLoader& l, const std::string& address, std::string* text = nullptr) {
        std::vector<std::string> seen;
        for (const char* t : {events::kProgress, events::kComplete, events::kIoError, events::kSecurityError}) {
            // The listener keeps a reference to the local list, so a loader must not deliver
            // further events once fetch() has returned.
            l.addEventListener(t, EventListener([&seen, text](Event& e) {
                seen.push_back(e.type());
                if (text && e.data.has("text")) *text = e.data.get("text").toText();
            }));
        }
        l.load(URLRequest(address));
        EXPECT_TRUE(seen.empty()) << "events come from the loop, not from load()";
        // Progress alone does not end the wait; any other event does. Three runs are the limit, so
        // a load that never ends gives a short list instead of a hang.
        for (int i = 0; i < 3 && (seen.empty() || seen.back() == events::kProgress); ++i) loop.runPending();
        return seen;
    }

    fs::path dir;
    ManualClock clock;
    MainLoop loop{clock};
};

TEST_F(URLLoaderFolderTest, AFileOfTheApplicationFolderArrivesAsRawBytes) {
    URLLoader l;
    EXPECT_EQ(fetch(l, "qxSplashAnim.dat"), (std::vector<std::string>{events::kProgress, events::kComplete}));
    EXPECT_EQ(l.bytes(), (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0, 'b', 'y', 't', 'e', 's'}));
    EXPECT_EQ(l.bytesTotal(), 10u);

    URLLoader sub;
    EXPECT_EQ(fetch(sub, "sub/b.txt").back(), events::kComplete);
    EXPECT_EQ(sub.data(), "inside");
}

TEST_F(URLLoaderFolderTest, AMissingFileIsAnIoErrorNamingIt) {
    URLLoader l;
    std::string text;
    EXPECT_EQ(fetch(l, "game.so", &text), std::vector<std::string>{events::kIoError});
    // The message quotes the address as it was requested.
    EXPECT_NE(text.find("\"game.so\""), std::string::npos) << text;
    URLLoader folder;
    EXPECT_EQ(fetch(folder, "sub", &text), std::vector<std::string>{events::kIoError}) << "a folder is no file";
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Outside {
    const char* name;
    const char* address;
};

class URLLoaderOutsideTest : public URLLoaderFolderTest, public ::testing::WithParamInterface<Outside> {};

// The nested case goes down one folder and up two, so looking at the start of the address is not
// enough. A backslash is an ordinary character in POSIX file names, yet that address must count as
// leaving the folder and not as a missing file. The empty address is refused the same way.
TEST_P(URLLoaderOutsideTest, AnAddressLeavingTheFolderIsASecurityErrorAndReadsNothing) {
    URLLoader l;
    std::string text;
    EXPECT_EQ(fetch(l, GetParam().address, &text), std::vector<std::string>{events::kSecurityError});
    EXPECT_TRUE(l.data().empty());
    EXPECT_FALSE(text.empty());
}

INSTANTIATE_TEST_SUITE_P(Addresses, URLLoaderOutsideTest,
                         ::testing::Values(Outside{"Parent", "../secret.txt"}, Outside{"Nested", "sub/../../secret.txt"},
                                           Outside{"Root", "/etc/hostname"}, Outside{"Backslash", "..\\secret.txt"},
                                           Outside{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
