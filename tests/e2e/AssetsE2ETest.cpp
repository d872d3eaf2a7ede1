// Atlases, a background and a sound, written by small encoders here (the
// formats the title data uses), loaded through the asset manager, drawn
// headless through the engine and played to the end on the manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/WavWriter.h"
#include "platform/codec/JpegEncoder.h"
#include "platform/gpu2d/AssetManager.h"
#include "platform/gpu2d/AssetManagerTestFiles.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/Sprite.h"

using namespace assettest;
using platform::gpu2d::AssetManager;
using platform::gpu2d::Engine;
using platform::gpu2d::Image;
using platform::gpu2d::Rectangle;
using platform::gpu2d::Sprite;

namespace {

// Packs the atlases in SetUp and is handed to the AssetManager in the test; the two must agree for
// the pictures to open.
const std::string kKey = "e2e_key_42";

uint32_t red(int, int) { return 0xFFFF0000u; }
uint32_t halfRed(int, int) { return 0x80FF0000u; }
uint32_t blue(int, int) { return 0xFF0000FFu; }
uint32_t green(int, int) { return 0xFF00C000u; }
// An atlas of two frames side by side: "item" (red) and "badge" (blue).
uint32_t atlasPixel(int x, int) { return x < 40 ? red(0, 0) : blue(0, 0); }
uint32_t silhouettePixel(int, int) { return 0xFF202020u; }

// Largest difference in any of the three colour channels, with alpha left out. For 0xFF00C000 and
// 0xFF04BA02 the channels differ by 4, 6 and 2, so the result is 6.
int gap(uint32_t a, uint32_t b) {
    int m = 0;
    for (int sh = 0; sh < 24; sh += 8) m = std::max(m, std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)));
    return m;
}

// Builds a small application directory of generated assets, then starts a driver on it. The files
// are written before the driver is created.
class AssetsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        TestDriver::Options o;
        appDir = std::filesystem::temp_directory_path() / ("qx-assets-e2e-" + std::to_string(::getpid()));
        std::filesystem::remove_all(appDir);
        o.appDir = appDir.string();
        const auto g = appDir / "data_test/graphic/hd";
        writeFile(g / "game.ean", packed(picture(60, 40, atlasPixel), kKey));
        // The badge frame covers only the top 20 rows of the blue strip, which is 40 rows high, so
        // the frame is smaller than the coloured area around it.
        writeText(g / "game.xml", frameList("game.ean", {{"item", 0, 0, 40, 40}, {"badge", 40, 0, 20, 20}}));
        writeFile(g / "HO1_A.ean", packed(picture(30, 30, halfRed), kKey));
        writeFile(g / "HO1_AS.ean", packed(picture(30, 30, silhouettePixel), kKey));
        // The one frame list serves both HO1_A and HO1_AS, whose pictures have the same size.
        writeText(g / "HO1_A.xml", frameList("HO1_A.ean", {{"lamp", 0, 0, 30, 30}}));
        platform::codec::Picture bg = picture(600, 1024, green);
        std::vector<uint8_t> jpeg;
        ASSERT_TRUE(platform::codec::JpegEncoder::encode(bg, 90, jpeg));
        writeFile(g / "HO1_BG.eag", jpeg);  // a JPEG under the packed-picture name
        writeFile(appDir / "data_test/sounds/click.wav", audiotest::wav(8820, 4000));  // 200 ms
        driver = std::make_unique<TestDriver>(o);
    }
    void TearDown() override {
        // The driver goes first, while the directory it was started on still exists.
        driver.reset();
        std::filesystem::remove_all(appDir);
    }

    std::filesystem::path appDir;
    std::unique_ptr<TestDriver> driver;
};

// Takes the assets through one whole run: load the queue, place five images, compare screen
// pixels, then play the sound until it reports its end. Time moves only through driver->frames, so
// the timing checks do not depend on the speed of the machine.
TEST_F(AssetsE2E, LoadsDrawsAndPlaysToTheEnd) {
    auto root = std::make_shared<Sprite>();
    Engine engine([root] { return root; }, &driver->stage(), Rectangle(0, 0, 600, 1024));
    engine.start();

    AssetManager assets(1.f, kKey);
    const std::string gp = "data_test/graphic/hd/";
    // No frame list is named here, yet the atlas is looked up by "game" below, so the manager has
    // to find game.xml by itself.
    assets.enqueue(gp + "game.ean");
    assets.enqueue(gp + "HO1_A.ean", gp + "HO1_A.xml");
    // Borrows the frame list of HO1_A. Both atlases then own a frame called "lamp", which is why
    // the lamp and its shadow are fetched through their atlas and not by frame name alone.
    assets.enqueue(gp + "HO1_AS.ean", gp + "HO1_A.xml");
    assets.enqueue(gp + "HO1_BG.eag");
    std::vector<double> progress;
    std::string error;
    assets.loadQueue([&](double r) { progress.push_back(r); }, [&](const std::string& e) { error = e; });
    // Stops at full progress or at the first error, and gives up after 20 frames so that a stalled
    // load fails the checks below instead of hanging.
    for (int i = 0; i < 20 && (progress.empty() || progress.back() < 1.0) && error.empty(); ++i)
        ASSERT_TRUE(driver->frames(1));
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0.0);
    EXPECT_EQ(progress.back(), 1.0);

    auto bg = std::make_shared<Image>(assets.getTexture("HO1_BG"));
    auto item = std::make_shared<Image>(assets.getTextureAtlas("game")->getTexture("item"));
    item->setX(100);
    item->setY(200);
    // Asks the manager directly, without naming an atlas, so the frame must be found by its own
    // name.
    auto badge = std::make_shared<Image>(assets.getTexture("badge"));
    badge->setX(300);
    badge->setY(200);
    auto lamp = std::make_shared<Image>(assets.getTextureAtlas("HO1_A")->getTexture("lamp"));
    lamp->setX(100);
    lamp->setY(400);
    auto shadow = std::make_shared<Image>(assets.getTextureAtlas("HO1_AS")->getTexture("lamp"));
    shadow->setX(300);
    shadow->setY(400);
    // Children are drawn in the order they are added, so the background comes first and lies
    // beneath the rest.
    for (auto& i : {bg, item, badge, lamp, shadow}) root->addChild(i);
    ASSERT_TRUE(driver->frames(1));

    // The background went through JPEG, which is lossy, so its colour is compared with a
    // tolerance; the opaque atlas pixels below must match exactly.
    EXPECT_LE(gap(driver->pixel(10, 10), green(0, 0)), 12) << std::hex << driver->pixel(10, 10);
    EXPECT_LE(gap(driver->pixel(500, 900), green(0, 0)), 12);
    EXPECT_EQ(driver->pixel(120, 220) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(driver->pixel(310, 210) & 0xFFFFFF, 0x0000FFu);
    EXPECT_LE(gap(driver->pixel(330, 230), green(0, 0)), 12) << "outside the badge frame the background shows";
    // Half-transparent red over green; the silhouette atlas on the same frames.
    const uint32_t mixed = driver->pixel(110, 410);
    // Alpha 0x80 is 128 / 255, about 0.502. Red becomes 255 * 0.502 = 128, and green keeps 192 *
    // 0.498, about 96. The margins leave room for rounding and for the JPEG background.
    EXPECT_NEAR(int((mixed >> 16) & 255), 128, 6) << std::hex << mixed;
    EXPECT_NEAR(int((mixed >> 8) & 255), 96, 8) << std::hex << mixed;
    EXPECT_EQ(driver->pixel(310, 410) & 0xFFFFFF, 0x202020u);
    // The level's hit map comes from the kept pixels.
    auto pixels = assets.getPixels("HO1_A");
    ASSERT_TRUE(pixels);
    // The kept pixel still has full red beside alpha 0x80, so colours are stored without being
    // multiplied by alpha.
    EXPECT_EQ(pixels->at(5, 5), 0x80FF0000u);

    platform::audio::Sound click;
    bool loaded = false;
    std::string soundError;
    // Both listeners are attached before load, so neither outcome can be missed; the error text is
    // kept for the assertion message.
    click.addEventListener("complete", [&](platform::runtime::Event&) { loaded = true; });
    click.addEventListener("ioError", [&](platform::runtime::Event& e) { soundError = e.data.toText(); });
    click.load("data_test/sounds/click.wav");
    ASSERT_TRUE(driver->frames(1));
    ASSERT_TRUE(loaded) << soundError;
    auto channel = click.play();
    const double started = driver->app().clock().now();
    // Negative means the end has not been reported yet; the listener replaces it with the clock
    // time.
    double endedAt = -1;
    channel->addEventListener(platform::audio::SoundChannel::kSoundComplete,
                              [&](platform::runtime::Event&) { endedAt = driver->app().clock().now(); });
    ASSERT_TRUE(driver->frames(6));
    // The clock counts seconds and the channel milliseconds, hence the factor of 1000.
    EXPECT_NEAR(channel->position(), (driver->app().clock().now() - started) * 1000, 1e-6);
    EXPECT_LT(endedAt, 0);
    // The limit of 60 frames turns a completion that never comes into a failed assertion.
    for (int i = 0; i < 60 && endedAt < 0; ++i) ASSERT_TRUE(driver->frames(1));
    ASSERT_GE(endedAt, 0) << "the sound never completed";
    EXPECT_GE(endedAt - started, 0.2 - 1e-9);
    // The end can only be noticed on a frame, so it may come up to one frame late: at 60 frames a
    // second, between 0.2 and about 0.217 seconds after the start.
    EXPECT_LT(endedAt - started, 0.2 + 1.0 / driver->stage().frameRate() + 1e-9);
    EXPECT_NEAR(channel->position(), 200, 1e-6);
    // The engine holds a pointer to the driver's stage, so it is disposed of before TearDown
    // destroys the driver.
    engine.dispose();
}

}  // namespace
