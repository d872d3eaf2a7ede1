// The GPU 2D engine end to end: one scene drawn headless and in a real
// window (under Xvfb) gives the same chosen pixels, and input scripts reach
// the engine's objects through the application.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "platform/gpu2d/ColorMatrixFilter.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/PixelMask.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TextField.h"
#include "platform/gpu2d/TouchEvent.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/ScriptRunner.h"
#include "platform/runtime/Stage.h"
#include "support/XvfbDisplay.h"

using namespace platform::gpu2d;
using platform::render::Renderer;
using platform::runtime::Event;
using platform::runtime::EventListener;

namespace {

std::shared_ptr<Texture> solid(int w, int h, uint32_t argb) {
    return Texture::fromPixels(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb));
}

// Each object stands apart from the others, so a probe inside one reads that object alone and a
// probe beside it reads the stage colour. Moving or resizing anything here means moving the
// probes, and the text box counted in the first test, to match.
void buildScene(Stage& s) {
    s.setColor(0x202020);
    auto image = std::make_shared<Image>(solid(60, 60, 0xffff0000u));
    image->setX(20), image->setY(20);
    s.addChild(image);
    // The pivot is the picture's centre, so it turns in place about (200, 100) and the 80 by 40
    // picture ends up covering x 180 to 220 and y 60 to 140. The probe at (200, 70) is green only
    // after the turn, since the unturned picture would start at y 80.
    auto rotated = std::make_shared<Image>(solid(80, 40, 0xff00ff00u));
    rotated->setPivotX(40), rotated->setPivotY(20);
    rotated->setX(200), rotated->setY(100);
    rotated->setRotation(std::numbers::pi_v<float> / 2);
    s.addChild(rotated);
    auto quad = std::make_shared<Quad>(80, 80, 0x3366cc);
    quad->setX(300), quad->setY(20);
    s.addChild(quad);
    auto text = std::make_shared<TextField>(300, 80, "Hello", "Verdana", 48, 0xffffff);
    text->setX(20), text->setY(200);
    s.addChild(text);
    // The content spans x 20 to 220 but its mask only x 20 to 120, so (60, 440) keeps the yellow
    // while (170, 440) shows the stage colour.
    auto masked = std::make_shared<PixelMask>();
    masked->setX(20), masked->setY(400);
    masked->addChild(std::make_shared<Quad>(200, 80, 0xffff00));
    masked->setMask(std::make_shared<Quad>(100, 80));
    s.addChild(masked);
    auto silhouette = std::make_shared<Image>(solid(80, 80, 0xff00ffffu));
    auto filter = std::make_shared<ColorMatrixFilter>();
    // Takes the cyan down to black, which still differs from the 0x202020 stage, so a silhouette
    // that is not drawn at all is noticed too.
    filter->adjustBrightness(-1);
    silhouette->setFilter(filter);
    silhouette->setX(300), silhouette->setY(400);
    s.addChild(silhouette);
}

struct Probe {
    int x, y;
    const char* what;
};
// Away from edges, where accelerated sampling may differ by a pixel.
const Probe kProbes[] = {{50, 50, "image"},           {200, 100, "rotated image"}, {200, 70, "rotated image, top"},
                         {240, 100, "beside it"},     {340, 60, "quad"},           {60, 440, "masked, inside"},
                         {170, 440, "masked, outside"}, {340, 440, "silhouette"},  {500, 700, "canvas"}};

std::vector<uint32_t> drawScene(Renderer& r) {
    // With no root builder and no application stage passed in, the scene is hung straight on the
    // engine's own stage.
    Engine engine(nullptr, nullptr, {0, 0, 600, 1024}, &r);
    buildScene(engine.stage());
    engine.start();
    // Cleared to black rather than to the stage colour, so a 0x202020 pixel read back shows that
    // the engine painted its background itself.
    r.clear({0, 0, 0, 255});
    engine.draw(r);
    return r.readPixels();
}

// Gives the largest difference over blue, green and red and leaves alpha out: 0xff0000 against
// 0xfa0003 differs by 5 in red and 3 in blue, so the result is 5.
int channelDiff(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s : {0, 8, 16}) d = std::max(d, std::abs(int((a >> s) & 0xff) - int((b >> s) & 0xff)));
    return d;
}

TEST(Gpu2dE2E, HeadlessAndWindowDrawTheSameChosenPixels) {
    auto headless = Renderer::createHeadless(600, 1024);
    ASSERT_NE(headless, nullptr);
    auto soft = drawScene(*headless);
    // The scene itself, so a blank picture cannot pass.
    auto px = [&](const std::vector<uint32_t>& v, int x, int y) { return v[size_t(y) * 600 + size_t(x)] & 0xffffff; };
    // These fixed colours are checked before a display is needed, so they count even where the
    // window half of the test is skipped.
    EXPECT_EQ(px(soft, 50, 50), 0xff0000u);
    EXPECT_EQ(px(soft, 200, 70), 0x00ff00u);
    EXPECT_EQ(px(soft, 240, 100), 0x202020u);
    EXPECT_EQ(px(soft, 60, 440), 0xffff00u);
    EXPECT_EQ(px(soft, 170, 440), 0x202020u);
    EXPECT_EQ(px(soft, 340, 440), 0x000000u);

    XvfbDisplay x11;
    if (!x11.up()) GTEST_SKIP() << x11.error();
    SDL_Window* window = SDL_CreateWindow("gpu2d e2e", 0, 0, 600, 1024, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::vector<uint32_t> win;
    {
        // The inner block ends the renderer's life before the window it draws into is destroyed.
        auto windowed = Renderer::createForWindow(window, true);
        ASSERT_NE(windowed, nullptr);
        // The px helper finds a pixel at y * 600 + x, so a window of another width would make it
        // read the wrong places.
        ASSERT_EQ(windowed->width(), 600);
        ASSERT_EQ(windowed->height(), 1024);
        win = drawScene(*windowed);
        ::testing::Test::RecordProperty("window_driver", windowed->driverInfo());
        // A software renderer has to match the headless picture exactly; an accelerated one may be
        // off by up to 8 in a channel.
        const int tolerance = windowed->isSoftware() ? 0 : 8;
        for (const auto& p : kProbes) {
            EXPECT_LE(channelDiff(px(win, p.x, p.y), px(soft, p.x, p.y)), tolerance)
                << p.what << " on " << windowed->driverInfo();
        }
        // The text: the same share of lit pixels in its box.
        int litSoft = 0, litWin = 0;
        for (int y = 200; y < 280; ++y)
            for (int x = 20; x < 320; ++x) {
                // The low byte is blue: 0xff in the white text and 0x20 in the stage, so the
                // threshold of 0x80 counts the pixels that are mostly text.
                litSoft += (px(soft, x, y) & 0xff) > 0x80;
                litWin += (px(win, x, y) & 0xff) > 0x80;
            }
        // Without this floor, two pictures that both lack the text would agree at zero lit pixels.
        EXPECT_GT(litSoft, 300);
        EXPECT_NEAR(litWin, litSoft, litSoft / 10);
    }
    SDL_DestroyWindow(window);
}

TEST(Gpu2dE2E, InputScriptTouchesReachTheRightObjects) {
    auto storage = std::filesystem::temp_directory_path() / ("qx_gpu2d_e2e_" + std::to_string(getpid()));
    std::filesystem::create_directories(storage);
    platform::runtime::AppOptions options;
    options.headless = true;
    options.windowWidth = 300;  // half the canvas: touches are mapped back to it
    options.windowHeight = 512;
    options.storageDir = storage.string();
    options.documentsDir = storage.string();
    platform::runtime::Application app(options);

    // Declared ahead of the engine because the listeners hold a reference to it and must not
    // outlive it.
    std::vector<std::string> log;
    std::shared_ptr<Sprite> root;
    Engine engine(
        [&] {
            root = std::make_shared<Sprite>();
            // Makes a listener that logs its object's name when a touch ends, so the earlier
            // phases of the same tap add nothing. The cast to TouchEvent holds because these
            // listeners are registered for kTouch alone.
            auto record = [&log](const char* who) {
                return EventListener([&log, who](Event& e) {
                    auto& te = static_cast<TouchEvent&>(e);
                    if (te.getTouch(nullptr, TouchPhase::ended)) log.push_back(who);
                });
            };
            auto left = std::make_shared<Quad>(200, 200, 0xff0000);
            left->setName("left");
            left->setX(50), left->setY(100);
            left->addEventListener(TouchEvent::kTouch, record("left"));
            root->addChild(left);
            auto right = std::make_shared<Quad>(200, 200, 0x0000ff);
            right->setName("right");
            right->setX(350), right->setY(600);
            right->addEventListener(TouchEvent::kTouch, record("right"));
            root->addChild(right);
            auto label = std::make_shared<TextField>(200, 60, "Play", "Verdana", 30, 0xffffff);
            label->setName("label");
            label->setX(350), label->setY(100);
            label->addEventListener(TouchEvent::kTouch, record("label"));
            root->addChild(label);
            return root;
        },
        &app.stage(), {0, 0, 600, 1024});
    // Maps the 600 by 1024 canvas onto the 300 by 512 window, a factor of one half, so a tap at
    // window (75, 100) lands on canvas (150, 200), inside the left quad's x 50 to 250 and y 100 to
    // 300.
    engine.setViewport({0, 0, 300, 512});
    engine.start();

    platform::runtime::ScriptRunner runner(app);
    auto dumpPath = storage / "dump.json";
    auto result = runner.runText("frames 2\n"
                                 "tap 75 100\n"          // canvas (150, 200): left
                                 "tap 225 350\n"         // canvas (450, 700): right
                                 "tap 10 10\n"           // nothing there
                                 "tap-text Play\n"
                                 "dump " + dumpPath.string() + "\n");
    ASSERT_EQ(result.status, platform::runtime::ScriptRunner::Status::Finished) << result.message;
    // Comparing the whole log also proves that the tap at (10, 10) reached none of the three
    // objects and that no tap was logged twice.
    EXPECT_EQ(log, (std::vector<std::string>{"left", "right", "label"}));

    std::FILE* f = std::fopen(dumpPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    auto dump = platform::runtime::Value::parseJson(text);
    const auto& engineNode = dump.get("engine");
    ASSERT_TRUE(engineNode.isObject());
    EXPECT_EQ(engineNode.get("type").toText(), "Stage");
    // The stage's first child is the root sprite, and its children keep the order they were added
    // in: left, right, label.
    const auto& rootNode = engineNode.get("children").at(0);
    ASSERT_EQ(rootNode.get("children").size(), 3u);
    const auto& rightNode = rootNode.get("children").at(1);
    EXPECT_EQ(rightNode.get("name").toText(), "right");
    // Bounds in window pixels: half the canvas units.
    EXPECT_NEAR(rightNode.get("bounds").at(0).toNumber(), 175, 1e-3);
    // Index 0 is the left edge, 350 / 2 = 175, and index 2 is the width, 200 / 2 = 100.
    EXPECT_NEAR(rightNode.get("bounds").at(2).toNumber(), 100, 1e-3);
    EXPECT_EQ(rootNode.get("children").at(2).get("text").toText(), "Play");
    engine.dispose();
    std::filesystem::remove_all(storage);
}

}  // namespace
