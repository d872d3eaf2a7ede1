/*
 * Draws a fixed scene through a headless renderer and judges it by the pixels read back. The
 * fixture fills a running engine's stage with objects placed so that a chosen point answers for
 * one feature; render() draws a frame and returns its pixels, and expectProbes() compares them
 * with the expected colours. The fixture's tests repeat this after a lost context and after both
 * ways of stopping the engine. The remaining tests use small canvases of their own to count draw
 * calls and to check that scaled textures come out pixel for pixel.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <numbers>

#include "platform/gpu2d/BitmapFont.h"
#include "platform/gpu2d/ColorMatrixFilter.h"
#include "platform/gpu2d/Engine.h"
#include "platform/gpu2d/Image.h"
#include "platform/gpu2d/PixelMask.h"
#include "platform/gpu2d/Quad.h"
#include "platform/gpu2d/TextField.h"
#include "platform/render/Renderer.h"

using namespace platform::gpu2d;
using platform::render::Renderer;

namespace {

std::shared_ptr<Texture> solid(int w, int h, uint32_t argb) {
    // Both factors are widened before the multiplication, so the pixel count is not computed in
    // int.
    return Texture::fromPixels(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb));
}

// A one-glyph font: "A" is a solid 8 x 10 block; "B" exists only as an advance.
std::shared_ptr<BitmapFont> blockFont(const std::string& face) {
    auto tex = solid(16, 16, 0xffffffffu);
    // The advance of 10 is 2 more than the glyph's width of 8, which leaves a gap that a probe can
    // look into.
    std::string xml = "<font><info face=\"" + face +
                      "\" size=\"10\"/><common lineHeight=\"12\" base=\"10\"/><chars>"
                      "<char id=\"65\" x=\"0\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" yoffset=\"0\" "
                      "xadvance=\"10\"/></chars></font>";
    return std::make_shared<BitmapFont>(tex, xml);
}

::testing::AssertionResult rgbNear(uint32_t got, uint32_t want, int tol = 3) {
    // Goes through blue, green and red and leaves alpha out. The tolerance is inclusive: 0x7f
    // against 0x80 passes at 3, and the first channel further off ends the comparison.
    for (int s : {0, 8, 16}) {
        int a = int((got >> s) & 0xff), b = int((want >> s) & 0xff);
        if (std::abs(a - b) > tol) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "got %06x, want %06x", got & 0xffffff, want & 0xffffff);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

// Builds the scene anew for each test, so a test may stop the engine or lose the context without
// touching the next one.
class RenderScene : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = Renderer::createHeadless(600, 1024);
        // A fatal failure here keeps the test body from running, so no test uses a null renderer.
        ASSERT_NE(renderer, nullptr);
        engine = std::make_unique<Engine>(nullptr, nullptr, Rectangle{0, 0, 600, 1024}, renderer.get());
        engine->start();
        Stage& s = engine->stage();

        auto red = std::make_shared<Image>(solid(40, 40, 0xffff0000u));
        red->setX(10), red->setY(10);
        s.addChild(red);

        auto rotated = std::make_shared<Image>(solid(40, 20, 0xff00ff00u));
        // The pivot is the picture's centre, so the quarter turn makes the 40 x 20 bar cover x 90
        // to 110 and y 80 to 120. The probe at (100, 85) is green only if it turned, and (115,
        // 100) is black only if it turned.
        rotated->setPivotX(20), rotated->setPivotY(10);
        rotated->setX(100), rotated->setY(100);
        rotated->setRotation(std::numbers::pi_v<float> / 2);
        s.addChild(rotated);

        auto tinted = std::make_shared<Quad>(40, 40, 0x3366cc);
        tinted->setX(200), tinted->setY(10);
        s.addChild(tinted);
        // White pixels take on the tint unchanged, so the probe can expect exactly the colour set
        // here.
        auto tintedImage = std::make_shared<Image>(solid(40, 40, 0xffffffffu));
        tintedImage->setColor(0x00ff00);
        tintedImage->setX(250), tintedImage->setY(10);
        s.addChild(tintedImage);
        // White at half alpha over red leaves red at 255 and lifts green and blue to about 127,
        // hence the probe's ff7f7f. The quad ends at 30, so the image probe at (40, 40) still sees
        // bare red.
        auto half = std::make_shared<Quad>(20, 20, 0xffffff);
        half->setAlpha(0.5f);
        half->setX(10), half->setY(10);  // over the red image
        s.addChild(half);

        // The font has to be registered under its name before a text that asks for that name is
        // drawn.
        TextField::registerBitmapFont(blockFont("blocks"));
        auto text = std::make_shared<TextField>(100, 20, "AA", "blocks", 10, 0xffff00);
        // Left and top alignment fix the glyphs' places: the first covers x 10 to 17, the gap is
        // 18 and 19, and the second starts at 20. The probes at x 13, 19 and 23 rely on this.
        text->setHAlign(HAlign::left), text->setVAlign(VAlign::top);
        text->setX(10), text->setY(200);
        s.addChild(text);
        auto vector = std::make_shared<TextField>(120, 60, "W", "Verdana", 40, 0xff8000);
        vector->setX(300), vector->setY(150);
        s.addChild(vector);

        auto masked = std::make_shared<PixelMask>();
        masked->setX(10), masked->setY(300);
        masked->addChild(std::make_shared<Quad>(100, 40, 0x0000ff));
        // The mask is half as wide as the blue quad, so only x 10 to 59 may show; the probes look
        // at 30 and 80.
        masked->setMask(std::make_shared<Quad>(50, 40));
        s.addChild(masked);
        // A turned mask cannot be a clip rectangle: the offscreen path.
        auto diamond = std::make_shared<PixelMask>();
        diamond->setX(200), diamond->setY(300);
        diamond->addChild(std::make_shared<Quad>(100, 100, 0x00ffff));
        auto turned = std::make_shared<Quad>(50, 50);
        // Turned about its centre at (50, 50), the square reaches about 35 units out along each
        // axis. The mask's centre is canvas point (250, 350), and the probe at (205, 305) lies
        // well outside the diamond although the cyan quad covers it.
        turned->setPivotX(25), turned->setPivotY(25);
        turned->setX(50), turned->setY(50);
        turned->setRotation(std::numbers::pi_v<float> / 4);
        diamond->setMask(turned);
        s.addChild(diamond);

        // White lies under the filtered image so that its transparent half has something to show:
        // if the filter made that half opaque, it would appear black instead.
        auto white = std::make_shared<Quad>(100, 100, 0xffffff);
        white->setX(400), white->setY(300);
        s.addChild(white);
        // Left half opaque red, right half transparent, drawn through brightness -1.
        std::vector<uint32_t> px(40 * 40);
        // The transparent half still carries red in its colour bits, so alpha alone tells the two
        // halves apart.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) px[size_t(y * 40 + x)] = x < 20 ? 0xffff0000u : 0x00ff0000u;
        auto silhouette = std::make_shared<Image>(Texture::fromPixels(40, 40, px));
        auto filter = std::make_shared<ColorMatrixFilter>();
        filter->adjustBrightness(-1);
        silhouette->setFilter(filter);
        silhouette->setX(420), silhouette->setY(320);
        s.addChild(silhouette);

        // Two images of one half-transparent red texture lie on this white strip and differ only
        // in blend mode. Blending lets about 127 of the white through in green and blue, while
        // BlendMode::none replaces the white with full red.
        auto backing = std::make_shared<Quad>(100, 40, 0xffffff);
        backing->setX(10), backing->setY(500);
        s.addChild(backing);
        auto seeThrough = solid(20, 20, 0x80ff0000u);
        auto blended = std::make_shared<Image>(seeThrough);
        blended->setX(10), blended->setY(510);
        s.addChild(blended);
        auto opaque = std::make_shared<Image>(seeThrough);
        opaque->setBlendMode(BlendMode::none);
        opaque->setX(50), opaque->setY(510);
        s.addChild(opaque);
    }
    // The font was registered through a static call rather than on the fixture's objects, so it
    // has to be removed by name.
    void TearDown() override { TextField::unregisterBitmapFont("blocks"); }

    std::vector<uint32_t> render() {
        engine->draw(*renderer);
        return renderer->readPixels();
    }
    // Pixels lie row by row, and 600 is the canvas width given in SetUp; the two must change
    // together.
    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * 600 + size_t(x)]; }

    struct Probe {
        int x, y;
        uint32_t rgb;
        const char* what;
    };
    // Reports each failing probe by its description and carries on, so one run shows all the kinds
    // of object that went wrong.
    void expectProbes(const std::vector<uint32_t>& px) {
        const Probe probes[] = {
            {40, 40, 0xff0000, "image"},
            {15, 15, 0xff7f7f, "half-transparent quad over the image"},
            {100, 85, 0x00ff00, "rotated image, upright now"},
            {115, 100, 0x000000, "beside the rotated image"},
            {220, 30, 0x3366cc, "coloured quad"},
            {270, 30, 0x00ff00, "tinted image"},
            {13, 205, 0xffff00, "first bitmap glyph"},
            {19, 205, 0x000000, "gap between glyphs"},
            {23, 205, 0xffff00, "second bitmap glyph"},
            {30, 320, 0x0000ff, "inside the mask"},
            {80, 320, 0x000000, "outside the mask"},
            {250, 350, 0x00ffff, "centre of the turned mask"},
            {205, 305, 0x000000, "corner outside the turned mask"},
            {425, 340, 0x000000, "opaque half through brightness -1"},
            {455, 340, 0xffffff, "transparent half keeps its alpha"},
            {20, 520, 0xff7f7f, "normal blending"},
            {60, 520, 0xff0000, "no blending"},
        };
        for (const auto& p : probes) EXPECT_TRUE(rgbNear(at(px, p.x, p.y), p.rgb)) << p.what;
        // Glyph shapes depend on the font, so this counts pixels near the text's colour inside the
        // field's 120 x 60 box instead of probing fixed points. The tolerance of 40 also takes in
        // edge pixels that are mostly covered.
        int textPixels = 0;
        for (int y = 150; y < 210; ++y)
            for (int x = 300; x < 420; ++x) textPixels += rgbNear(at(px, x, y), 0xff8000, 40) ? 1 : 0;
        EXPECT_GT(textPixels, 50) << "the outline-font text";
    }

    // The engine holds a raw pointer to the renderer. Members are destroyed in reverse order, so
    // the renderer must stay declared first to outlive the engine.
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Engine> engine;
};

TEST_F(RenderScene, ChosenPixelsShowEveryKindOfObject) { expectProbes(render()); }

TEST_F(RenderScene, AfterALostContextEveryTextureDrawsAgain) {
    // A full frame first, so that the textures have already been drawn once when the context goes.
    render();
    engine->simulateContextLoss();
    engine->draw(*renderer);  // nothing may draw while it is lost
    EXPECT_EQ(engine->lastDrawCount(), 0);
    engine->advanceTime(1 / 60.0);  // the context comes back
    ASSERT_FALSE(renderer->contextLost());
    // Starting from plain black, the coloured probes can pass only on pixels drawn after the
    // context came back.
    renderer->clear({0, 0, 0, 255});
    expectProbes(render());
}

// A stopped engine keeps its picture on show (a paused title in a window that
// lost focus), frozen; one stopped with its rendering suspended draws nothing.
TEST_F(RenderScene, StoppedEngineShowsItsPictureFrozen) {
    // Serves as the reference picture, which the stopped engine must reproduce exactly, without
    // tolerance.
    const auto running = render();
    engine->stop();
    // A grey that the scene's frame does not leave behind: without it, the old pixels would still
    // match even if nothing were drawn.
    renderer->clear({9, 9, 9, 255});
    engine->draw(*renderer);
    EXPECT_GT(engine->lastDrawCount(), 0);
    EXPECT_EQ(renderer->readPixels(), running);
}

TEST_F(RenderScene, StoppedEngineWithRenderingSuspendedDrawsNothing) {
    engine->stop(true);
    renderer->clear({9, 9, 9, 255});
    engine->draw(*renderer);
    EXPECT_EQ(engine->lastDrawCount(), 0);
    // Zero tolerance on the first pixel shows that the grey survived, so not even the canvas clear
    // took place.
    EXPECT_TRUE(rgbNear(renderer->readPixels()[0], 0x090909, 0));
    // start() must lift the suspension as well as the stop, or the draw count would stay at 0.
    engine->start();
    engine->draw(*renderer);
    EXPECT_GT(engine->lastDrawCount(), 0);
}

// Each image has its own position and rotation, and only the texture is common. One draw per image
// would give 21 with the clear, so a count of 2 proves that transforms do not split the batch.
TEST(RenderBatching, RotatedImagesOfOneTextureShareOneDrawCall) {
    auto renderer = Renderer::createHeadless(200, 200);
    Engine engine(nullptr, nullptr, {0, 0, 200, 200}, renderer.get());
    engine.start();
    auto tex = solid(8, 8, 0xffffffffu);
    for (int i = 0; i < 20; ++i) {
        auto img = std::make_shared<Image>(tex);
        img->setX(float(i * 9)), img->setY(50);
        img->setRotation(0.3f);
        engine.stage().addChild(img);
    }
    engine.draw(*renderer);
    // The clear of the canvas plus one batch.
    EXPECT_EQ(engine.lastDrawCount(), 2);
}

}  // namespace

namespace {

// Pictures of half the canvas resolution, as standard textures are: the
// device keeps them at the window's resolution, made once, and the frame
// shows each with plain copies of its pixels.
TEST(TexturesAtTheWindowResolution, AreMadeOnceAndShownPixelForPixel) {
    // Canvas and stage have the same size, so one canvas unit is one pixel and the read-back can
    // use stage coordinates.
    auto renderer = Renderer::createHeadless(200, 200);
    Engine engine(nullptr, nullptr, {0, 0, 200, 200}, renderer.get());
    engine.start();
    // 4 x 2 pixels at scale 0.5: 8 x 4 canvas units; left half red, right blue.
    std::vector<uint32_t> px(8);
    // The remainder by 4 is the column, so both rows read red, red, blue, blue.
    for (int i = 0; i < 8; ++i) px[size_t(i)] = (i % 4) < 2 ? 0xffff0000u : 0xff0000ffu;
    auto tex = Texture::fromPixels(4, 2, px, 0.5f);
    auto img = std::make_shared<Image>(tex);
    img->setX(10), img->setY(20);
    engine.stage().addChild(img);
    engine.draw(*renderer);
    auto gpu = tex->gpuTexture(*renderer, 1.f, 1.f);
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(gpu->width(), 8);
    EXPECT_EQ(gpu->height(), 4);
    // Compares addresses rather than values, because equal contents in a second copy would not be
    // sharing.
    EXPECT_EQ(gpu->pixels().data(), tex->pixels().data()) << "the device texture shares the picture's pixels";
    SDL_Rect area{10, 20, 8, 4};
    const auto shown = renderer->readPixels(&area);
    // Exact colours right up to the boundary between x 3 and 4: a smoothed enlargement would mix
    // red and blue there.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(shown[size_t(y * 8 + x)] & 0xffffff, x < 4 ? 0xff0000u : 0x0000ffu) << x << "," << y;
    engine.draw(*renderer);
    EXPECT_EQ(tex->gpuTexture(*renderer, 1.f, 1.f), gpu) << "a later frame uploads nothing";

    // Rebuilt at the same resolution after the device is lost.
    renderer->simulateContextLoss();
    renderer->restoreContext();
    engine.draw(*renderer);
    const auto again = renderer->readPixels(&area);
    EXPECT_EQ(again, shown);
}

TEST(TexturesAtTheWindowResolution, AtlasFramesKeepToTheirOwnPixels) {
    auto renderer = Renderer::createHeadless(100, 100);
    Engine engine(nullptr, nullptr, {0, 0, 100, 100}, renderer.get());
    engine.start();
    // An atlas of two 5 x 5 frames side by side at scale 0.8 (pixels 4 x 4 each).
    std::vector<uint32_t> px(8 * 4);
    // Green touches magenta inside the atlas, so any sampling across the frame's edge would show
    // as a wrong colour in the last column.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) px[size_t(y * 8 + x)] = x < 4 ? 0xff00ff00u : 0xffff00ffu;
    auto atlasTex = Texture::fromPixels(8, 4, px, 0.8f);
    // The region is given in scaled units: 4 pixels at scale 0.8 make 5 units.
    auto left = Texture::fromTexture(atlasTex, {0, 0, 5, 5});
    auto img = std::make_shared<Image>(left);
    img->setX(30), img->setY(30);
    engine.stage().addChild(img);
    engine.draw(*renderer);
    // Reads one pixel more on each side than the image covers (30 to 34), so that spilling
    // outwards is caught as well as bleeding inwards.
    SDL_Rect area{29, 29, 7, 7};
    const auto shown = renderer->readPixels(&area);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool inside = x >= 1 && x < 6 && y >= 1 && y < 6;
            EXPECT_EQ(shown[size_t(y * 7 + x)] & 0xffffff, inside ? 0x00ff00u : 0u) << x << "," << y;
        }
    }
}

}  // namespace
