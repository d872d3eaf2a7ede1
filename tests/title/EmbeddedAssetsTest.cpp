// The embedded-asset mode: a module that carries its files inside itself
// (EmbedAssets "true"). The application folder here holds nothing but the
// fonts, so every picture, list and sound the screens show comes from the
// module's own table.
#include "TitleEngineFixture.h"

#include <algorithm>
#include <filesystem>

#include "fenlow/ModuleAssets.h"
#include "fenlow/assetPath.h"
#include "platform/audio/Sound.h"
#include "platform/codec/Picture.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/Rectangle.h"
#include "platform/gpu2d/TextureAtlas.h"
#include "platform/runtime/FileStorage.h"
#include "platform/runtime/Trace.h"
#include "support/FileText.h"
#include "title/level/GameScreen.h"
#include "title/match3/Match3MiniGame.h"
#include "title/match3/Match3Object.h"
#include "title/menu/MainMenuScreen.h"
#include "title/save/TSaveGame.h"
#include "title/windows/TWindowDisplay.h"

namespace {

namespace fs = std::filesystem;
using fenlow::Global;
using fenlow::ModuleAssets;

// A file path and the table key expected for it.
struct KeyCase {
    const char* path;
    const char* key;
};

class EmbeddedKey : public testing::TestWithParam<KeyCase> {};

// The key joins the folders without slashes and keeps their case, then adds the lower-cased name
// and an ending chosen by the extension. For sounds/Title1.mp3 under data_caldrin that is
// data_caldrin + sounds + title1 + Sound. Both .xml and .pex end in xmlAsset, pictures in Asset,
// and the extension's own case does not matter.
TEST_P(EmbeddedKey, IsFolderThenNameThenKind) { EXPECT_EQ(Global::embeddedKey(GetParam().path), GetParam().key); }

// The cases are named case0 to case5 by position, since a path's slashes and dots are not allowed
// in a gtest name.
INSTANTIATE_TEST_SUITE_P(
    Paths, EmbeddedKey,
    testing::Values(KeyCase{"data_caldrin/graphic/sd/game.ean", "data_caldringraphicsdgameAsset"},
                    KeyCase{"data_caldrin/arcade.xml", "data_caldrinarcadexmlAsset"},
                    KeyCase{"data_caldrin/sounds/Title1.mp3", "data_caldrinsoundstitle1Sound"},
                    KeyCase{"data_caldrin/graphic/hd/windows_widget.EAG", "data_caldringraphichdwindows_widgetAsset"},
                    // The name leaves the folders too; a dash in it becomes "_".
                    KeyCase{"data_caldrin/title/graphic/title-BG.eag", "data_caldrintitlegraphictitle_bgAsset"},
                    KeyCase{"data_caldrin/fx/spark.pex", "data_caldrinfxsparkxmlAsset"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return "case" + std::to_string(info.index); });

// Records the sounds registered and the tunes started.
class EmbeddedSound : public RecordingSound {
public:
    std::vector<std::string> registered;
    void addSound(const std::string& name, std::shared_ptr<platform::audio::Sound> sound) override {
        // Only a sound that really loaded is listed, so a missing or undecodable file shows up as
        // a missing name.
        if (sound && sound->loaded()) registered.push_back(name);
    }
    void playMusic(const std::string&) override {}
};

// SetUp fills the module's table from the generated data and then points the application folder at
// a copy holding only fonts. Whatever else a screen manages to show must therefore have come
// through the table.
class EmbeddedAssets : public TitleEngineFixture {
protected:
    void SetUp() override {
        // The base set-up runs first because root_, used below for the application folder, belongs
        // to it.
        TitleEngineFixture::SetUp();
        const fs::path data = fs::path(QX_APP_DIR) / "data_caldrin";
        ASSERT_TRUE(fs::exists(data / "graphic")) << "the sample data set is built with the contentgen_data target";
        // The module's table: every generated file under its data path.
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            if (!entry.is_regular_file()) continue;
            // The path is taken relative to the application folder, so it starts with
            // data_caldrin/ just as the paths the screens ask for. generic_string keeps forward
            // slashes on every platform; a different spelling would give a different key.
            const std::string path = fs::relative(entry.path(), QX_APP_DIR).generic_string();
            const std::string bytes = testsupport::readFileText(entry.path());
            ModuleAssets::add(Global::embeddedKey(path), std::vector<uint8_t>(bytes.begin(), bytes.end()));
        }
        // An application folder with the fonts alone.
        appDir_ = fs::path(root_) / "app";
        // The recursive copy creates only its last folder, so data_caldrin has to exist before
        // fonts can be copied into it.
        fs::create_directories(appDir_ / "data_caldrin");
        fs::copy(data / "fonts", appDir_ / "data_caldrin" / "fonts", fs::copy_options::recursive);
        platform::runtime::FileStorage::setApplicationDirectory(appDir_.string());
        title::TSaveGame::_saveGame.reset();
    }
    void TearDown() override {
        // The table is shared by the whole process and would otherwise still answer lookups in
        // later tests.
        ModuleAssets::clear();
        TitleEngineFixture::TearDown();
        platform::runtime::FileStorage::reset();
        title::TSaveGame::_saveGame.reset();
    }

    // Caldrin started as its module starts it, with `embed` from its settings.
    void start(const std::string& embed) {
        // Swaps the settings' EmbedAssets entry for the wanted one. With "false" both strings are
        // equal, so the settings stay as shipped.
        selectTitle(title::TitleId::Caldrin, "<EmbedAssets>false</EmbedAssets>", "<EmbedAssets>" + embed + "</EmbedAssets>");
        title::Settings::initSetting();
        sounds_ = std::make_shared<EmbeddedSound>();
        // The flag is read back from the parsed settings and not taken from the argument, so the
        // tests also cover the way from the settings text to the engine. initSetting() must have
        // run by then.
        startTitle(sounds_, title::Settings::isOn(title::Settings::embedAssets));
    }
    // Tests the condition before each frame and runs at most limit frames. The last call to
    // ready() counts a condition that came true in the final frame; one that already holds costs
    // no frame.
    template <class Ready>
    bool waitFor(Ready ready, int limit) {
        for (int i = 0; i < limit && !ready(); ++i) frame();
        return ready();
    }
    title::MainMenuScreen& menu() { return *global()._mainMenuScreen; }

    fs::path appDir_;
    std::shared_ptr<EmbeddedSound> sounds_;
};

TEST_F(EmbeddedAssets, GettersGiveTheModulesFilesAndNullWithALogLineForOthers) {
    start("true");
    Global& g = global();
    const std::string gfx = g.graphicsPath;
    auto texture = g.getAssets(gfx + "title.ean");
    ASSERT_TRUE(texture);
    auto picture = g.getBitmap(gfx + "title.ean");
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->width, 0);
    // The decoded picture gives the size in pixels and the texture its size on screen. At a scale
    // of 2, a picture 400 pixels wide must make a texture 200 wide.
    EXPECT_FLOAT_EQ(texture->width(), float(picture->width) / g.scale) << "shown at the run's scale";
    EXPECT_TRUE(g.getAssets(gfx + "titleBG.eag")) << "a single picture";
    auto list = g.getXml("data_caldrin/arcade.xml");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->document_element());
    auto sound = g.getSounds("data_caldrin/sounds/Title1.mp3");
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->loaded());

    // Capturing begins after the successful lookups, so the count of 3 belongs to the three misses
    // below, one for each getter.
    platform::runtime::Trace::Capture capture;
    EXPECT_FALSE(g.getAssets(gfx + "nothing.ean"));
    EXPECT_FALSE(g.getXml("data_caldrin/nothing.xml"));
    EXPECT_FALSE(g.getSounds("data_caldrin/sounds/nothing.mp3"));
    EXPECT_EQ(capture.count("nothing."), 3u) << "each names its path";
    // Bytes that are no picture, packed image, XML or sound.
    ModuleAssets::add(Global::embeddedKey(gfx + "junk.ean"), {1, 2, 3});
    // These entries are found in the table but cannot be decoded, which is a different path from a
    // missing key: the XML is a tag that never closes. The getters must still answer null and not
    // throw or hand out a half-made object.
    ModuleAssets::add(Global::embeddedKey("data_caldrin/junk.xml"), {'<', 'a'});
    ModuleAssets::add(Global::embeddedKey("data_caldrin/junk.mp3"), {9, 9, 9, 9});
    EXPECT_FALSE(g.getAssets(gfx + "junk.ean"));
    EXPECT_FALSE(g.getXml("data_caldrin/junk.xml"));
    EXPECT_FALSE(g.getSounds("data_caldrin/junk.mp3"));
}

TEST_F(EmbeddedAssets, TitleScreenAndAMatch3LevelRunFromTheModule) {
    start("true");
    Global& g = global();
    ASSERT_TRUE(g.embedAsset);
    auto& windows = *title::TGlobalClass::_windowDisplay;
    EXPECT_FALSE(windows.onLoadProgress) << "the window load ends in its constructor";
    ASSERT_TRUE(windows._blackScreen);
    EXPECT_EQ(windows._blackScreen->parent(), g._gameS.get()) << "the dim layer is on the game layer";
    EXPECT_TRUE(g.assetManager->getTextureAtlas("windows_widget"));

    // The wait is bounded at 300 frames, so a load that never finishes fails the test and does not
    // hang it.
    ASSERT_TRUE(waitFor([&] { return menu().ready; }, 300)) << "the title screen never became ready";
    ASSERT_TRUE(menu().titleAtlas);
    EXPECT_GT(menu().titleAtlas->size(), 0u);
    ASSERT_TRUE(menu()._background);
    EXPECT_GT(menu()._background->width(), 100.f) << "the background picture, not a stand-in";
    EXPECT_FALSE(g.assetManager->getXml("arcade")) << "the list goes straight to the level screen";
    ASSERT_TRUE(g.gameScreen->arcadeXML);
    EXPECT_TRUE(g.gameScreen->arcadeXML->document_element());
    // All sixteen must have loaded, since EmbeddedSound leaves out the ones that did not. The
    // names are in lower case: Title1.mp3 is registered as title1.
    EXPECT_EQ(sounds_->registered.size(), 16u) << testing::PrintToString(sounds_->registered);
    EXPECT_TRUE(std::count(sounds_->registered.begin(), sounds_->registered.end(), "title1"));
    EXPECT_TRUE(std::count(sounds_->registered.begin(), sounds_->registered.end(), "wrong_click"));

    frames(30);  // the fade-in
    // An arcade run at its fourth level plays the mini-game.
    title::TSaveGame::usedSlot[0] = true;
    title::TSaveGame::playerName[0] = "Mira";
    // Slot 0 is marked used and given a name by hand, so there is a player to load without going
    // through the menu's windows.
    title::TSaveGame::loadPlayer(0);
    title::TGlobalClass::arcadeMode = true;
    // The level is set before the fade starts, so that the mini-game already finds it when its
    // screen opens.
    g.gameScreen->currentLevelArcade = 4;
    // Goes straight to the mini-game's screen, without passing through the level screen.
    g._game->fadeToScreen(g._match3Screen.get());
    title::Match3MiniGame& game = *g._match3Screen;
    ASSERT_TRUE(waitFor([&] { return game.ready; }, 300)) << "the mini-game never became ready";
    EXPECT_EQ(game.loadError, "");
    ASSERT_TRUE(game.match3Atlas);
    ASSERT_TRUE(game._background);
    EXPECT_GT(game._background->width(), 100.f);
    ASSERT_EQ(game.tileAr.size(), 8u);
    for (auto& column : game.tileAr)
        for (auto& tile : column) {
            // Every tile of all eight columns needs a texture and a real width; a board built
            // without its art would have the right count and still fail here.
            ASSERT_TRUE(tile->texture());
            EXPECT_GT(tile->width(), 10.f);
        }
    // It plays: the frame loop runs and the board stays whole.
    frames(60);
    EXPECT_TRUE(game.ready);
    // Sixty frames later the mini-game must still be the current scene, so it has neither ended
    // nor handed over to another screen.
    EXPECT_EQ(g.currentSceneID, Global::MATCH3SCREEN_ID);
}

TEST_F(EmbeddedAssets, ALevelRunsFromTheModule) {
    start("true");
    Global& g = global();
    ASSERT_TRUE(waitFor([&] { return menu().ready; }, 300));
    frames(30);  // the fade-in
    title::TSaveGame::usedSlot[0] = true;
    title::TSaveGame::playerName[0] = "Mira";
    title::TSaveGame::loadPlayer(0);
    title::TGlobalClass::arcadeMode = true;
    // Asks for a new game. Unlike the mini-game test, no arcade level is chosen here, and the fade
    // goes to the level screen itself.
    title::TGlobalClass::newGame = true;
    g._game->fadeToScreen(g.gameScreen.get());
    title::GameScreen& level = *g.gameScreen;
    // If the wait runs out, the screen's own loadError is printed, which tells a failed load from
    // a slow one.
    ASSERT_TRUE(waitFor([&] { return level.ready; }, 300)) << level.loadError;
    EXPECT_EQ(level.loadError, "");
    EXPECT_TRUE(level.selectedDuzoAtlas);
    ASSERT_TRUE(level._background);
    EXPECT_GT(level._background->width(), 100.f);
}

TEST_F(EmbeddedAssets, WithTheShippedSettingTheScreensReadTheDataFolder) {
    // The fonts-only folder has no title art: the queued load cannot find it.
    platform::runtime::Trace::Capture capture;
    // SetUp has filled the module's table here too, so the setting alone keeps the screens from
    // using it. The capture is already open, because the title art is requested from here on.
    start("false");
    ASSERT_FALSE(global().embedAsset);
    // The menu must become ready even though its art is not in the folder: a failed load may leave
    // pictures out but must not block the title screen.
    ASSERT_TRUE(waitFor([&] { return menu().ready; }, 300));
    EXPECT_GT(capture.count("title.ean"), 0u) << "the title screen asked the folder, not the module";
    EXPECT_TRUE(sounds_->registered.empty()) << "no sound file is in the folder";
}

}  // namespace
