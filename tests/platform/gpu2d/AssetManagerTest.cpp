/*
 * Tests the asset manager's path from queue to lookup: paths are enqueued, loadQueue starts the
 * load, turns of the main loop deliver progress and results, and getters find the entries by name.
 * The fixture writes small pictures, packed atlases and XML into a temporary folder and runs the
 * loop by hand, so a test can look at the state between turns. Further tests cover files that
 * cannot be loaded, loads started from a callback, removal, and a manager destroyed during its
 * load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AssetManagerTestFiles.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"
#include "support/CaseName.h"

using namespace assettest;
using platform::gpu2d::AssetManager;
using platform::runtime::MainLoop;
using platform::runtime::ManualClock;

namespace {

// Packs the fixture's files and is given to the manager too, so both must agree. The bad-file test
// also searches error messages for it.
const std::string kKey = "asset-key-1";

// Opaque red for x below 4, half-transparent green from there on. The two frames of title.xml lie
// on different halves, so a frame cut at the wrong place shows in its colour.
uint32_t left(int x, int) { return x < 4 ? 0xFFFF0000u : 0x8000FF00u; }
uint32_t blue(int, int) { return 0xFF0000FFu; }
// Multiplying by 0x010101 copies one value into all three channels: (3, 2) gives 5, so 0xFF050505.
uint32_t grey(int x, int y) { return 0xFF000000u | uint32_t((x + y) & 0xFF) * 0x010101u; }

class AssetManagerLoad : public ::testing::Test {
protected:
    void SetUp() override {
        MainLoop::setCurrent(&loop);
        // The process id and test name keep test runs going on at the same time out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() / ("qx-assets-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        const auto g = dir / "graphic";
        writeFile(g / "title.ean", packed(picture(8, 4, left), kKey));
        writeText(g / "title.xml", frameList("title.ean", {{"logo", 0, 0, 4, 4}, {"button", 4, 0, 4, 2}}));
        writeFile(g / "title_BG.eag", png(picture(6, 10, grey)));
        writeFile(g / "HO3_A.ean", packed(picture(8, 4, left), kKey));
        // This atlas gets no frame list of its own; its test must name HO3_A.xml.
        writeFile(g / "HO3_AS.ean", packed(picture(8, 4, blue), kKey));
        writeText(g / "HO3_A.xml", frameList("HO3_A.ean", {{"lamp", 0, 0, 2, 2}}));
        writeText(dir / "arcade.xml", "<arcade><level id=\"1\"/></arcade>");
        assets.setRoot(dir.string());
    }
    void TearDown() override {
        MainLoop::setCurrent(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Runs loop turns until the load settles (bounded, never a hang).
    void settle() {
        // Both conditions matter: a load may still be running with nothing pending, and callbacks
        // may be pending when this manager is not loading, as after the one in
        // ManagerGoneDuringALoadCallsNothing is destroyed.
        for (int i = 0; i < 100 && (assets.isLoading() || loop.hasPending()); ++i) loop.runPending();
    }
    // Appends to progress and errors and does not clear them, so a test that loads twice must
    // clear them or look only at the last value.
    void load() {
        assets.loadQueue([&](double r) { progress.push_back(r); }, [&](const std::string& e) { errors.push_back(e); });
        settle();
    }

    ManualClock clock;
    // Order matters in these members: the loop is built from the clock, and the manager, declared
    // later, is destroyed before the loop.
    MainLoop loop{clock};
    std::filesystem::path dir;
    // At scale 0.5 a texture measures twice its pixels: 4 pixels wide gives a width of 8.
    AssetManager assets{0.5f, kKey};
    std::vector<double> progress;
    std::vector<std::string> errors;
};

TEST_F(AssetManagerLoad, ProgressRunsFromZeroToExactlyOneAndTheFilesLandTogetherOnTheNextTurn) {
    assets.enqueue("graphic/title.ean");
    assets.enqueue("graphic/title_BG.eag");
    assets.enqueue("arcade.xml");
    assets.loadQueue([&](double r) { progress.push_back(r); });
    EXPECT_TRUE(progress.empty()) << "never called from inside loadQueue";
    loop.runPending();
    EXPECT_EQ(progress, (std::vector<double>{0.0})) << "the files are decoding elsewhere";
    EXPECT_FALSE(assets.getTextureAtlas("title")) << "results reach the entries only through the loop";
    // Stepped frames wait for the decoding: the next turn takes every result.
    loop.runPending();
    // The zero from the turn before plus one report for each of the three queued files. The frame
    // list that title.ean needs is not a step of its own.
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_DOUBLE_EQ(progress[1], 1.0 / 3);
    EXPECT_DOUBLE_EQ(progress[2], 2.0 / 3);
    // Compared exactly, because callers test for completion with r < 1 or r == 1.0, and a sum of
    // thirds that fell just short would never complete.
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_TRUE(assets.getTextureAtlas("title"));
    EXPECT_TRUE(assets.getTexture("title_BG"));
    EXPECT_TRUE(assets.getXml("arcade"));
    EXPECT_FALSE(assets.isLoading());
}

TEST_F(AssetManagerLoad, EachKindLandsUnderItsFileName) {
    assets.enqueue("graphic/title.ean");
    assets.enqueue("graphic/title_BG.eag");
    assets.enqueue("arcade.xml");
    load();
    // errors[0] is evaluated only when the assertion fails, so an empty list is not indexed.
    ASSERT_TRUE(errors.empty()) << errors[0];

    auto atlas = assets.getTextureAtlas("title");
    ASSERT_TRUE(atlas);
    auto logo = atlas->getTexture("logo");
    ASSERT_TRUE(logo);
    EXPECT_FLOAT_EQ(logo->width(), 4 / 0.5f);  // textures are at the manager's scale
    EXPECT_EQ(logo->pixelAt(0, 0), 0xFFFF0000u);
    EXPECT_EQ(assets.getTexture("button"), atlas->getTexture("button")) << "atlas frames are textures too";

    auto pixels = assets.getPixels("title");
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 8);
    EXPECT_EQ(pixels->height, 4);
    // x = 5 lies in the green half. The alpha of 0x80 comes back with the green still at full
    // strength.
    EXPECT_EQ(pixels->at(5, 1), 0x8000FF00u);

    auto bg = assets.getTexture("title_BG");
    ASSERT_TRUE(bg);
    // nativeWidth counts pixels, while height is divided by the scale: 10 / 0.5 = 20.
    EXPECT_EQ(bg->nativeWidth(), 6);
    EXPECT_FLOAT_EQ(bg->height(), 10 / 0.5f);
    EXPECT_EQ(bg->pixelAt(3, 2), grey(3, 2));
    EXPECT_FALSE(assets.getPixels("title_BG")) << "pixels are kept for packed atlases only";

    auto xml = assets.getXml("arcade");
    ASSERT_TRUE(xml);
    EXPECT_STREQ(xml->document_element().name(), "arcade");
}

TEST_F(AssetManagerLoad, OneFrameListServesAnAtlasAndItsSilhouettes) {
    // The second argument names the frame list. Without it the list is looked for beside the image
    // under the same name, as the lonely.ean case below shows.
    assets.enqueue("graphic/HO3_A.ean", "graphic/HO3_A.xml");
    assets.enqueue("graphic/HO3_AS.ean", "graphic/HO3_A.xml");
    load();
    ASSERT_TRUE(errors.empty()) << errors[0];
    auto items = assets.getTextureAtlas("HO3_A"), shapes = assets.getTextureAtlas("HO3_AS");
    ASSERT_TRUE(items && shapes);
    EXPECT_EQ(items->getTexture("lamp")->pixelAt(0, 0), 0xFFFF0000u);
    EXPECT_EQ(shapes->getTexture("lamp")->pixelAt(0, 0), 0xFF0000FFu);
    EXPECT_TRUE(assets.getPixels("HO3_A"));
}

TEST_F(AssetManagerLoad, PicturesAndAtlasesKeepSeparateNamesAndLaterEntriesReplace) {
    // Has the same base name as title.ean, so both entries are called "title" and differ only in
    // kind.
    writeFile(dir / "graphic" / "title.eag", png(picture(2, 2, blue)));
    assets.enqueue("graphic/title.ean");
    assets.enqueue("graphic/title.eag");
    load();
    ASSERT_TRUE(assets.getTextureAtlas("title"));
    ASSERT_TRUE(assets.getTexture("title"));
    EXPECT_EQ(assets.getTexture("title")->pixelAt(0, 0), 0xFF0000FFu);

    writeFile(dir / "graphic" / "title.eag", png(picture(2, 2, grey)));
    assets.enqueue("graphic/title.eag");
    load();
    // The second load under the same name must replace the blue picture: grey(1, 1) is 0xFF020202.
    EXPECT_EQ(assets.getTexture("title")->pixelAt(1, 1), grey(1, 1));

    // A single picture comes before an atlas frame of the same name.
    assets.addTexture("logo", assets.getTexture("title"));
    EXPECT_EQ(assets.getTexture("logo"), assets.getTexture("title"));
}

struct BadFile {
    const char* what;
    const char* queued;   // path queued
    // Differs from the queued path when the fault lies in a companion file: lonely.ean is queued,
    // but the error must name lonely.xml.
    const char* named;    // the file the error must name
    // Writes the bad file into the test's folder. Null where the case is simply that the file does
    // not exist.
    void (*damage)(const std::filesystem::path& dir);
};

const BadFile kBadFiles[] = {
    {"missing picture", "graphic/nothere.eag", "graphic/nothere.eag", nullptr},
    {"missing packed image", "graphic/gone.ean", "graphic/gone.ean", nullptr},
    {"packed image without frame list", "graphic/lonely.ean", "graphic/lonely.xml",
     [](const std::filesystem::path& d) { writeFile(d / "graphic/lonely.ean", packed(picture(2, 2, blue), kKey)); }},
    {"packed image under another key", "graphic/other.ean", "graphic/other.ean",
     [](const std::filesystem::path& d) {
         // The frame list is written as well, so the key is the only thing wrong and the error
         // must name the image.
         writeFile(d / "graphic/other.ean", packed(picture(2, 2, blue), "another"));
         writeText(d / "graphic/other.xml", frameList("other.ean", {}));
     }},
    {"truncated packed image", "graphic/cut.ean", "graphic/cut.ean",
     [](const std::filesystem::path& d) {
         auto b = packed(picture(64, 64, grey), kKey);
         b.resize(b.size() / 2);
         writeFile(d / "graphic/cut.ean", b);
         writeText(d / "graphic/cut.xml", frameList("cut.ean", {}));
     }},
    {"picture that is no picture", "graphic/text.eag", "graphic/text.eag",
     [](const std::filesystem::path& d) { writeText(d / "graphic/text.eag", "hello"); }},
    {"damaged XML", "broken.xml", "broken.xml",
     [](const std::filesystem::path& d) { writeText(d / "broken.xml", "<arcade><level></arcade>"); }},
};

// Inherits the whole fixture, so the good files queued around the bad one exist in each case.
class AssetManagerBadFile : public AssetManagerLoad, public ::testing::WithParamInterface<BadFile> {};

TEST_P(AssetManagerBadFile, EndsTheLoadWithAnErrorNamingTheFile) {
    const BadFile& bad = GetParam();
    if (bad.damage) bad.damage(dir);
    // The bad file goes between two good ones, so the checks can tell what landed before it from
    // what must not load after it.
    assets.enqueue("arcade.xml");
    assets.enqueue(bad.queued);
    assets.enqueue("graphic/title_BG.eag");
    load();
    ASSERT_EQ(errors.size(), 1u) << bad.what;
    EXPECT_NE(errors[0].find(bad.named), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find(kKey), std::string::npos) << "the key is never in a message";
    EXPECT_TRUE(assets.getXml("arcade")) << "what loaded before stays";
    EXPECT_FALSE(assets.getTexture("title_BG")) << "the load ends at the bad file";
    // Completion must not be reported for a failed load, or a caller waiting for 1 would carry on
    // without its files.
    EXPECT_TRUE(std::find(progress.begin(), progress.end(), 1.0) == progress.end());
    EXPECT_FALSE(assets.isLoading());

    // The manager is usable afterwards.
    errors.clear();
    progress.clear();
    assets.enqueue("graphic/title_BG.eag");
    load();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(progress.back(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Files, AssetManagerBadFile, ::testing::ValuesIn(kBadFiles),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        const auto& c = info.param;
        // The descriptions hold spaces, which gtest does not accept in test names.
        return caseName(c.what);
    });

TEST_F(AssetManagerLoad, QueueStartedFromTheCompletionRunsAsTheWindowLayerDoes) {
    bool windowsReady = false;
    assets.enqueue("arcade.xml");
    // The inner load starts while the outer one is still inside its last callback, so the manager
    // must be ready for a new queue by the time it reports 1.
    assets.loadQueue([&](double r) {
        if (r < 1) return;
        assets.enqueue("graphic/title.ean");
        // Queued in its own right, the frame list becomes an XML entry besides serving the atlas.
        assets.enqueue("graphic/title.xml");
        assets.loadQueue([&](double r2) { windowsReady = r2 == 1.0; });
    });
    settle();
    EXPECT_TRUE(windowsReady);
    EXPECT_TRUE(assets.getTextureAtlas("title"));
    EXPECT_TRUE(assets.getXml("title"));
}

TEST_F(AssetManagerLoad, EmptyQueueStillReportsOne) {
    load();
    // With no files there is no fraction to compute, yet a caller waiting for 1 must still get it.
    EXPECT_EQ(progress, (std::vector<double>{0.0, 1.0}));
}

TEST_F(AssetManagerLoad, PurgeAndRemoveDropEntries) {
    assets.enqueue("graphic/title.ean");
    assets.enqueue("graphic/title_BG.eag");
    load();
    // Taken before the removal, so the test can see that removing an atlas disposes its texture
    // even while someone still holds it.
    auto atlas = assets.getTextureAtlas("title");
    assets.removeTextureAtlas("title");
    EXPECT_FALSE(assets.getTextureAtlas("title"));
    EXPECT_TRUE(atlas->texture()->disposed());
    EXPECT_TRUE(assets.getTexture("title_BG"));
    // Queued but not loaded, to show that purge empties the queue along with the entries.
    assets.enqueue("arcade.xml");
    assets.purge();
    EXPECT_FALSE(assets.getTexture("title_BG"));
    EXPECT_FALSE(assets.getPixels("title"));
    EXPECT_EQ(assets.numQueuedAssets(), 0u);
}

TEST_F(AssetManagerLoad, ManagerGoneDuringALoadCallsNothing) {
    int calls = 0;
    {
        AssetManager gone(1.f, kKey);
        gone.setRoot(dir.string());
        gone.enqueue("arcade.xml");
        gone.loadQueue([&](double) { ++calls; });
    }
    settle();
    EXPECT_EQ(calls, 0);
}

TEST_F(AssetManagerLoad, PlainLoadsOfBytesAndText) {
    std::string text, error;
    std::vector<uint8_t> bytes;
    assets.loadText("arcade.xml", [&](const std::string& t) { text = t; });
    // The bytes arrive by non-const reference, so the callback can move them out instead of
    // copying.
    assets.loadBytes("graphic/title.ean", [&](std::vector<uint8_t>& b) { bytes = std::move(b); });
    // A null success callback is allowed here: the file is missing, and only the error callback is
    // expected.
    assets.loadBytes("graphic/none.ean", nullptr, [&](const std::string& e) { error = e; });
    EXPECT_TRUE(text.empty());
    loop.runPending();
    EXPECT_EQ(text, "<arcade><level id=\"1\"/></arcade>");
    // The bytes are handed over as stored, still packed, so their count equals the file's size.
    EXPECT_EQ(bytes.size(), std::filesystem::file_size(dir / "graphic/title.ean"));
    EXPECT_NE(error.find("graphic/none.ean"), std::string::npos) << error;
}

TEST(AssetManagerName, FileNameWithoutFolderAndExtension) {
    EXPECT_EQ(AssetManager::assetName("data_selvane/graphic/sd/title_BG.eag"), "title_BG");
    EXPECT_EQ(AssetManager::assetName("HO3_AS.ean"), "HO3_AS");
    EXPECT_EQ(AssetManager::assetName("data_caldrin/arcade.xml"), "arcade");
}

}  // namespace
