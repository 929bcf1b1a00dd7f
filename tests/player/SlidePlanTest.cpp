// Whether a step uses the picture prepared during the slide before it, and the item drawn ahead.
#include "player/PlayerRandom.h"
#include "player/PlaylistOrder.h"
#include "player/SlidePlan.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

// Key of an archive picture: index, offset 1000 * index, a fixed size and name, a 1920x1080 screen
// and backdrop 1. DiskKey builds on this and swaps in the disk location code together with a file
// time and size.
TSlideKey ArchiveKey(int32_t index)
{
    TSlideKey key;
    key.Index = index;
    key.Offset = 1000 * index;
    key.Size = 5000;
    key.FileName = "pic" + std::to_string(index) + ".jpg";
    key.ScreenWidth = 1920;
    key.ScreenHeight = 1080;
    key.Backdrop = 1;
    return key;
}

TSlideKey DiskKey(int32_t index)
{
    TSlideKey key = ArchiveKey(index);
    key.Offset = locExternal;
    key.Size = 0;
    key.FileName = "/photos/holiday" + std::to_string(index) + ".jpg";
    key.FileTime = 1'700'000'000'000'000'000;
    key.FileSize = 250'000;
    return key;
}

// change edits a copy of the prepared key to make the key the step needs. nullptr means the step
// needs exactly what was made.
struct UseCase {
    const char *name;
    TPreparedState state;
    std::function<void(TSlideKey &needed)> change; // how the step's need differs from what was made
    TPreparedUse expected;
};

// gtest prints a parameter through this overload, so a failing row is reported by its name rather
// than as raw bytes.
void PrintTo(const UseCase &c, std::ostream *os)
{
    *os << c.name;
}

class UsePreparedTable : public ::testing::TestWithParam<UseCase> {};

TEST_P(UsePreparedTable, Decides)
{
    const UseCase &c = GetParam();
    // Every row starts from the disk key of index 2, so file time and file size take part in the
    // comparison.
    const TSlideKey prepared = DiskKey(2);
    TSlideKey needed = prepared;
    if (c.change)
        c.change(needed);
    EXPECT_EQ(UsePrepared(c.state, prepared, needed), c.expected);
}

// Only the rows with unchanged keys reuse the work: Ready gives Use and Working gives Wait. Any
// differing field gives ComposeAnew, whether index, file time, file size, screen width or height,
// or backdrop. A Failed or None state and index -1 for a fetched web picture also give
// ComposeAnew.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsePreparedTable,
    ::testing::Values(
        UseCase{"ReadyAndTheSameItem", TPreparedState::Ready, nullptr, TPreparedUse::Use},
        UseCase{"StillBeingMadeForTheSameItem", TPreparedState::Working, nullptr,
                TPreparedUse::Wait},
        UseCase{"RandomOrderPicksAnotherItem", TPreparedState::Ready,
                [](TSlideKey &k) { k = DiskKey(3); }, TPreparedUse::ComposeAnew},
        UseCase{"AnotherItemWhileStillBeingMade", TPreparedState::Working,
                [](TSlideKey &k) { k = ArchiveKey(0); }, TPreparedUse::ComposeAnew},
        UseCase{"SameEntryAtAnotherPlaceInTheList", TPreparedState::Ready,
                [](TSlideKey &k) { k.Index = 5; }, TPreparedUse::ComposeAnew},
        UseCase{"DiskFileRewritten", TPreparedState::Ready,
                [](TSlideKey &k) { k.FileTime += 1; }, TPreparedUse::ComposeAnew},
        UseCase{"DiskFileResized", TPreparedState::Ready,
                [](TSlideKey &k) { k.FileSize = 12; }, TPreparedUse::ComposeAnew},
        UseCase{"DiskFileRemoved", TPreparedState::Ready,
                [](TSlideKey &k) { k.FileSize = -1; k.FileTime = 0; },
                TPreparedUse::ComposeAnew},
        UseCase{"ScreenWidthChanged", TPreparedState::Ready,
                [](TSlideKey &k) { k.ScreenWidth = 3840; }, TPreparedUse::ComposeAnew},
        UseCase{"ScreenHeightChanged", TPreparedState::Working,
                [](TSlideKey &k) { k.ScreenHeight = 2160; }, TPreparedUse::ComposeAnew},
        UseCase{"BackdropRepainted", TPreparedState::Ready,
                [](TSlideKey &k) { k.Backdrop = 2; }, TPreparedUse::ComposeAnew},
        UseCase{"PreparedPictureFailed", TPreparedState::Failed, nullptr,
                TPreparedUse::ComposeAnew},
        UseCase{"NothingPrepared", TPreparedState::None, nullptr, TPreparedUse::ComposeAnew},
        UseCase{"FetchedWebPictureIsNeverPrepared", TPreparedState::Ready,
                [](TSlideKey &k) { k.Index = -1; }, TPreparedUse::ComposeAnew}),
    [](const ::testing::TestParamInfo<UseCase> &info) { return std::string(info.param.name); });

// Images from the archive (offsets 0 and 123456), from disk and from beside the program are made
// ahead. Web images and every other kind are not.
TEST(PreparedAhead, ArchiveAndDiskImagesOnly)
{
    EXPECT_TRUE(PreparedAhead(mkImage, 0));
    EXPECT_TRUE(PreparedAhead(mkImage, 123456));
    EXPECT_TRUE(PreparedAhead(mkImage, locExternal));
    EXPECT_TRUE(PreparedAhead(mkImage, locBesideProgram));
    EXPECT_FALSE(PreparedAhead(mkImage, locWeb));
    EXPECT_FALSE(PreparedAhead(mkFlash, 0));
    EXPECT_FALSE(PreparedAhead(mkVideo, locExternal));
    EXPECT_FALSE(PreparedAhead(mkMusic, 0));
}

TEST(NextItem, TheStepTakesTheIndexThatWasPreparedFor)
{
    SeedPlayerRandom(11);
    TNextItem next;
    int32_t current = -1;
    for (int step = 0; step < 50; ++step) {
        // Peek draws once and remembers the result. A second Peek with the same inputs returns it
        // without drawing, and Take hands over that same index.
        const int32_t peeked = next.Peek(current, 6, 1);
        EXPECT_EQ(next.Peek(current, 6, 1), peeked); // asking again draws nothing new
        current = next.Take(current, 6, 1);
        EXPECT_EQ(current, peeked);
    }
    // Repeat order and unknown orders are not changed by drawing ahead.
    TNextItem repeat;
    // In repeat order a three-item list goes -1 to 0, 2 to 0 and 1 to 2. The unknown order 7 keeps
    // -1.
    EXPECT_EQ(repeat.Peek(-1, 3, 0), 0);
    EXPECT_EQ(repeat.Take(-1, 3, 0), 0);
    EXPECT_EQ(repeat.Take(2, 3, 0), 0);
    EXPECT_EQ(repeat.Take(1, 3, 0), 2);
    EXPECT_EQ(repeat.Take(-1, 3, 7), -1);
}

TEST(NextItem, RandomOrderStaysUniform)
{
    // Drawing one step ahead takes the same draws from the generator as drawing at the step.
    SeedPlayerRandom(5);
    // 4000 draws over four items should come near 1000 each, and each count must fall between 850
    // and 1150.
    std::array<int, 4> counts{};
    TNextItem next;
    int32_t current = -1;
    for (int step = 0; step < 4000; ++step) {
        next.Peek(current, 4, 1);
        ++counts[size_t(current = next.Take(current, 4, 1))];
    }
    for (int c : counts) {
        EXPECT_GT(c, 850);
        EXPECT_LT(c, 1150);
    }
    // Reseeding to the same value and drawing once at each step, then again through Peek and Take,
    // must give the same sequence draw for draw.
    SeedPlayerRandom(5);
    std::vector<int32_t> atTheStep, ahead;
    for (int i = 0; i < 20; ++i)
        atTheStep.push_back(NextIndex(0, 4, 1));
    SeedPlayerRandom(5);
    TNextItem again;
    current = -1;
    for (int i = 0; i < 20; ++i) {
        again.Peek(current, 4, 1);
        ahead.push_back(current = again.Take(current, 4, 1));
    }
    EXPECT_EQ(ahead, atTheStep);
}

} // namespace
