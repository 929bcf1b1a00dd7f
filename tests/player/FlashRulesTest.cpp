// Where Flash movies and clips go on the screen, and when a polled Flash movie has ended.
#include "player/DisplayRect.h"
#include "player/FlashRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row: the clip size, the display size index, the screen size and the expected rectangle.
struct RectCase {
    const char *name;
    int32_t w, h;
    uint8_t size;
    int32_t screenW, screenH;
    TRect expected;
};

class DisplayRectTable : public ::testing::TestWithParam<RectCase> {};

TEST_P(DisplayRectTable, CentresTheScaledClip)
{
    const RectCase &c = GetParam();
    EXPECT_EQ(DisplayRect(c.w, c.h, c.size, c.screenW, c.screenH), c.expected);
}

// Traces: OriginalKeepsItsSize centres 320 x 240 on 1280 x 1024 at ((1280 - 320) / 2, (1024 - 240)
// / 2) = (480, 392). ThreeQuarterScreenWide fits 800 x 200 into 768 x 576, limited by width,
// giving 768 x 192 at top (768 - 192) / 2 = 288. Any index above 6, such as 7 or 200, behaves as
// 6.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DisplayRectTable,
    ::testing::Values(
        RectCase{"HalfScreen400x300", 400, 300, 4, 1024, 768, {256, 192, 768, 576}},
        RectCase{"OriginalLargerThanScreenIsFitted", 1600, 1200, 0, 1024, 768, {0, 0, 1024, 768}},
        RectCase{"DoubleOriginalBoxReduced", 600, 400, 1, 1024, 768, {0, 42, 1024, 725}},
        RectCase{"FullScreen640x480On1080p", 640, 480, 6, 1920, 1080, {240, 0, 1680, 1080}},
        RectCase{"SevenActsAsFullScreen", 640, 480, 7, 1920, 1080, {240, 0, 1680, 1080}},
        RectCase{"TwoHundredActsAsFullScreen", 640, 480, 200, 1920, 1080, {240, 0, 1680, 1080}},
        RectCase{"OriginalKeepsItsSize", 320, 240, 0, 1280, 1024, {480, 392, 800, 632}},
        RectCase{"HalfOriginal", 320, 240, 2, 1280, 1024, {560, 452, 720, 572}},
        RectCase{"QuarterScreen", 320, 240, 3, 1280, 1024, {480, 392, 800, 632}},
        RectCase{"ThreeQuarterScreenWide", 800, 200, 5, 1024, 768, {128, 288, 896, 480}},
        RectCase{"HalfOriginalOf1x1IsEmptyAtTheCentre", 1, 1, 2, 1024, 768, {512, 384, 512, 384}},
        RectCase{"NoWidthIsOnePixel", 0, 480, 4, 1024, 768, {0, 0, 1, 1}},
        RectCase{"NegativeHeightIsOnePixel", 640, -1, 0, 1024, 768, {0, 0, 1, 1}},
        RectCase{"DoubleOriginalFits", 320, 240, 1, 1024, 768, {192, 144, 832, 624}},
        RectCase{"FullScreenEnlarges", 320, 240, 6, 1024, 768, {0, 0, 1024, 768}},
        RectCase{"OriginalTallerThanScreenKeepsAspect", 500, 1536, 0, 1024, 768, {387, 0, 637, 768}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DisplayRect, SizesTooLargeToDoubleStayOnTheScreen)
{
    // Doubling 2,000,000,000 passes the int32 range, so the checks require the rectangle to stay
    // on the screen and to stay wider than tall, as the 2:1 clip is.
    const TRect r = DisplayRect(2000000000, 1000000000, 1, 1024, 768);
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, 1024);
    EXPECT_LE(r.Bottom, 768);
    EXPECT_GT(r.Width(), r.Height());
}

TEST(DisplayRect, ZeroWidthIsOnePixelForEverySize)
{
    // Indices 0 to 8 cover every named size and two past full screen.
    for (uint8_t s = 0; s <= 8; ++s)
        EXPECT_EQ(DisplayRect(0, 480, s, 1024, 768), (TRect{0, 0, 1, 1})) << s;
}

struct PollCase {
    const char *name;
    std::vector<int32_t> frames; // the frame read at each poll
    int endsAtPoll;              // index of the poll that ends the movie, -1 for none
};

class FlashPolls : public ::testing::TestWithParam<PollCase> {};

TEST_P(FlashPolls, EndWhenTheFrameDoesNotGrow)
{
    // last starts at 0, as it does for the first Flash item of a show.
    int32_t last = 0;
    int ended = -1;
    // The loop stops at the first poll that ends the movie, so later frames in a row are never
    // read.
    for (size_t i = 0; i < GetParam().frames.size() && ended < 0; ++i)
        if (FlashMovieEnded(GetParam().frames[i], last))
            ended = int(i);
    EXPECT_EQ(ended, GetParam().endsAtPoll);
    if (ended >= 0) {
        EXPECT_EQ(last, 0); // the next Flash item starts from 0
    }
}

// Traces: {0, 0} ends at once, because 0 does not grow past the starting 0. In {7, 11, 16, 1, 6}
// the drop from 16 to 1 ends it at poll 3. A repeat, such as 23 after 23 or 9 after 9, ends it
// too. A frame number that keeps rising never does.
INSTANTIATE_TEST_SUITE_P(
    Movies, FlashPolls,
    ::testing::Values(PollCase{"OneFrameEndsAtTheFirstPoll", {0, 0}, 0},
                      PollCase{"LoopingEndsWhenItWraps", {7, 11, 16, 1, 6}, 3},
                      PollCase{"StopStaysOnItsLastFrame", {5, 11, 17, 23, 23}, 4},
                      PollCase{"StillGrowing", {3, 9, 15, 21}, -1},
                      PollCase{"WrapToTheSameFrameEnds", {4, 9, 9}, 2}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
