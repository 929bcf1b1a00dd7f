/*
 * Covers the slide layout helpers. ChooseTransitionStyle picks a style from a list in list order
 * (0) or at random (1), and list order carries on through a cursor that the caller owns.
 * TargetSize and CentredPlacement size a picture and centre it on a screen, and RandomPlacement
 * keeps a picture within the screen. RemainingInterval takes the time spent composing off a
 * slide's interval.
 */
#include "player/PlayerRandom.h"
#include "player/SlideLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(ChooseTransition, ListOrderCyclesAndKeepsItsCursor)
{
    const int32_t list[] = {5, 9, 12};
    int32_t cursor = 0;
    std::vector<int> styles;
    for (int i = 0; i < 5; ++i)
        styles.push_back(ChooseTransitionStyle(list, 3, 0, cursor));
    EXPECT_EQ(styles, (std::vector<int>{5, 9, 12, 5, 9}));
    // After the picks 5, 9, 12, 5, 9 the cursor points at the next style to hand out, 12 at index
    // 2, so list order resumes there on the next call.
    EXPECT_EQ(cursor, 2);
}

TEST(ChooseTransition, EmptyListsAndUnknownOrdersGiveStyleZero)
{
    const int32_t list[] = {5};
    int32_t cursor = 0;
    EXPECT_EQ(ChooseTransitionStyle(list, 0, 0, cursor), 0);
    EXPECT_EQ(ChooseTransitionStyle(list, -3, 1, cursor), 0);
    EXPECT_EQ(ChooseTransitionStyle(list, 1, 2, cursor), 0);
}

TEST(ChooseTransition, KeepsTheLowEightBits)
{
    const int32_t list[] = {0x1FF, 0x105};
    int32_t cursor = 0;
    // 0x1FF keeps only its low byte and gives 0xFF, and 0x105 gives 5; random order is masked the
    // same way.
    EXPECT_EQ(ChooseTransitionStyle(list, 2, 0, cursor), 0xFF);
    EXPECT_EQ(ChooseTransitionStyle(list, 2, 0, cursor), 5);
    SeedPlayerRandom(1);
    const int s = ChooseTransitionStyle(list, 2, 1, cursor);
    EXPECT_TRUE(s == 0xFF || s == 5);
}

struct PlacementCase {
    const char *name;
    int32_t w, h;
    bool fit;
    SlideSize size;
    SlidePoint at;
};

class SlidePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(SlidePlacement, OnA1024x768Screen)
{
    const auto &c = GetParam();
    // Traced for fit1000x500: the width ratio 1024/1000 = 1.024 is smaller than 768/500, which
    // gives 1024x512, centred at (0, (768-512)/2 = 128). Without fitting, a 2000x1000 picture
    // keeps its size and lands at ((1024-2000)/2, (768-1000)/2) = (-488, -116).
    const SlideSize size = TargetSize(c.w, c.h, 1024, 768, c.fit);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(CentredPlacement(size.Width, size.Height, 1024, 768), c.at);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SlidePlacement,
    ::testing::Values(PlacementCase{"fit800x600", 800, 600, true, {1024, 768}, {0, 0}},
                      PlacementCase{"fit1000x500", 1000, 500, true, {1024, 512}, {0, 128}},
                      PlacementCase{"fit1600x1200", 1600, 1200, true, {1024, 768}, {0, 0}},
                      PlacementCase{"plain640x480", 640, 480, false, {640, 480}, {192, 144}},
                      PlacementCase{"plain2000x1000", 2000, 1000, false, {2000, 1000}, {-488, -116}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RandomPlacement, StaysOnTheScreen)
{
    SeedPlayerRandom(3);
    int32_t maxX = 0, maxY = 0;
    for (int i = 0; i < 5000; ++i) {
        const SlidePoint p = RandomPlacement(640, 480, 1024, 768);
        ASSERT_GE(p.X, 0);
        // A 640-wide picture on a 1024-wide screen leaves 384 positions, so X runs from 0 to 383.
        // Likewise 480 on 768 gives Y from 0 to 287.
        ASSERT_LE(p.X, 383);
        ASSERT_GE(p.Y, 0);
        ASSERT_LE(p.Y, 287);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    }
    EXPECT_GT(maxX, 350);
    EXPECT_GT(maxY, 250);
    // A picture as wide as the screen, or one larger than the screen both ways, can only be placed
    // at 0.
    EXPECT_EQ(RandomPlacement(1024, 100, 1024, 768).X, 0);
    EXPECT_EQ(RandomPlacement(2000, 2000, 1024, 768), (SlidePoint{0, 0}));
}

TEST(RemainingInterval, SubtractsTheComposeTime)
{
    // 15 s is 15000 ms, and less 300 ms composing gives 14700. A positive remainder is kept even
    // if tiny (1000 - 999 = 1). A remainder of zero or less, a wrapped tick difference, or an
    // interval of zero or below gives 100 ms.
    EXPECT_EQ(RemainingInterval(15, 300), 14700);
    EXPECT_EQ(RemainingInterval(1, 999), 1);
    EXPECT_EQ(RemainingInterval(1, 1000), 100);
    EXPECT_EQ(RemainingInterval(1, 4000000000u), 100); // a wrapped tick difference
    EXPECT_EQ(RemainingInterval(0, 0), 100);
    EXPECT_EQ(RemainingInterval(-5, 0), 100);
}

} // namespace
