/*
 * Loads asset modules through AssetLibrary and checks the queue, the registered names and the
 * pictures and texts handed out. Modules are written into the fixture's application folder,
 * requested, and loaded only when the current main loop is run; callbacks record the outcome in
 * order. The library's state and the current loop are shared by the whole process, so the fixture
 * resets both around each test. The last part loads the modules shipped with the application and
 * checks their contents.
 */
#include "qxgamewrapper/overlays/AssetLibrary.h"

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AssetModuleWriter.h"
#include "Picture.h"
#include "PngFile.h"
#include "platform/codec/JpegEncoder.h"
#include "platform/runtime/Bitmap.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainLoop.h"
#include "platform/runtime/Trace.h"
#include "qxgamewrapper/HostFixture.h"

namespace qxgamewrapper::overlays {
namespace {

using platform::runtime::Trace;
using Calls = std::vector<std::string>;

class AssetLibraryTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        AssetLibrary::reset();
        // The library takes the loop that is current at the time of a request, so this has to be
        // set before a test asks for a module.
        platform::runtime::MainLoop::setCurrent(&loop_);
    }
    void TearDown() override {
        // loop_ is destroyed after TearDown(), so it must stop being the current loop here.
        platform::runtime::MainLoop::setCurrent(nullptr);
        AssetLibrary::reset();
        HostFixture::TearDown();
    }

    // A module whose assets are (name, bytes) pairs, written as the content
    // generator writes the shipped ones.
    void writeModule(const std::string& file, const std::vector<std::pair<std::string, std::string>>& assets) {
        std::vector<contentgen::AssetModuleWriter::Asset> written;
        for (const auto& [name, bytes] : assets) written.emplace_back(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a test requests it.
        std::ofstream(appDir / file) << contentgen::AssetModuleWriter::write(written);
    }
    // The number recorded on success is the size of the whole asset list at that moment, not of
    // the one module. After a module with one asset, a module with two is recorded as 3.
    void request(const std::string& file) {
        AssetLibrary::loadAssetModule(
            file, [this, file] { calls.push_back("ok " + file + " " + std::to_string(AssetLibrary::getAssetList().size())); },
            [this, file] { calls.push_back("fail " + file); });
    }
    // Loads may put further work on the loop, so it is run again until nothing is pending. The
    // limit of ten rounds lets a queue that never empties fail the test instead of hanging it.
    void runLoop() {
        for (int i = 0; i < 10 && loop_.hasPending(); ++i) loop_.runPending();
    }

    Calls calls;
    platform::runtime::ManualClock clock_;
    // Declared after clock_, because it is built with that clock and has to be destroyed before
    // it.
    platform::runtime::MainLoop loop_{clock_};
};

TEST_F(AssetLibraryTest, ModulesLoadInRequestOrderOnALaterTurnAndAFailureCostsOnlyItsOwn) {
    writeModule("a.assets", {{"a.xml", "<a/>"}});
    writeModule("c.assets", {{"c.xml", "<c/>"}, {"c2.xml", ""}});
    request("a.assets");
    request("missing.assets");
    request("c.assets");
    EXPECT_TRUE(calls.empty()) << "nothing completes on the requesting turn";
    EXPECT_TRUE(AssetLibrary::busy());
    runLoop();
    // The missing file uses up its turn and reports failure, but c.assets still loads: one name
    // from a.assets plus two of its own makes 3.
    EXPECT_EQ(calls, (Calls{"ok a.assets 1", "fail missing.assets", "ok c.assets 3"}));
    EXPECT_FALSE(AssetLibrary::busy());
    EXPECT_EQ(AssetLibrary::getText("c.xml"), "<c/>");
    // An asset that is present but empty gives an empty text; a name that was never registered
    // gives no value at all.
    EXPECT_EQ(AssetLibrary::getText("c2.xml"), "");
    EXPECT_EQ(AssetLibrary::getText("b.xml"), std::nullopt);
}

TEST_F(AssetLibraryTest, LaterModuleReplacesASharedNameAndTheListKeepsBoth) {
    platform::codec::Picture picture;
    picture.width = picture.height = 4;
    // 4 x 4 pixels, all in one opaque colour.
    picture.pixels.assign(16, 0xff00ff00u);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(platform::codec::JpegEncoder::encode(picture, 90, jpeg));
    writeModule("first.assets", {{"smallHappy.png", "old"}, {"first.xml", "1"}});
    // The bytes are a JPEG under a .png name, so the picture must be recognised by its content and
    // not by its ending. The entry in the first module is no picture at all; getting one back
    // shows that the later module won.
    writeModule("second.assets", {{"second.xml", "2"}, {"smallHappy.png", std::string(jpeg.begin(), jpeg.end())}});
    request("first.assets");
    request("second.assets");
    runLoop();
    EXPECT_EQ(AssetLibrary::getAssetList(),
              (std::vector<std::string>{"smallHappy.png", "first.xml", "second.xml", "smallHappy.png"}));
    const auto first = AssetLibrary::getInstance("smallHappy.png");
    const auto again = AssetLibrary::getInstance("smallHappy.png");
    ASSERT_TRUE(first && again);
    EXPECT_NE(first, again) << "a new instance per request";
    EXPECT_EQ(first->picture()->width, 4);
    EXPECT_EQ(AssetLibrary::getInstance("first.xml"), nullptr) << "a document is no picture";
}

TEST_F(AssetLibraryTest, UpdatedCopyInStorageWins) {
    writeModule("overlays/a.assets", {{"a.xml", "installed"}});
    writeModule("a.assets", {{"a.xml", "updated"}});
    // The updated copy lies in the storage folder under a flat name, with the slash of
    // "overlays/a.assets" turned into an underscore. writeModule() writes only to the application
    // folder, so the file is moved from there.
    std::filesystem::rename(appDir / "a.assets", storageDir / "overlays_a.assets");
    request("overlays/a.assets");
    runLoop();
    EXPECT_EQ(AssetLibrary::getText("a.xml"), "updated");
}

// succeeds tells which of the two callbacks is expected, and traced is text that must appear
// exactly once in the trace.
struct BadModuleCase {
    const char* name;
    const char* text;
    bool succeeds;
    const char* traced;
};

class BadAssetModuleTest : public AssetLibraryTest, public ::testing::WithParamInterface<BadModuleCase> {};

TEST_P(BadAssetModuleTest, IsReportedAndTheQueueGoesOn) {
    std::ofstream(appDir / "bad.assets") << GetParam().text;
    writeModule("next.assets", {{"next.xml", "n"}});
    Trace::Capture trace;
    request("bad.assets");
    request("next.assets");
    runLoop();
    // A manifest that can be read but has no usable asset still counts as loaded, with 0 names. In
    // either case the module behind it loads and brings the list to 1.
    EXPECT_EQ(calls, (Calls{GetParam().succeeds ? "ok bad.assets 0" : "fail bad.assets", "ok next.assets 1"}));
    EXPECT_EQ(trace.count(GetParam().traced), 1u);
}

// Only text that is no JSON fails the module; a bad entry is skipped and the rest goes on. The
// literal "\x7f" "ELF" is in two parts because a hex escape would otherwise take the E as another
// digit.
INSTANTIATE_TEST_SUITE_P(
    Modules, BadAssetModuleTest,
    ::testing::Values(BadModuleCase{"NotJson", "\x7f" "ELF", false, "bad.assets not loaded: it is no JSON manifest"},
                      BadModuleCase{"NoAssetList", "{\"pictures\": []}", true, "is not a valid asset module"},
                      BadModuleCase{"DamagedData", "{\"assets\": [{\"name\": \"x.png\", \"data\": \"*\"}]}", true,
                                    "Asset x.png of bad.assets skipped"},
                      BadModuleCase{"EntryNotAnObject", "{\"assets\": [[1], 7]}", true,
                                    "Asset entry 0 of bad.assets skipped: it is an array, not an object"}),
    [](const ::testing::TestParamInfo<BadModuleCase>& info) { return std::string(info.param.name); });

// A host's loop that ends drops the load it was running; the next host's
// requests must still load instead of waiting behind it for good.
TEST_F(AssetLibraryTest, LoadWhoseLoopEndedIsDroppedAndTheNextLoopCarriesTheQueueOn) {
    writeModule("a.assets", {{"a.xml", "a"}});
    writeModule("b.assets", {{"b.xml", "b"}});
    writeModule("c.assets", {{"c.xml", "c"}});
    Trace::Capture trace;
    // Kept behind a pointer so that the test can end this loop while requests are still open.
    auto ended = std::make_unique<platform::runtime::MainLoop>(clock_);
    platform::runtime::MainLoop::setCurrent(ended.get());
    request("a.assets");
    request("b.assets");
    // At this point the load of a.assets belongs to the loop, and b.assets is waiting behind it.
    ended.reset();
    platform::runtime::MainLoop::setCurrent(&loop_);
    // This request finds the dropped load and starts the queue again on the new loop, with
    // b.assets still ahead of c.assets.
    request("c.assets");
    runLoop();
    // Neither callback of a.assets was called; its loss is seen only in the trace.
    EXPECT_EQ(calls, (Calls{"ok b.assets 1", "ok c.assets 2"}));
    EXPECT_EQ(trace.count("Asset module a.assets not loaded: its main loop ended"), 1u);
    EXPECT_FALSE(AssetLibrary::busy());
}

TEST_F(AssetLibraryTest, QueueIsNotBusyOnceTheLoopOfItsLoadEnded) {
    writeModule("a.assets", {{"a.xml", "a"}});
    auto ended = std::make_unique<platform::runtime::MainLoop>(clock_);
    platform::runtime::MainLoop::setCurrent(ended.get());
    request("a.assets");
    EXPECT_TRUE(AssetLibrary::busy());
    ended.reset();
    platform::runtime::MainLoop::setCurrent(&loop_);
    // Asking is enough: no new request is needed for the library to notice that the loop of its
    // load is gone.
    EXPECT_FALSE(AssetLibrary::busy());
    request("a.assets");
    runLoop();
    // The dropped load had registered nothing, so loading the same file again leaves one name and
    // not two.
    EXPECT_EQ(calls, (Calls{"ok a.assets 1"}));
}

TEST_F(AssetLibraryTest, CallbackThatThrowsLeavesTheLoadsBehindItRunning) {
    writeModule("a.assets", {{"a.xml", "a"}});
    writeModule("b.assets", {{"b.xml", "b"}});
    std::vector<std::string> errors;
    // The loop reports what a callback throws to this handler, so the exception does not leave
    // runLoop().
    loop_.setErrorHandler([&errors](const std::string& error) { errors.push_back(error); });
    AssetLibrary::loadAssetModule("a.assets", [] { throw std::runtime_error("overlay gone"); });
    request("b.assets");
    runLoop();
    // The count is 2 because a.assets was registered before its callback threw, and it stays
    // registered.
    EXPECT_EQ(calls, (Calls{"ok b.assets 2"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("overlay gone"), std::string::npos) << errors[0];
    EXPECT_FALSE(AssetLibrary::busy());
}

// A PNG that only declares its size: the budget is counted from headers
// before anything is decoded.
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The length is given because the literal holds zero bytes, which would otherwise end the
    // string at once. 0x0d is 13, the size of the IHDR data: 4 bytes width, 4 bytes height and the
    // 5 bytes added last.
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
    // PNG stores numbers with the highest byte first, so 8192 becomes 00 00 20 00.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) bytes += char((v >> shift) & 0xFF);
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

// The budget of 67108864 pixels equals 8192 x 8192. The first three pictures take 16 + 33554432 +
// 33546240 = 67100688, which leaves 8176. over.png does not fit and is skipped by itself, so the
// document after it is still registered.
TEST_F(AssetLibraryTest, AModulesPicturesDecodeToNoMoreThanTheBudgetInAll) {
    writeModule("big.assets", {{"small.png", pngHeader(4, 4)},
                               {"half.png", pngHeader(8192, 4096)},
                               {"rest.png", pngHeader(8192, 4095)},
                               {"over.png", pngHeader(8192, 8192)},
                               {"doc.xml", "<doc/>"}});
    Trace::Capture trace;
    request("big.assets");
    runLoop();
    EXPECT_EQ(AssetLibrary::getAssetList(), (std::vector<std::string>{"small.png", "half.png", "rest.png", "doc.xml"}));
    EXPECT_EQ(trace.count("Asset over.png of big.assets skipped: its 8192 x 8192 pixels would take the module's "
                          "pictures past 67108864 pixels in all"),
              1u);
    // A second module has a budget of its own.
    writeModule("next.assets", {{"next.png", pngHeader(8192, 8192)}});
    request("next.assets");
    runLoop();
    // This picture uses the budget to the last pixel and is accepted, so only going past the limit
    // is refused.
    EXPECT_EQ(AssetLibrary::getAssetList().back(), "next.png");
}

TEST_F(AssetLibraryTest, InstancesOfAPictureShareOneDecodedCopyWhileAnyIsAlive) {
    const auto png = contentgen::PngFile::encode(contentgen::Picture(8, 6, 0xFF336699u));
    writeModule("p.assets", {{"p.png", std::string(png.begin(), png.end())}});
    request("p.assets");
    runLoop();
    auto first = AssetLibrary::getInstance("p.png");
    auto second = AssetLibrary::getInstance("p.png");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second) << "a new picture on every call";
    // Compares the pointers: both instances show the same pixels in memory, not two equal copies.
    EXPECT_EQ(first->picture(), second->picture()) << "one copy of the pixels";
    EXPECT_EQ(first->picture()->at(7, 5), 0xFF336699u);
    // A weak pointer watches the decoded picture without keeping it alive, so it tells when the
    // last instance has let go.
    const std::weak_ptr<const platform::codec::Picture> decoded = first->picture();
    first.reset();
    second.reset();
    EXPECT_TRUE(decoded.expired()) << "nothing is kept once no picture shows it";
    // The pixels are gone by now, so this call has to decode the stored asset again.
    auto third = AssetLibrary::getInstance("p.png");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->picture()->width, 8);
}

TEST_F(AssetLibraryTest, PathLeavingTheApplicationFolderIsRefused) {
    request("../outside.assets");
    runLoop();
    // The refusal comes through the failure callback on the loop, just like a missing file.
    EXPECT_EQ(calls, (Calls{"fail ../outside.assets"}));
}

}  // namespace
}  // namespace qxgamewrapper::overlays

namespace qxgamewrapper::overlays {
namespace {

struct ShippedModule {
    const char* name;
    std::vector<std::string> assets;
};

class ShippedAssetModuleTest : public AssetLibraryTest, public ::testing::WithParamInterface<ShippedModule> {};

// The overlay modules of the application folder register their assets in
// order, and the document is UTF-8 text that starts with a byte-order mark.
TEST_P(ShippedAssetModuleTest, RegistersItsAssetsInOrder) {
    const std::string file = std::string(GetParam().name) + ".assets";
    // The module is copied into the fixture's own application folder, because that is where
    // request() looks for it.
    std::filesystem::copy_file(std::filesystem::path(QX_APP_DIR) / file, appDir / file);
    request(file);
    runLoop();
    // Stops here on a wrong count, before the single assets are looked at.
    ASSERT_EQ(calls, (Calls{"ok " + file + " " + std::to_string(GetParam().assets.size())}));
    EXPECT_EQ(AssetLibrary::getAssetList(), GetParam().assets);
    const auto document = AssetLibrary::getText(std::string(GetParam().name) + ".xml");
    ASSERT_TRUE(document);
    // rfind() with position 0 can match only at the very start, so this tests for the byte-order
    // mark followed directly by the XML declaration.
    EXPECT_EQ(document->rfind("\xEF\xBB\xBF<?xml", 0), 0u);
    for (const auto& asset : GetParam().assets) {
        // The size is checked first because size() - 4 is unsigned and would wrap around for a
        // shorter name. Each picture must really decode, not merely be listed.
        if (asset.size() > 4 && asset.compare(asset.size() - 4, 4, ".png") == 0) {
            EXPECT_NE(AssetLibrary::getInstance(asset), nullptr) << asset;
        }
    }
}

// The order is part of the check: notifyDynamic registers its document last, while the other
// modules register theirs first.
INSTANTIATE_TEST_SUITE_P(
    Overlays, ShippedAssetModuleTest,
    ::testing::Values(
        ShippedModule{"notifyDynamic",
                      {"smallSmoke.png", "smallHappy.png", "smallSad.png", "closeButton.png", "notifyDynamic.xml"}},
        ShippedModule{"notifyHiddenObject", {"notifyHiddenObject.xml", "smallHappy.png", "smallSad.png", "smallSmoke.png"}},
        ShippedModule{"quickLaunch", {"quickLaunch.xml", "smallHappy.png", "smallSad.png", "smallSmoke.png"}},
        ShippedModule{"message", {"message.xml", "closeButton.png"}},
        ShippedModule{"rewardedVideoTesting", {"rewardedVideoTesting.xml", "watchedButton.png", "skippedButton.png"}}),
    [](const ::testing::TestParamInfo<ShippedModule>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qxgamewrapper::overlays
