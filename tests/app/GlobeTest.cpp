/*
 * Checks the helpers in Globe.h through tables and direct calls: FitRect scales a source size to
 * fit an area and centres it, MulDiv does rounded scaled integer arithmetic, MediaKindOf
 * classifies a file name by its extension, and FindSkin looks a skin name up in a table. Each
 * parameter row goes through one call and is compared with its expected value.
 */
#include "app/Globe.h"

#include <gtest/gtest.h>

namespace {

// sw and sh are the source width and height, and aw and ah are the area's. expected is the
// rectangle as left, top, right, bottom, or an empty TRect when there is nothing to fit.
struct FitCase {
    const char *name;
    int32_t sw, sh, aw, ah;
    TRect expected;
};

class FitRectTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRectTable, ScalesAndCentres)
{
    const auto &c = GetParam();
    EXPECT_EQ(FitRect(c.sw, c.sh, c.aw, c.ah), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FitRectTable,
    ::testing::Values(FitCase{"landscape800x600", 800, 600, 1024, 768, {0, 0, 1024, 768}},
                      FitCase{"portrait600x800", 600, 800, 1024, 768, {224, 0, 800, 768}},
                      FitCase{"small320x240", 320, 240, 1024, 768, {0, 0, 1024, 768}},
                      FitCase{"wide2000x1000", 2000, 1000, 1024, 768, {0, 128, 1024, 640}},
                      FitCase{"square100", 100, 100, 1024, 768, {128, 0, 896, 768}},
                      FitCase{"sameWidth1024x100", 1024, 100, 1024, 768, {0, 334, 1024, 434}},
                      FitCase{"sameWidthTooTall", 1024, 1536, 1024, 768, {256, 0, 768, 768}},
                      // 333 * 1024 / 1000 = 340.992 rounds to 341, not down to 340.
                      FitCase{"roundsToNearest", 1000, 333, 1024, 768, {0, 213, 1024, 554}},
                      FitCase{"zeroWidth", 0, 100, 1024, 768, {}},
                      FitCase{"negativeHeight", 100, -1, 1024, 768, {}},
                      FitCase{"emptyArea", 100, 100, 0, 768, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// MulDiv(a, b, c) gives a * b / c rounded to the nearest integer, with halves going away from
// zero: 1.5 gives 2, -1.5 gives -2, and 1/3 gives 0. A result beyond int32 and a zero divisor both
// return -1. The last row only works because the product is formed in 64 bits before the division.
TEST(MulDiv, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(5, 1, -2), -3);
    EXPECT_EQ(MulDiv(1, 1, 3), 0);
    EXPECT_EQ(MulDiv(100000, 100000, 1), -1); // beyond int32
    EXPECT_EQ(MulDiv(7, 3, 0), -1);
    EXPECT_EQ(MulDiv(2000000000, 2, 4), 1000000000); // 64-bit intermediate
}

// file is the path passed in, and kind is the MediaKind that MediaKindOf must report for it.
struct KindCase {
    const char *name;
    const char *file;
    MediaKind kind;
};

class MediaKindTable : public ::testing::TestWithParam<KindCase> {};

TEST_P(MediaKindTable, ByExtensionSubstring)
{
    EXPECT_EQ(MediaKindOf(GetParam().file), GetParam().kind);
}

// Extensions match whatever their case, as .WMV and .PSD show. .mp, .ra and .ram are recognised,
// while .midi and .rmvb give mkNone. A dot only in a folder name, with either separator, also
// gives mkNone, as does a name with no dot.
INSTANTIATE_TEST_SUITE_P(
    Names, MediaKindTable,
    ::testing::Values(KindCase{"upperWmv", "C:\\Media\\Clip.WMV", mkVideo},
                      KindCase{"jpg", "a.jpg", mkImage}, KindCase{"tif", "a.tif", mkImage},
                      KindCase{"jpe", "a.jpe", mkImage}, KindCase{"psd", "x.PSD", mkImage},
                      KindCase{"swf", "movie.swf", mkFlash}, KindCase{"mp", "a.mp", mkVideo},
                      KindCase{"ra", "a.ra", mkRealMedia}, KindCase{"ram", "a.ram", mkRealMedia},
                      KindCase{"midi", "a.midi", mkNone}, KindCase{"rmvb", "a.rmvb", mkNone},
                      KindCase{"mp3", "song.mp3", mkMusic}, KindCase{"wma", "s.wma", mkMusic},
                      KindCase{"noDot", "README", mkNone},
                      KindCase{"dotInFolder", "C:\\my.pics\\sun", mkNone},
                      KindCase{"dotInLinuxFolder", "/home/my.pics/sun", mkNone}),
    [](const auto &info) { return std::string(info.param.name); });

// FindSkin returns the skin's index only for an exact, case-sensitive match of the whole name, so
// "luna" and the empty name find nothing. PageNames is an indexable array of page titles.
TEST(FindSkin, ExactCaseSensitiveNames)
{
    EXPECT_EQ(FindSkin("Luna"), 3);
    EXPECT_EQ(FindSkin("luna"), std::nullopt);
    EXPECT_EQ(FindSkin(""), std::nullopt);
    EXPECT_EQ(FindSkin("No Theme"), 9);
    EXPECT_EQ(FindSkin("Cool Flat"), 6);
    EXPECT_STREQ(PageNames[4], "Music");
}

} // namespace
