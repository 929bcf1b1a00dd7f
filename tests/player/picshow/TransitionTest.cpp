#include "player/picshow/Transition.h"
#include "player/picshow/TransitionTable.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(TransitionTable, NormalizeStyleKeepsTheLowEightBits)
{
    EXPECT_EQ(NormalizeStyle(0), 0);
    EXPECT_EQ(NormalizeStyle(1), 1);
    EXPECT_EQ(NormalizeStyle(127), 127);
    EXPECT_EQ(NormalizeStyle(128), 1);
    EXPECT_EQ(NormalizeStyle(254), 127);
    EXPECT_EQ(NormalizeStyle(255), 1);
    EXPECT_EQ(NormalizeStyle(256), 0);
    EXPECT_EQ(NormalizeStyle(256 + 5), 5);
    EXPECT_EQ(NormalizeStyle(-1), 1); // 0xFF
}

} // namespace
