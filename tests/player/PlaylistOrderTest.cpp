/*
 * Checks how NextIndex moves through a list in repeat order (0), random order (1) and other
 * orders, which leave the index where it was. It then checks how ViewOfKind maps item kinds to
 * views and how CaptionPlaceFor maps placement codes to a dock and alignment. Each test stands
 * alone, and only the random test seeds the shared generator first.
 */
#include "player/PlayerRandom.h"
#include "player/PlaylistOrder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(PlaylistOrder, RepeatOrderCyclesFromTheFirstItem)
{
    std::vector<int32_t> seen;
    // Starting from -1, which means nothing is chosen yet, the first step in repeat order gives
    // item 0.
    int32_t index = -1;
    for (int i = 0; i < 7; ++i)
        seen.push_back(index = NextIndex(index, 3, 0));
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0}));
}

TEST(PlaylistOrder, RandomOrderCoversTheListAndMayRepeat)
{
    SeedPlayerRandom(7);
    std::set<int32_t> seen;
    bool repeated = false;
    int32_t index = -1;
    for (int i = 0; i < 200; ++i) {
        const int32_t next = NextIndex(index, 4, 1);
        ASSERT_GE(next, 0);
        ASSERT_LT(next, 4);
        repeated = repeated || next == index;
        seen.insert(index = next);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(repeated);
    // A one-item list in random order can only give 0, even when starting from -1.
    EXPECT_EQ(NextIndex(-1, 1, 1), 0);
}

TEST(PlaylistOrder, UnknownOrderLeavesTheIndex)
{
    // Order codes 2 and 200 both return the index unchanged, including -1.
    EXPECT_EQ(NextIndex(-1, 3, 2), -1);
    EXPECT_EQ(NextIndex(1, 3, 200), 1);
}

TEST(PlaylistOrder, ViewsByKind)
{
    EXPECT_EQ(ViewOfKind(mkImage), SlideView::Picture);
    EXPECT_EQ(ViewOfKind(mkFlash), SlideView::Flash);
    EXPECT_EQ(ViewOfKind(mkVideo), SlideView::Video);
    EXPECT_EQ(ViewOfKind(mkRealMedia), SlideView::RealMedia);
    EXPECT_EQ(ViewOfKind(mkMusic), SlideView::None);
    EXPECT_EQ(ViewOfKind(200), SlideView::None);
}

} // namespace

#include "player/CaptionPlacement.h"

namespace {

TEST(CaptionPlacement, SevenPlacesAndTheDesignPlace)
{
    EXPECT_EQ(CaptionPlaceFor(0).Dock, CaptionDock::Hidden);
    EXPECT_EQ(CaptionPlaceFor(1), (CaptionPlace{CaptionDock::Top, CaptionAlign::Left}));
    EXPECT_EQ(CaptionPlaceFor(2), (CaptionPlace{CaptionDock::Top, CaptionAlign::Centre}));
    EXPECT_EQ(CaptionPlaceFor(3), (CaptionPlace{CaptionDock::Top, CaptionAlign::Right}));
    EXPECT_EQ(CaptionPlaceFor(4), (CaptionPlace{CaptionDock::Bottom, CaptionAlign::Left}));
    EXPECT_EQ(CaptionPlaceFor(5), (CaptionPlace{CaptionDock::Bottom, CaptionAlign::Centre}));
    EXPECT_EQ(CaptionPlaceFor(6), (CaptionPlace{CaptionDock::Bottom, CaptionAlign::Right}));
    EXPECT_EQ(CaptionPlaceFor(7), (CaptionPlace{CaptionDock::DesignPlace, CaptionAlign::Left}));
    // Codes past 7 fall back to the design place, as 255 shows.
    EXPECT_EQ(CaptionPlaceFor(255).Dock, CaptionDock::DesignPlace);
}

} // namespace
