/*
 * Checks when a key, a button or a pointer move ends the show. A parameterised table crosses the
 * input kinds with the three exit settings, using a pointer reference that is already recorded far
 * away. The remaining tests trace how the first pointer move records a reference. Later moves are
 * measured against that reference, and a move of more than five pixels on either axis ends the
 * show.
 */
#include "player/ExitRules.h"

#include <gtest/gtest.h>

namespace {

// One row: the input kind, whether the key is Escape, the settings in force and whether the show
// should end.
struct ExitCase {
    const char *name;
    InputKind kind;
    bool escape;
    ExitSettings settings;
    bool ends;
};

class ExitRuleTable : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitRuleTable, DecidesByInputAndSettings)
{
    const auto &c = GetParam();
    // A reference already recorded far away, so any pointer move that counts ends the show.
    TMouseReference reference{100, 100};
    // The pointer at (500, 500) is 400 pixels from the reference on both axes, well past the
    // threshold.
    EXPECT_EQ(InputEndsShow(c.kind, c.escape, c.settings, reference, 500, 500), c.ends);
}

// Going by the table, the first setting ignores moves and buttons, the second ignores key presses
// other than Escape, and the third ignores moves and buttons as in the Flash case. None of them
// holds back Escape.
constexpr ExitSettings kFree{false, false, false};
constexpr ExitSettings kNoKeys{false, true, false};
constexpr ExitSettings kNoMouse{true, false, false};
constexpr ExitSettings kFlashMouse{false, false, true};

INSTANTIATE_TEST_SUITE_P(
    Inputs, ExitRuleTable,
    ::testing::Values(
        ExitCase{"keyEnds", InputKind::KeyDown, false, kFree, true},
        ExitCase{"keyIgnoredWhenDisabled", InputKind::KeyDown, false, kNoKeys, false},
        ExitCase{"escapeAlwaysEnds", InputKind::KeyDown, true, kNoKeys, true},
        ExitCase{"keyEndsWithMouseDisabled", InputKind::KeyDown, false, kNoMouse, true},
        ExitCase{"keyEndsOverFlash", InputKind::KeyDown, false, kFlashMouse, true},
        ExitCase{"systemKeyNever", InputKind::SystemKeyDown, false, kFree, false},
        ExitCase{"keyUpNever", InputKind::KeyUp, false, kFree, false},
        ExitCase{"otherNever", InputKind::Other, false, kFree, false},
        ExitCase{"moveEnds", InputKind::PointerMove, false, kFree, true},
        ExitCase{"moveIgnoredWhenMouseDisabled", InputKind::PointerMove, false, kNoMouse, false},
        ExitCase{"moveIgnoredOverFlash", InputKind::PointerMove, false, kFlashMouse, false},
        ExitCase{"buttonEnds", InputKind::ButtonDown, false, kFree, true},
        ExitCase{"buttonIgnoredWhenMouseDisabled", InputKind::ButtonDown, false, kNoMouse, false},
        ExitCase{"buttonIgnoredOverFlash", InputKind::ButtonDown, false, kFlashMouse, false},
        ExitCase{"buttonEndsWithKeysDisabled", InputKind::ButtonDown, false, kNoKeys, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ExitRules, FirstMoveRecordsTheReferenceThenMoreThanFivePixelsEnds)
{
    TMouseReference ref;
    // A default reference has X and Y at 0, so this first move only records (1279, 1023) and does
    // not end the show.
    EXPECT_FALSE(InputEndsShow(InputKind::PointerMove, false, {}, ref, 1279, 1023));
    EXPECT_EQ(ref.X, 1279);
    EXPECT_EQ(ref.Y, 1023);
    EXPECT_FALSE(InputEndsShow(InputKind::PointerMove, false, {}, ref, 1274, 1018)); // 5 and 5
    // 1279 - 1273 = 6, one past the five pixels allowed.
    EXPECT_TRUE(InputEndsShow(InputKind::PointerMove, false, {}, ref, 1273, 1023));  // 6 in X
    EXPECT_TRUE(InputEndsShow(InputKind::PointerMove, false, {}, ref, 1279, 1029));  // 6 in Y
    EXPECT_EQ(ref.X, 1279); // the reference is never moved
}

TEST(ExitRules, ACoordinateAtZeroIsRecordedAgain)
{
    // A pointer at x = 0 leaves X unrecorded, so a later move only counts in Y until X is seen.
    TMouseReference ref;
    // Y is recorded as 300 while X stays unrecorded at 0.
    EXPECT_FALSE(InputEndsShow(InputKind::PointerMove, false, {}, ref, 0, 300));
    // The move to x = 40 records X; Y moved only 2 from 300, so nothing ends.
    EXPECT_FALSE(InputEndsShow(InputKind::PointerMove, false, {}, ref, 40, 302));
    EXPECT_EQ(ref.X, 40);
    // Y is now 10 from 300, past the threshold.
    EXPECT_TRUE(InputEndsShow(InputKind::PointerMove, false, {}, ref, 40, 310));
}

TEST(ExitRules, TheParkedCornerRecordedAtShowIsTheReferenceOfTheFirstMove)
{
    TMouseReference ref;
    // The corner is recorded before any move, so the first move is measured from it.
    RecordMouseReference(ref, 1279, 1023);
    EXPECT_FALSE(InputEndsShow(InputKind::PointerMove, false, {}, ref, 1274, 1018));
    // This point is 400 pixels from the recorded corner on each axis.
    EXPECT_TRUE(InputEndsShow(InputKind::PointerMove, false, {}, ref, 879, 623)); // a far jump
    // A reference already recorded stays.
    RecordMouseReference(ref, 10, 10);
    EXPECT_EQ(ref.X, 1279);
    EXPECT_EQ(ref.Y, 1023);
}

TEST(ExitRules, IgnoredMovesDoNotRecordTheReference)
{
    TMouseReference ref;
    // Under kNoMouse the move is ignored, and X keeps its unrecorded value of 0.
    EXPECT_FALSE(InputEndsShow(InputKind::PointerMove, false, kNoMouse, ref, 10, 10));
    EXPECT_EQ(ref.X, 0);
}

} // namespace
