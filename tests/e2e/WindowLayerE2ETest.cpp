// Each title module, run headless, loads its window layer before its title
// screen builds: the dim layer is on the game layer, hidden, over the whole
// canvas. Without its windows atlas a title still reaches its title screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestDriver.h"
#include "TitleSession.h"
#include "platform/runtime/Trace.h"

namespace {

namespace fs = std::filesystem;
using platform::runtime::Value;

// One row of test parameters. The module name picks the .so to load and also names the test case.
struct TitleModule {
    const char* module;
    const char* dataFolder;
    const char* atlasFile;  // the windows atlas picture
};

class WindowLayerE2E : public testing::TestWithParam<TitleModule> {
protected:
    // The session was built on a reference to the driver, so it goes first. The folder is removed
    // last, and the error code keeps a failed removal from throwing. Only links are deleted,
    // because remove_all does not follow them into the packaged folder.
    void TearDown() override {
        session_.reset();
        driver_.reset();
        std::error_code ec;
        if (!appDir_.empty()) fs::remove_all(appDir_, ec);
    }

    void start(const std::string& appDir) {
        TestDriver::Options o;
        o.appDir = appDir;
        driver_ = std::make_unique<TestDriver>(o);
        session_ = std::make_unique<TitleSession>(*driver_, appDir + "/" + GetParam().module + ".so");
        ASSERT_TRUE(session_->ok()) << GetParam().module;
    }

    // The generated application folder without the title's windows atlas
    // (standard and high definition).
    std::string appWithoutAtlas() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
        // pattern then holds the real path.
        std::string pattern = (fs::temp_directory_path() / "windowsappXXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        appDir_ = pattern;
        const fs::path from = QX_APP_DIR;
        // Everything outside the title's data folder is linked whole. That folder is rebuilt with
        // real directories instead, since a single link to it would bring the atlas along.
        for (const auto& top : fs::directory_iterator(from))
            if (top.path().filename() != GetParam().dataFolder) fs::create_symlink(top.path(), appDir_ / top.path().filename());
        for (const auto& entry : fs::recursive_directory_iterator(from / GetParam().dataFolder)) {
            const fs::path to = fs::path(appDir_) / fs::relative(entry.path(), from);
            // The iterator yields a directory before its contents, so a subfolder exists by the
            // time its files are linked. The atlas is matched by file name alone, which drops it
            // from every subfolder.
            if (entry.is_directory()) fs::create_directories(to);
            else if (entry.path().filename() != GetParam().atlasFile) fs::create_symlink(entry.path(), to);
        }
        return appDir_;
    }

    // A node that is not found becomes an empty Value, so callers can test isObject() without
    // handling a missing result.
    Value node(const std::string& name) {
        auto n = driver_->findNode(name);
        return n ? *n : Value();
    }

    // Frames until the title screen has built; 0 when it never does.
    int runToTitleScreen(int& dimFrame) {
        dimFrame = 0;
        // Frames count from 1, which leaves 0 free to mean "not seen". The dim layer is looked up
        // before the title background, so if both first appear in frame 40, dimFrame is 40 as well
        // and not 0.
        for (int f = 1; f <= 600; ++f) {
            if (!driver_->frames(1)) return 0;
            if (!dimFrame && node("_blackScreen").isObject()) dimFrame = f;
            if (node("titleBackground").isObject()) return f;
        }
        return 0;
    }

    std::unique_ptr<TestDriver> driver_;
    std::unique_ptr<TitleSession> session_;
    std::string appDir_;
};

TEST_P(WindowLayerE2E, TheTitleScreenBuildsOnlyOnceTheDimLayerExists) {
    start(QX_APP_DIR);
    int dimFrame = 0;
    const int titleFrame = runToTitleScreen(dimFrame);
    ASSERT_GT(titleFrame, 0) << "the title screen never built";
    ASSERT_GT(dimFrame, 0);
    EXPECT_LE(dimFrame, titleFrame);

    const Value dim = node("_blackScreen");
    EXPECT_FALSE(dim.get("visible").toBool()) << "no window is open";
    EXPECT_TRUE(dim.get("touchable").toBool());
    EXPECT_NEAR(dim.get("alpha").toNumber(), 0.8, 1e-6);
    const Value bounds = dim.get("bounds");
    ASSERT_TRUE(bounds.isArray());
    EXPECT_NEAR(bounds.at(0).toNumber(), 0, 0.5);
    EXPECT_NEAR(bounds.at(1).toNumber(), 0, 0.5);
    EXPECT_NEAR(bounds.at(2).toNumber(), 600, 0.5);
    EXPECT_NEAR(bounds.at(3).toNumber(), 1024, 0.5);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

TEST_P(WindowLayerE2E, WithoutItsWindowsAtlasTheTitleStillStarts) {
    // Created before the title starts, so that lines logged during loading fall within its
    // lifetime.
    platform::runtime::Trace::Capture capture;
    start(appWithoutAtlas());
    int dimFrame = 0;
    EXPECT_GT(runToTitleScreen(dimFrame), 0) << "a missing windows atlas must not keep the loading screen up";
    EXPECT_GT(dimFrame, 0);
    bool named = false;
    // rfind with position 0 matches only at the start of the line, so the prefix must open the
    // line while the atlas name may stand anywhere in it.
    for (const std::string& line : capture.lines())
        named = named || (line.rfind("TWindow: ", 0) == 0 && line.find(GetParam().atlasFile) != std::string::npos);
    EXPECT_TRUE(named) << "the log names the missing atlas";
    EXPECT_TRUE(driver_->app().errors().empty()) << driver_->app().errors().front();
}

INSTANTIATE_TEST_SUITE_P(Titles, WindowLayerE2E,
                         testing::Values(TitleModule{"gameselvane", "data_selvane", "windows.ean"},
                                         TitleModule{"gameorrick", "data_orrick", "windows.ean"},
                                         TitleModule{"gamecaldrin", "data_caldrin", "windows_widget.ean"}),
                         [](const testing::TestParamInfo<TitleModule>& info) { return std::string(info.param.module); });

}  // namespace
