/*
 * Checks how GradientPasses splits an extent into colour bands between two colours given as
 * 0x00BBGGRR. The result is a leading empty pass in the start colour, then bands that tile the
 * extent in order and end on the end colour. There are at most 255 such bands, and there is
 * nothing at all for an extent of zero or less.
 */
#include "player/GradientBands.h"

#include <gtest/gtest.h>

namespace {

TEST(GradientBands, WhiteToBlackOverFourLines)
{
    const auto passes = GradientPasses(0xFFFFFF, 0x000000, 4);
    ASSERT_EQ(passes.size(), 5u);
    // Pass 0 is the band just outside the starting edge.
    EXPECT_EQ(passes[0].From, 0);
    EXPECT_EQ(passes[0].To, 0);
    EXPECT_EQ(passes[0].R, 255);
    // Over four lines, the level falls from 255 by 64 per band, and the last band is the end
    // colour.
    const uint8_t levels[] = {192, 128, 64, 0};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(passes[size_t(i)].From, i - 1);
        EXPECT_EQ(passes[size_t(i)].To, i);
        EXPECT_EQ(passes[size_t(i)].R, levels[i - 1]);
        EXPECT_EQ(passes[size_t(i)].G, levels[i - 1]);
        EXPECT_EQ(passes[size_t(i)].B, levels[i - 1]);
    }
}

TEST(GradientBands, ExtentOfOneIsTheEndColour)
{
    const auto passes = GradientPasses(0x0000FF, 0xFF0000, 1);
    ASSERT_EQ(passes.size(), 2u);
    // From red (0x0000FF) to blue (0xFF0000): the single band is pure blue.
    EXPECT_EQ(passes[1], (GradientBand{0, 1, 0, 0, 255}));
}

TEST(GradientBands, WideExtentUses255BandsCoveringEveryColumn)
{
    const auto passes = GradientPasses(0xFFFFFF, 0x000000, 1024);
    // One leading pass plus 255 bands.
    ASSERT_EQ(passes.size(), 256u);
    EXPECT_EQ(passes[1].From, 0);
    EXPECT_EQ(passes.back().To, 1024);
    for (size_t i = 1; i < passes.size(); ++i) {
        const int width = passes[i].To - passes[i].From;
        // 1024 / 255 is about 4.02, so each band is 4 or 5 columns wide.
        EXPECT_TRUE(width == 4 || width == 5) << i;
        if (i > 1) {
            EXPECT_EQ(passes[i].From, passes[i - 1].To);
        }
    }
}

TEST(GradientBands, EqualColoursAreUniformAndEmptyExtentsPaintNothing)
{
    // 0x336699 reads as red 0x99, green 0x66 and blue 0x33.
    for (const auto &band : GradientPasses(0x336699, 0x336699, 300))
        EXPECT_TRUE(band.R == 0x99 && band.G == 0x66 && band.B == 0x33);
    EXPECT_TRUE(GradientPasses(0xFFFFFF, 0, 0).empty());
    EXPECT_TRUE(GradientPasses(0xFFFFFF, 0, -5).empty());
}

} // namespace
