/*
 * Exercises the renderer by drawing to a small headless output and reading the pixels back. SetUp
 * gives each fixture test a new 64 x 32 renderer, so nothing drawn in one test reaches the next.
 * The drawing tests clear to a known colour, draw, then take a readPixels snapshot, which at()
 * indexes and near() compares. Other tests lose the context, send a reset event or destroy the
 * renderer while textures and hooks still exist. The parametrised suite needs no renderer: it
 * classifies driver names from their text alone.
 */
#include "platform/render/Renderer.h"

#include <SDL_image.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/CaseName.h"

using platform::render::Blend;
using platform::render::Color;
using platform::render::Renderer;

namespace {

// The snapshot is row by row without padding, so (5, 5) at width 64 is index 325. There is no
// bounds check: tests that could get a short buffer assert its size first.
uint32_t at(const std::vector<uint32_t>& px, int w, int x, int y) { return px[size_t(y) * w + x]; }

int channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xff); }

::testing::AssertionResult near(uint32_t got, uint32_t want, int tol = 2) {
    // Alpha at shift 24 is left out, which lets callers write the wanted colour as plain 0xRRGGBB.
    // Channels are compared one at a time because a difference of the whole words would let a
    // small error in red outweigh the others.
    for (int s : {0, 8, 16}) {
        if (std::abs(channel(got, s) - channel(want, s)) > tol) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "got %08x want %08x", got, want);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so the tests use r without checking
        // it.
        r = Renderer::createHeadless(64, 32);
        ASSERT_NE(r, nullptr);
    }
    std::unique_ptr<Renderer> r;
};

struct GlRendererCase {
    const char* text;
    bool onTheProcessor;
};

class GlRendererKind : public ::testing::TestWithParam<GlRendererCase> {};

// A window whose OpenGL runs on the processor gets SDL's software renderer.
TEST_P(GlRendererKind, OnlyRasterisersThatRunOnTheProcessorCount) {
    EXPECT_EQ(Renderer::isSoftwareRasteriser(GetParam().text), GetParam().onTheProcessor) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Mesa, GlRendererKind,
                         ::testing::Values(GlRendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                                           GlRendererCase{"softpipe", true}, GlRendererCase{"Software Rasterizer", true},
                                           GlRendererCase{"Mesa swrast", true},
                                           // radeonsi names LLVM too: it is a GPU all the same
                                           GlRendererCase{"AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49)", false},
                                           GlRendererCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                                           GlRendererCase{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
                                           GlRendererCase{"", false}),
                         [](const ::testing::TestParamInfo<GlRendererCase>& info) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and needs them to be unique, so the raw driver text with its spaces
                             // and brackets cannot be used directly.
                             return caseName(std::string(info.param.text));
                         });

TEST_F(RendererTest, HeadlessHasTheAskedSizeAndIsSoftware) {
    EXPECT_EQ(r->width(), 64);
    EXPECT_EQ(r->height(), 32);
    EXPECT_TRUE(r->isHeadless());
    EXPECT_TRUE(r->isSoftware());
    EXPECT_NE(r->driverInfo(), "Disposed");
}

TEST_F(RendererTest, ClearFillAndClip) {
    r->clear(Color::fromRgb(0x102030));
    SDL_Rect clip{0, 0, 10, 10};
    r->setClip(&clip);
    r->fillRect({0, 0, 64, 32}, Color::fromRgb(0xff0000));
    // Passing null lifts the clip again, so the snapshot is taken with no clip set.
    r->setClip(nullptr);
    auto px = r->readPixels();
    ASSERT_EQ(px.size(), 64u * 32u);
    EXPECT_TRUE(near(at(px, 64, 5, 5), 0xff0000));
    EXPECT_TRUE(near(at(px, 64, 20, 5), 0x102030));  // outside the clip
}

// The software renderer would draw an empty rectangle as a line a pixel
// wide (a progress bar at 0 showed a sliver); a window's renderer draws nothing.
TEST_F(RendererTest, AnEmptyRectangleFillsNothing) {
    r->clear(Color::fromRgb(0x000000));
    // One rectangle has zero width, one zero height and one a negative width, so each way of being
    // empty is tried.
    for (const SDL_FRect& rect : {SDL_FRect{10, 4, 0, 20}, SDL_FRect{20, 10, 30, 0}, SDL_FRect{40, 4, -5, 20}})
        r->fillRect(rect, Color::fromRgb(0xffffff));
    // This fill shows that drawing works at all; without it a renderer that drew nothing would
    // pass too.
    r->fillRect({2, 2, 3, 3}, Color::fromRgb(0xffffff));
    const auto px = r->readPixels();
    int lit = 0;
    // Masking off alpha keeps an opaque black background pixel from counting as lit.
    for (uint32_t p : px) lit += (p & 0xffffff) != 0;
    EXPECT_EQ(lit, 9) << "only the 3 x 3 fill";
}

TEST_F(RendererTest, CopyBlendsStraightAlphaAndAppliesAlphaAndTint) {
    // Half-transparent white, not premultiplied.
    std::vector<uint32_t> tex(4 * 4, 0x80ffffffu);
    auto t = r->createTexture(4, 4, tex.data());
    ASSERT_NE(t, nullptr);
    r->clear(Color::fromRgb(0x000000));
    // Alpha 0x80 is 128 of 255, so white over black gives 255 * 128 / 255 = 128, or 0x80 per
    // channel. Were the texture taken as premultiplied, the colour would be added at full strength
    // and come out white.
    r->copy(*t, {0, 0, 4, 4}, {0, 0, 8, 8});                                 // 50 % white on black
    // Without blending the texture's alpha does not dim the colour, so x = 14, inside this copy's
    // 10 to 18, reads full white.
    r->copy(*t, {0, 0, 4, 4}, {10, 0, 8, 8}, 1.f, Blend::None);             // replaces the pixels
    std::vector<uint32_t> opaque(4 * 4, 0xffffffffu);
    auto o = r->createTexture(4, 4, opaque.data());
    r->copy(*o, {0, 0, 4, 4}, {20, 0, 8, 8}, 1.f, Blend::Normal, Color::fromRgb(0x00ff00));  // tint
    // An opaque texture at alpha 0.25 gives 255 * 0.25 = 63.75 over black, which is 0x40 within
    // the tolerance.
    r->copy(*o, {0, 0, 4, 4}, {30, 0, 8, 8}, 0.25f);
    auto px = r->readPixels();
    EXPECT_TRUE(near(at(px, 64, 4, 4), 0x808080));
    EXPECT_TRUE(near(at(px, 64, 14, 4), 0xffffff));
    EXPECT_TRUE(near(at(px, 64, 24, 4), 0x00ff00));
    EXPECT_TRUE(near(at(px, 64, 34, 4), 0x404040));
}

TEST_F(RendererTest, GeometryFillsTrianglesWithVertexColour) {
    r->clear(Color::fromRgb(0));
    SDL_Vertex v[4] = {{{0, 0}, {0, 0, 255, 255}, {0, 0}},
                       {{32, 0}, {0, 0, 255, 255}, {1, 0}},
                       {{32, 32}, {0, 0, 255, 255}, {1, 1}},
                       {{0, 32}, {0, 0, 255, 255}, {0, 1}}};
    // Two triangles share the diagonal from corner 0 to corner 2 and together fill the left 32 x
    // 32 square. The sample at (16, 16) lies on that diagonal, so a gap between the two would
    // show.
    int idx[6] = {0, 1, 2, 0, 2, 3};
    r->geometry(nullptr, v, 4, idx, 6);
    auto px = r->readPixels();
    EXPECT_TRUE(near(at(px, 64, 16, 16), 0x0000ff));
    EXPECT_TRUE(near(at(px, 64, 48, 16), 0x000000));
}

TEST_F(RendererTest, ReadPixelsOfAnAreaPartlyOutsideIsPaddedWithZero) {
    r->clear(Color::fromRgb(0xffffff));
    // Of these 8 x 4 pixels only columns 60 to 63 and rows 30 to 31 lie on the output. The result
    // keeps the full 32 entries: px[0] is the pixel at (60, 30), while px[7] would be x = 67 and
    // is zero, alpha included.
    SDL_Rect area{60, 30, 8, 4};
    auto px = r->readPixels(&area);
    ASSERT_EQ(px.size(), 32u);
    EXPECT_TRUE(near(px[0], 0xffffff));
    EXPECT_EQ(px[7], 0u);
}

TEST_F(RendererTest, TargetsDrawOffscreen) {
    auto target = r->createTarget(8, 8);
    ASSERT_NE(target, nullptr);
    r->setTarget(target.get());
    r->clear(Color::fromRgb(0x00ff00));
    // Reading follows the current target, so this gives 8 * 8 = 64 pixels and not the whole
    // output.
    auto inTarget = r->readPixels();
    r->setTarget(nullptr);
    // The output is cleared to black after leaving the target, so green at (4, 4) can only have
    // come from the copy.
    r->clear(Color::fromRgb(0));
    r->copy(*target, {0, 0, 8, 8}, {0, 0, 8, 8});
    auto px = r->readPixels();
    ASSERT_EQ(inTarget.size(), 64u);
    EXPECT_TRUE(near(inTarget[10], 0x00ff00));
    EXPECT_TRUE(near(at(px, 64, 4, 4), 0x00ff00));
    EXPECT_TRUE(near(at(px, 64, 12, 4), 0x000000));
}

TEST_F(RendererTest, LostContextDrawsNothingAndRestoresEveryTexture) {
    std::vector<uint32_t> red(2 * 2, 0xffff0000u);
    auto t = r->createTexture(2, 2, red.data());
    int restored = 0;
    // The returned handle keeps the hook registered, so it must be held until the restore;
    // dropping it would unregister the callback.
    auto hook = r->onContextRestored([&] { ++restored; });
    r->simulateContextLoss();
    EXPECT_TRUE(r->contextLost());
    EXPECT_EQ(r->driverInfo(), "Disposed");
    EXPECT_EQ(t->sdl(), nullptr);
    r->copy(*t, {0, 0, 2, 2}, {0, 0, 4, 4});  // must not crash while lost
    r->restoreContext();
    EXPECT_FALSE(r->contextLost());
    EXPECT_EQ(restored, 1);
    ASSERT_NE(t->sdl(), nullptr);
    r->clear(Color::fromRgb(0));
    r->copy(*t, {0, 0, 2, 2}, {0, 0, 4, 4});
    // No second createTexture was made, so the red shows that the texture was filled again from
    // the pixels it was created with.
    EXPECT_TRUE(near(at(r->readPixels(), 64, 1, 1), 0xff0000));
}

TEST_F(RendererTest, ADroppedHookIsNotCalledAndItsCallbackIsLetGo) {
    int restored = 0;
    auto kept = r->onContextRestored([&] { ++restored; });
    auto held = std::make_shared<int>(0);
    // The callback captures its own share of held, which makes the use count 2 until the callback
    // is destroyed. Adding 100 rather than 1 makes a wrong call stand out: restored would end at
    // 101.
    auto dropped = r->onContextRestored([&restored, held] { restored += 100; });
    EXPECT_EQ(r->contextRestoredHooks(), 2u);
    dropped.reset();
    EXPECT_EQ(held.use_count(), 1) << "the renderer holds nothing of the dropped callback";
    r->simulateContextLoss();
    r->restoreContext();
    EXPECT_EQ(restored, 1);
    // A hook may outlive its renderer.
    r.reset();
    kept.reset();
}

TEST_F(RendererTest, DeviceResetEventRebuildsTextures) {
    std::vector<uint32_t> blue(1, 0xff0000ffu);
    auto t = r->createTexture(1, 1, blue.data());
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    r->handleSdlEvent(e);
    // The single event both drops and rebuilds the textures; no restoreContext call is needed,
    // unlike after a simulated loss.
    EXPECT_FALSE(r->contextLost());
    r->clear(Color::fromRgb(0));
    r->copy(*t, {0, 0, 1, 1}, {0, 0, 2, 2});
    EXPECT_TRUE(near(at(r->readPixels(), 64, 0, 0), 0x0000ff));
}

TEST_F(RendererTest, TexturesOutlivingTheRendererAreSafe) {
    std::vector<uint32_t> px(1, 0xffffffffu);
    auto t = r->createTexture(1, 1, px.data());
    // The renderer goes first on purpose. The texture then has no SDL handle left but still owns
    // its one pixel of source data.
    r.reset();
    EXPECT_EQ(t->sdl(), nullptr);
    EXPECT_EQ(t->pixels().size(), 1u);
    t.reset();  // must not touch the destroyed renderer
}

TEST_F(RendererTest, SavePngWritesAReadablePicture) {
    r->clear(Color::fromRgb(0x336699));
    // The process id keeps test processes running at the same time from writing the same file.
    auto path = std::filesystem::temp_directory_path() / ("qx_renderer_test_" + std::to_string(::getpid()) + ".png");
    std::string err;
    ASSERT_TRUE(r->savePng(path.string(), &err)) << err;
    SDL_Surface* s = IMG_Load(path.string().c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 64);
    EXPECT_EQ(s->h, 32);
    SDL_FreeSurface(s);
    std::filesystem::remove(path);
}

TEST_F(RendererTest, SavePngToAMissingFolderFailsNamingTheFile) {
    std::string err;
    EXPECT_FALSE(r->savePng("/nonexistent-dir/x.png", &err));
    EXPECT_NE(err.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
