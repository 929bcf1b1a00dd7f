// The display rectangle of Flash, video and RealMedia clips: every display size, the examples
// and the edge cases.
#include "player/DisplayRect.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the clip's width and height, the display size index, the screen size and
// the expected rectangle as Left, Top, Right, Bottom.
struct DisplayCase {
    const char *name;
    int32_t w, h;
    uint8_t size;
    int32_t screenW, screenH;
    TRect expected;
};

class DisplayRects : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayRects, Match)
{
    const DisplayCase &c = GetParam();
    const TRect r = DisplayRect(c.w, c.h, c.size, c.screenW, c.screenH);
    // On a mismatch the four edges are printed, so a failing row shows the rectangle it got.
    EXPECT_EQ(r, c.expected) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
}

// Traces: HalfScreenExample gives 512 x 384, half of 1024 x 768 on each side, centred at (1024 -
// 512) / 2 = 256. DoubleOriginalExample doubles 600 x 400 to 1200 x 800, fits that to 1024 wide
// and 683 high, and centres it at top (768 - 683) / 2 = 42. A zero or negative side gives the
// one-pixel rectangle at the origin. The 0x7FFFFFFF clip must still fit as 768 x 768 although
// doubling it passes the int32 range.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayRects,
    ::testing::Values(
        DisplayCase{"HalfScreenExample", 400, 300, 4, 1024, 768, {256, 192, 768, 576}},
        DisplayCase{"OriginalLargerThanScreenExample", 1600, 1200, 0, 1024, 768, {0, 0, 1024, 768}},
        DisplayCase{"DoubleOriginalExample", 600, 400, 1, 1024, 768, {0, 42, 1024, 725}},
        DisplayCase{"FullScreen640On1080p", 640, 480, 6, 1920, 1080, {240, 0, 1680, 1080}},
        DisplayCase{"OriginalFits", 320, 240, 0, 1024, 768, {352, 264, 672, 504}},
        DisplayCase{"DoubleFits", 320, 240, 1, 1024, 768, {192, 144, 832, 624}},
        DisplayCase{"HalfOriginal", 320, 240, 2, 1024, 768, {432, 324, 592, 444}},
        DisplayCase{"HalfOriginalOfOnePixelIsEmptyAtTheCentre", 1, 1, 2, 1024, 768,
                    {512, 384, 512, 384}},
        DisplayCase{"QuarterScreen", 320, 240, 3, 1024, 768, {384, 288, 640, 480}},
        DisplayCase{"QuarterScreenWideClip", 320, 120, 3, 1024, 768, {384, 336, 640, 432}},
        DisplayCase{"ThreeQuarterScreen", 320, 240, 5, 1024, 768, {128, 96, 896, 672}},
        DisplayCase{"FullScreenEnlarges", 320, 240, 6, 1024, 768, {0, 0, 1024, 768}},
        DisplayCase{"SevenActsAsFullScreen", 640, 480, 7, 1920, 1080, {240, 0, 1680, 1080}},
        DisplayCase{"MaxIndexActsAsFullScreen", 640, 480, 255, 1920, 1080, {240, 0, 1680, 1080}},
        DisplayCase{"OriginalTallerThanScreenKeepsAspect", 500, 1536, 0, 1024, 768,
                    {387, 0, 637, 768}},
        DisplayCase{"ZeroWidth", 0, 480, 0, 1024, 768, {0, 0, 1, 1}},
        DisplayCase{"ZeroWidthFullScreen", 0, 480, 6, 1024, 768, {0, 0, 1, 1}},
        DisplayCase{"ZeroWidthDouble", 0, 480, 1, 1024, 768, {0, 0, 1, 1}},
        DisplayCase{"NegativeHeight", 640, -1, 4, 1024, 768, {0, 0, 1, 1}},
        DisplayCase{"HugeClipDoubledDoesNotOverflow", 0x7FFFFFFF, 0x7FFFFFFF, 1, 1024, 768,
                    {128, 0, 896, 768}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DisplayRectZero, IsOnePixelForEverySize)
{
    // The counter is an int so it can reach 256 and stop; a uint8_t counter would wrap after 255
    // and loop for ever.
    for (int s = 0; s < 256; ++s)
        EXPECT_EQ(DisplayRect(0, 480, uint8_t(s), 1920, 1080), (TRect{0, 0, 1, 1})) << s;
}

} // namespace
