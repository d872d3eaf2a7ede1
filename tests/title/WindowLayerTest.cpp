// The window layer's one load per run: the level list, the UI texts and the
// windows atlas, then the dim layer, with the title screen waiting for it;
// a file that cannot be loaded is named and left out.
#include "TitleEngineFixture.h"

#include <filesystem>
#include <fstream>

#include <pugixml.hpp>

#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Touch.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"
#include "title/level/GameScreen.h"
#include "title/menu/MainMenuScreen.h"
#include "title/windows/ErrorNotice.h"
#include "title/windows/TNonStateButton.h"
#include "title/windows/TWindowState.h"

using title::TitleId;

namespace {

namespace fs = std::filesystem;

// Each test in this suite runs once per title listed in the instantiation below, on the generated
// data under QX_APP_DIR. The tests differ mainly in whether the title screen is asked for before
// or after the window layer's load.
class WindowLayerTest : public TitleEngineFixture, public testing::WithParamInterface<TitleId> {
protected:
    // One Selvane file stands in for the whole data set here. A fatal assertion in SetUp makes
    // gtest skip the test body, so without the data a test stops at this message, not at a later
    // null.
    void SetUp() override {
        TitleEngineFixture::SetUp();
        ASSERT_TRUE(fs::exists(std::string(QX_APP_DIR) + "/data_selvane/English.xml"))
            << "the sample data set is built with the contentgen_data target";
        platform::runtime::FileStorage::setApplicationDirectory(QX_APP_DIR);
    }
    // The application directory is shared state that outlives the test object. It stays set while
    // the base tears down and is reset afterwards, so the next test does not inherit this path.
    void TearDown() override {
        TitleEngineFixture::TearDown();
        platform::runtime::FileStorage::reset();
    }
    title::MainMenuScreen& menu() { return *global()._mainMenuScreen; }
    title::TWindowDisplay& windows() { return *title::TGlobalClass::_windowDisplay; }
    // Counts by name instead of asking for one child by name, because a title screen built twice
    // would give 2 here, while a lookup by name would still just find a background.
    int backgrounds() {
        int n = 0;
        for (auto& c : global()._gameS->children()) n += c->name() == "titleBackground";
        return n;
    }
};

TEST_P(WindowLayerTest, TheTitleScreenWaitsForTheWindowLayer) {
    startRoot(GetParam());
    menu().Start();  // before the window layer has loaded
    // The scene changes at once, although the screen itself cannot be built yet; only the building
    // is put off.
    EXPECT_EQ(global().currentSceneID, fenlow::Global::MAINMENU_ID);
    EXPECT_FALSE(global().windowLoaded);
    EXPECT_TRUE(windows().onLoadProgress);
    EXPECT_FALSE(windows()._blackScreen);
    // One frame is too short for the load, so this catches the state in between: Start() has been
    // called, but nothing is ready or on the stage.
    frames(1);
    EXPECT_FALSE(menu().ready);
    EXPECT_EQ(backgrounds(), 0);
    // Once loaded, the layer starts the title screen itself, once.
    frames(30);
    EXPECT_TRUE(global().windowLoaded);
    EXPECT_FALSE(windows().onLoadProgress);
    ASSERT_TRUE(windows()._blackScreen);
    EXPECT_TRUE(menu().ready);
    // Exactly one background shows that the early Start() and the end of the load did not each
    // build the screen.
    EXPECT_EQ(backgrounds(), 1);
}

// The reverse order of the test above: the layer is loaded first, and Start() then has no load of
// the window layer to wait for.
TEST_P(WindowLayerTest, ASwitchAfterTheLoadStartsTheTitleScreenAtOnce) {
    startRoot(GetParam());
    frames(30);
    ASSERT_TRUE(global().windowLoaded);
    EXPECT_FALSE(menu().ready) << "nothing starts the title screen while another screen is current";
    menu().Start();
    // The first visit of a run loads every sound before it builds.
    for (int i = 0; i < 300 && !menu().ready; ++i) frames(1);
    // The loop ends at the first ready frame or after 300 frames, so a screen that never gets
    // ready fails here and does not hang the run.
    EXPECT_TRUE(menu().ready);
    EXPECT_EQ(backgrounds(), 1);
}

TEST_P(WindowLayerTest, LoadsTheLevelListTextsAndDimLayer) {
    startRoot(GetParam());
    frames(30);
    ASSERT_TRUE(global().windowLoaded);
    EXPECT_TRUE(windows().loadError.empty());
    // Titles with a language file keep the windows atlas in unPurgedAsset and share one parsed
    // text document. The others use the atlas "windows_widget" from assetManager and must leave
    // LanguageXMLList null.
    const bool languageXml = title::TitleProfile::current().hasLanguageXml;
    if (languageXml) {
        ASSERT_TRUE(global().gameScreen->arcadeXML);
        EXPECT_TRUE(global().gameScreen->arcadeXML->document_element());
        ASSERT_TRUE(title::TGlobalClass::LanguageXMLList);
        EXPECT_STREQ(title::TGlobalClass::LanguageXMLList->document_element().child("now_loading").text().get(),
                     "Now Loading...");
        // Compares pointers, not contents: the global list has to be the very document the asset
        // manager holds, not a second parse of it.
        EXPECT_EQ(title::TGlobalClass::LanguageXMLList, global().unPurgedAsset->getXml("English"));
        EXPECT_TRUE(global().unPurgedAsset->getTextureAtlas("windows"));
    } else {
        EXPECT_TRUE(global().assetManager->getTextureAtlas("windows_widget"));
        EXPECT_FALSE(title::TGlobalClass::LanguageXMLList);
    }
    auto dim = windows()._blackScreen;
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->parent(), global()._gameS.get());
    // The dim layer must be the last child of _gameS, at index numChildren() - 1, with no other
    // child after it.
    EXPECT_EQ(global()._gameS->getChildIndex(dim.get()), global()._gameS->numChildren() - 1);
    // Loading creates the layer hidden, and showing a window is what makes it visible. It is
    // touchable from the start, so that flag does not depend on a window having been opened.
    EXPECT_FALSE(dim->visible());
    EXPECT_TRUE(dim->touchable());
    EXPECT_FLOAT_EQ(dim->alpha(), 0.8f);
    EXPECT_EQ(dim->quadWidth(), 600.f);
    EXPECT_EQ(dim->quadHeight(), 1024.f);
    EXPECT_EQ(dim->color(), 0x000000u);
    EXPECT_FALSE(windows().soundText) << "no pause window parts before a level scene";
}

// Kill() must undo what Start() built, the background and the "title" atlas, yet leave
// windowLoaded set, since the window layer belongs to the whole run and not to one screen.
TEST_P(WindowLayerTest, TheTitleScreenBuildsFromItsFilesAndItsKillReleasesThem) {
    startRoot(GetParam());
    frames(30);
    menu().Start();
    for (int i = 0; i < 300 && !menu().ready; ++i) frames(1);
    ASSERT_TRUE(menu().ready);
    EXPECT_TRUE(global().assetManager->getTextureAtlas("title"));
    EXPECT_TRUE(global()._gameS->getChildByName("titleBackground"));
    if (title::TitleProfile::current().titleScreenLoadsLevelList) {
        EXPECT_TRUE(global().gameScreen->arcadeXML);
    }
    menu().Kill();
    EXPECT_FALSE(menu().ready);
    EXPECT_FALSE(global()._gameS->getChildByName("titleBackground"));
    EXPECT_FALSE(global().assetManager->getTextureAtlas("title"));
    EXPECT_TRUE(global().windowLoaded);
}

INSTANTIATE_TEST_SUITE_P(Titles, WindowLayerTest, testing::Values(TitleId::Selvane, TitleId::Orrick, TitleId::Caldrin),
                         [](const ::testing::TestParamInfo<TitleId>& info) { return titleName(info.param); });

// One case: which file to spoil, how, and what must load all the same. The three flags at the end
// are expected results that the test compares with the real state.
struct MissingFile {
    TitleId title;
    // Relative to the application directory and written with forward slashes, because it is
    // compared with generic_string() and searched for in the error texts.
    const char* path;
    // True puts a broken file in place of the real one; false leaves the file out altogether.
    bool damaged;
    // What still loads.
    bool levelList, texts, atlas;
};

class WindowLayerMissingFile : public TitleEngineFixture, public testing::WithParamInterface<MissingFile> {
protected:
    // The folder goes last, after the storage has stopped pointing at it. remove_all deletes the
    // links themselves and not the generated files they lead to, and the error_code form reports a
    // failure without throwing. An empty appDir_ means no folder was made.
    void TearDown() override {
        TitleEngineFixture::TearDown();
        platform::runtime::FileStorage::reset();
        std::error_code ec;
        if (!appDir_.empty()) fs::remove_all(appDir_, ec);
    }
    // An application folder holding the title's generated data, but for the
    // one file left out or damaged.
    void useDataWithout(const MissingFile& c) {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string; afterwards it holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "windowdataXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        appDir_ = pattern;
        const std::string folder = title::TitleProfile::of(c.title).dataFolder;
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(QX_APP_DIR) / folder)) {
            // Gives the path below QX_APP_DIR, for instance data_selvane/English.xml, which is the
            // same form as c.path.
            const fs::path rel = fs::relative(entry.path(), QX_APP_DIR);
            const fs::path to = fs::path(appDir_) / rel;
            // The file under test is never linked. That matters for a damaged one, as writing
            // through a link would overwrite the generated original.
            if (entry.is_directory()) fs::create_directories(to);
            else if (rel.generic_string() != c.path) fs::create_symlink(entry.path(), to);
            else if (c.damaged) std::ofstream(to, std::ios::binary) << "<data><unclosed>";
        }
        platform::runtime::FileStorage::setApplicationDirectory(appDir_);
    }
    std::string appDir_;
};

// A file that cannot be loaded is named in the log, the others still load,
// and the title screen still starts: nothing waits for the file for ever.
TEST_P(WindowLayerMissingFile, NamesTheFileAndGoesOnWithTheOthers) {
    const MissingFile& c = GetParam();
    // A mistyped path would spoil nothing and leave the folder complete, so the case first proves
    // that its file exists in the real data.
    ASSERT_TRUE(fs::exists(std::string(QX_APP_DIR) + "/" + c.path)) << "the generated data set lacks " << c.path;
    useDataWithout(c);
    // Set up before startRoot so that lines logged from the very start of the load are captured
    // too.
    platform::runtime::Trace::Capture capture;
    startRoot(c.title);
    global()._mainMenuScreen->Start();
    frames(40);

    auto& windows = *title::TGlobalClass::_windowDisplay;
    EXPECT_NE(windows.loadError.find(c.path), std::string::npos) << windows.loadError;
    // One fault gives one line: the failed file must not be tried and logged again on every frame.
    EXPECT_EQ(capture.count(std::string("TWindow: ")), 1u);
    bool named = false;
    for (const std::string& line : capture.lines())
        named = named || (line.find("TWindow: ") == 0 && line.find(c.path) != std::string::npos);
    EXPECT_TRUE(named);

    // A failed file still ends the load, with the flag cleared, the dim layer made and the title
    // screen that was waiting started.
    EXPECT_FALSE(windows.onLoadProgress);
    EXPECT_TRUE(global().windowLoaded);
    ASSERT_TRUE(windows._blackScreen);
    EXPECT_TRUE(global()._mainMenuScreen->ready);
    if (title::TitleProfile::of(c.title).hasLanguageXml) {
        EXPECT_EQ(bool(global().gameScreen->arcadeXML), c.levelList);
        EXPECT_EQ(bool(title::TGlobalClass::LanguageXMLList), c.texts);
    }

    // Without the atlas no window can be drawn, and none locks the screen
    // behind an empty dim layer.
    windows.initializeWindow(fenlow::Global::MAINMENU_ID);
    EXPECT_EQ(bool(windows.windowsAtlas), c.atlas);
    windows.showWindow(title::TWindowState::EXIT_WINDOW);
    EXPECT_EQ(windows._blackScreen->visible(), c.atlas);
    // The state changes even when the window could not be drawn, so activeState alone does not
    // prove that a window is on screen.
    EXPECT_EQ(windows.activeState, title::TWindowState::EXIT_WINDOW);
    if (c.texts) {
        EXPECT_FALSE(windows.smallButtonLeft->_text->text().empty());
    } else if (c.atlas) {
        // A text the file lacks is empty, on a button too; the button still takes its press.
        EXPECT_EQ(windows.smallButtonLeft->_text->text(), "");
        EXPECT_TRUE(windows.smallButtonLeft->visible());
        EXPECT_EQ(windows.smallButtonLeft->idx, title::TNonStateButton::CANCELEXIT_BUTTON);
    }

    // A window that cannot be drawn tells the player which file is at fault;
    // a tap takes the message away and the title screen goes on.
    auto notice = global()._gameS->getChildByName("windowLoadError");
    // Only a missing atlas brings up the notice. A lost level list or text file is logged, but the
    // windows can still be drawn.
    ASSERT_EQ(bool(notice), !c.atlas);
    if (c.atlas) return;
    ASSERT_TRUE(windows.loadNotice);
    EXPECT_NE(windows.loadNotice->text().find(c.path), std::string::npos) << windows.loadNotice->text();
    // A single touch in the ended phase, aimed at the notice, is enough to dismiss it; no began
    // phase is sent first.
    platform::gpu2d::Touch up(0, 300, 500, platform::gpu2d::TouchPhase::ended, notice);
    platform::gpu2d::TouchEvent tap({up});
    notice->dispatchEvent(tap);
    EXPECT_FALSE(windows.loadNotice->shown());
    windows.showWindow(title::TWindowState::CHANGE_PLAYER);
    EXPECT_TRUE(windows.loadNotice->shown()) << "shown again at the next window";
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowLayerMissingFile,
    testing::Values(MissingFile{TitleId::Selvane, "data_selvane/arcade.xml", false, false, true, true},
                    MissingFile{TitleId::Selvane, "data_selvane/English.xml", false, true, false, true},
                    MissingFile{TitleId::Selvane, "data_selvane/English.xml", true, true, false, true},
                    MissingFile{TitleId::Selvane, "data_selvane/graphic/sd/windows.ean", false, true, true, false},
                    MissingFile{TitleId::Selvane, "data_selvane/graphic/sd/windows.xml", false, true, true, false},
                    MissingFile{TitleId::Orrick, "data_orrick/English.xml", false, true, false, true},
                    MissingFile{TitleId::Orrick, "data_orrick/graphic/sd/windows.ean", true, true, true, false},
                    // Caldrin's texts are in its code: a missing atlas costs no label.
                    MissingFile{TitleId::Caldrin, "data_caldrin/graphic/sd/windows_widget.ean", false, false, true,
                                false}),
    [](const ::testing::TestParamInfo<MissingFile>& info) {
        const auto& c = info.param;
        // The suffix keeps names unique, as gtest requires: Selvane's English.xml appears twice,
        // once missing and once damaged.
        return caseName(c.path, c.damaged ? "damaged" : "missing");
    });

}  // namespace
