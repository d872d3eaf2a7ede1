#include <gtest/gtest.h>

#include <vector>

#include "platform/render/PixelScaler.h"

using platform::render::PixelScaler;

namespace {

TEST(PixelScaler, HalvingAveragesEachBlockWeightedByAlpha) {
    // Left block: opaque red and blue side by side, two of each. Right
    // block: one opaque red pixel among transparent green ones, whose colour
    // must not reach the result.
    const std::vector<uint32_t> src = {
        0xffff0000, 0xff0000ff, 0xffff0000, 0x0000ff00,  //
        0xffff0000, 0xff0000ff, 0x0000ff00, 0x0000ff00,
    };
    const auto out = PixelScaler::scale(src.data(), 4, 2, 2, 1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], 0xff800080u);
    EXPECT_EQ(out[1], 0x40ff0000u);
}

TEST(PixelScaler, GrowingKeepsFlatAreasAndBlendsOnlyAtTheirBorder) {
    // Two pixels, white then black, grown to five: the outer pixels stay
    // pure, the middle one is covered half by each.
    const std::vector<uint32_t> src = {0xffffffff, 0xff000000};
    const auto out = PixelScaler::scale(src.data(), 2, 1, 5, 1);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], 0xffffffffu);
    EXPECT_EQ(out[1], 0xffffffffu);
    EXPECT_EQ(out[2] >> 24, 0xffu);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(int((out[2] >> shift) & 0xff), 0x80, 1);
    EXPECT_EQ(out[3], 0xff000000u);
    EXPECT_EQ(out[4], 0xff000000u);
}

TEST(PixelScaler, SameSizeIsACopyAndEmptyInputGivesNothing) {
    const std::vector<uint32_t> src = {0x12345678, 0x9abcdef0};
    EXPECT_EQ(PixelScaler::scale(src.data(), 2, 1, 2, 1), src);
    EXPECT_TRUE(PixelScaler::scale(nullptr, 2, 1, 4, 2).empty());
    EXPECT_TRUE(PixelScaler::scale(src.data(), 2, 1, 0, 3).empty());
}

}  // namespace
