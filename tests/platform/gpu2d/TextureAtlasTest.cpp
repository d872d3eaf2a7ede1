/*
 * Checks how an atlas cuts named regions out of one picture, and how textures and hit maps answer
 * pixel and alpha queries. The picture's pixels encode their own position, so a value read through
 * a region tells which atlas pixel it came from. The atlas tests feed it a frame list with awkward
 * names, a shifted frame and unsorted entries, or lists that are broken. The last two tests cover
 * coordinates outside the area and what remains after dispose().
 */
#include <gtest/gtest.h>

#include "platform/gpu2d/HitMap.h"
#include "platform/gpu2d/TextureAtlas.h"

using namespace platform::gpu2d;

namespace {

// 40 x 20 atlas picture: pixel value = x + 100 * y, opaque where x < 10.
std::shared_ptr<Texture> atlasPicture(float scale = 1) {
    std::vector<uint32_t> px(40 * 20);
    // The largest value is 39 + 1900 = 1939, which stays clear of the alpha byte.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) px[size_t(y * 40 + x)] = (x < 10 ? 0xff000000u : 0u) | uint32_t(x + 100 * y);
    return Texture::fromPixels(40, 20, px, scale);
}

// The trailing spaces and the double comma are part of the names, and btn_1 stands before btn_0 so
// that sorting can be told from file order. The negative frameX and frameY set the region 2 pixels
// in and 3 down within a 16 x 14 frame.
const char* kFrames = R"(<TextureAtlas imagePath="a.png">
  <SubTexture name="shell,normal " x="0" y="0" width="10" height="10"/>
  <SubTexture name="umbrella,normal  " x="10" y="0" width="10" height="10"/>
  <SubTexture name="pearl.background" x="20" y="0" width="10" height="10" frameX="-2" frameY="-3" frameWidth="16" frameHeight="14"/>
  <SubTexture name="butterfly6,,nm" x="30" y="10" width="10" height="10"/>
  <SubTexture name="btn_1" x="0" y="10" width="5" height="5"/>
  <SubTexture name="btn_0" x="5" y="10" width="5" height="5"/>
</TextureAtlas>)";

TEST(TextureAtlas, NamesAreKeptExactly) {
    TextureAtlas atlas(atlasPicture(), kFrames);
    EXPECT_TRUE(atlas.error().empty());
    EXPECT_NE(atlas.getTexture("shell,normal "), nullptr);
    // One space fewer must miss, which shows that lookups do not trim.
    EXPECT_EQ(atlas.getTexture("shell,normal"), nullptr);
    EXPECT_NE(atlas.getTexture("umbrella,normal  "), nullptr);
    EXPECT_EQ(atlas.getTexture("umbrella,normal "), nullptr);
    EXPECT_NE(atlas.getTexture("butterfly6,,nm"), nullptr);
    EXPECT_NE(atlas.getTexture("pearl.background"), nullptr);
}

TEST(TextureAtlas, PrefixListsInNameOrder) {
    TextureAtlas atlas(atlasPicture(), kFrames);
    auto names = atlas.getNames("btn_");
    EXPECT_EQ(names, (std::vector<std::string>{"btn_0", "btn_1"}));
    auto textures = atlas.getTextures("btn_");
    ASSERT_EQ(textures.size(), 2u);
    // btn_0 starts at (5, 10), value 1005; in file order btn_1 would come first with 1000.
    EXPECT_EQ(textures[0]->pixelAt(0, 0), atlasPicture()->pixelAt(5, 10));
    EXPECT_EQ(atlas.getTextures("zzz").size(), 0u);
}

TEST(TextureAtlas, RegionsAndFramesUseTheTextureScale) {
    TextureAtlas atlas(atlasPicture(2), kFrames);
    auto t = atlas.getTexture("pearl.background");
    ASSERT_NE(t, nullptr);
    // The native size counts the region's own pixels, while width() gives the frame in scaled
    // units.
    EXPECT_EQ(t->nativeWidth(), 10);
    EXPECT_FLOAT_EQ(t->width(), 8);   // the frame: 16 px at scale 2
    EXPECT_FLOAT_EQ(t->height(), 7);
    // pixelAt() counts from the region's corner and ignores the frame offset, so this is atlas
    // pixel (20, 0).
    EXPECT_EQ(t->pixelAt(0, 0) & 0xffffff, 20u);
    // (1, 1.5) in the frame box is the region's first pixel.
    EXPECT_EQ(t->alphaAt(1.f, 1.5f), 0);  // x = 20 is transparent in the picture
    auto plain = atlas.getTexture("shell,normal ");
    // Without a frame the size is the region's own: 10 pixels at scale 2.
    EXPECT_FLOAT_EQ(plain->width(), 5);
    EXPECT_EQ(plain->alphaAt(1, 1), 255);
}

TEST(TextureAtlas, ABadFrameListIsAnErrorNotACrash) {
    TextureAtlas notXml(atlasPicture(), "<TextureAtlas><SubTexture name=");
    EXPECT_NE(notXml.error().find("not valid XML"), std::string::npos);
    EXPECT_EQ(notXml.size(), 0u);
    TextureAtlas wrongRoot(atlasPicture(), "<frames/>");
    EXPECT_FALSE(wrongRoot.error().empty());
    // A region past the picture is cut to it.
    TextureAtlas outside(atlasPicture(), R"(<TextureAtlas><SubTexture name="big" x="30" y="15" width="50" height="50"/></TextureAtlas>)");
    ASSERT_NE(outside.getTexture("big"), nullptr);
    // From x 30 only 10 of the 40 columns are left, and from y 15 only 5 of the 20 rows.
    EXPECT_EQ(outside.getTexture("big")->nativeWidth(), 10);
    EXPECT_EQ(outside.getTexture("big")->nativeHeight(), 5);
}

TEST(HitMap, SamplesTheWholeAtlasAtHalfResolution) {
    auto pic = atlasPicture();
    // Queries stay in the picture's units although the map holds half as many samples each way;
    // points outside the picture count as transparent.
    auto map = HitMap::fromTexture(*pic, 0.5f);
    EXPECT_EQ(map->alphaAt(0, 0), 255);
    EXPECT_EQ(map->alphaAt(9.5f, 19), 255);
    EXPECT_EQ(map->alphaAt(12, 0), 0);
    EXPECT_EQ(map->alphaAt(-1, 0), 0);
    EXPECT_EQ(map->alphaAt(40, 0), 0);
    map->dispose();
    EXPECT_EQ(map->alphaAt(0, 0), 0);
}

TEST(Texture, KeepsItsPixelsAndDisposesThem) {
    auto pic = atlasPicture();
    EXPECT_EQ(pic->pixels().size(), 800u);
    auto sub = Texture::fromTexture(pic, {10, 5, 4, 4});
    // Pixel (1, 1) of the region is atlas pixel (11, 6).
    EXPECT_EQ(sub->pixelAt(1, 1) & 0xffffff, uint32_t(11 + 600));
    EXPECT_EQ(sub->pixelAt(4, 0), 0u);  // outside its region
    // The region draws on its parent's pixels, so disposing the parent disposes it too, and reads
    // then give 0.
    pic->dispose();
    EXPECT_TRUE(sub->disposed());
    EXPECT_EQ(sub->pixelAt(1, 1), 0u);
}

}  // namespace
