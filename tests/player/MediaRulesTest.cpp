// Rules of the clip and music steps: play-state events that end an item, how long a clip may
// run, the music order, and where an item's file comes from.
#include "app/StartUp.h"
#include "common/TempDir.h"
#include "package/ScreenSaverFile.h"
#include "player/MediaRules.h"
#include "player/PlayerRandom.h"
#include "player/SlidePlan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// Each row gives an old and a new play state and whether that change ends the item. Across these
// rows, only a change into state 0 from a different state ends it.
struct StateCase {
    int32_t oldState, newState;
    bool ends;
};

class PlayStateEvents : public ::testing::TestWithParam<StateCase> {};

TEST_P(PlayStateEvents, EndTheItemOnlyWhenPlaybackStopped)
{
    EXPECT_EQ(PlaybackStopped(GetParam().oldState, GetParam().newState), GetParam().ends);
}

// The name generator turns {2, 0} into "From2To0", so every row needs a distinct state pair or the
// names clash.
INSTANTIATE_TEST_SUITE_P(Cases, PlayStateEvents,
                         ::testing::Values(StateCase{2, 0, true}, StateCase{1, 0, true},
                                           StateCase{3, 0, true}, StateCase{0, 0, false},
                                           StateCase{2, 2, false}, StateCase{0, 2, false},
                                           StateCase{2, 1, false}),
                         [](const auto &info) {
                             return "From" + std::to_string(info.param.oldState) + "To" +
                                    std::to_string(info.param.newState);
                         });

// Traced: 2.5 s plus 5 s is 7.5 s, which gives 7500 ms. Zero, negative and NaN durations count as
// unknown and give 30000. 1e12 seconds would not fit in int32 milliseconds, so the result is
// clamped to INT32_MAX.
TEST(ClipWatchdog, DurationPlusFiveSecondsOrThirtyWhenUnknown)
{
    EXPECT_EQ(ClipWatchdogMs(0), 30000);
    EXPECT_EQ(ClipWatchdogMs(-1), 30000);
    EXPECT_EQ(ClipWatchdogMs(std::nan("")), 30000);
    EXPECT_EQ(ClipWatchdogMs(2.5), 7500);
    EXPECT_EQ(ClipWatchdogMs(1e12), INT32_MAX);
}

// Calls NextMusicTrack steps times and carries musicIndex and randomOneTrack by reference between
// calls, as the player does. It returns the tracks in the order they came, and the caller can
// inspect the final index afterwards.
std::vector<int32_t> playMusic(int steps, int32_t count, uint8_t order, bool randomOne,
                               int32_t &musicIndex, int32_t &randomOneTrack)
{
    std::vector<int32_t> tracks;
    for (int i = 0; i < steps; ++i)
        tracks.push_back(NextMusicTrack(musicIndex, randomOneTrack, count, order, randomOne));
    return tracks;
}

TEST(MusicOrder, RepeatPlaysTheListInOrderFromTheFirstTrack)
{
    int32_t index = 0, one = -1;
    EXPECT_EQ(playMusic(7, 3, 0, false, index, one), (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0}));
    // Seven tracks from a three-track list leave the index on 1, the track to play next (7 mod 3 =
    // 1).
    EXPECT_EQ(index, 1);
}

TEST(MusicOrder, OneTrackWithRepeatPlaysItAgainAndAgain)
{
    int32_t index = 0, one = -1;
    EXPECT_EQ(playMusic(4, 1, 0, false, index, one), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST(MusicOrder, RandomDrawsEveryTrackAnewWithinTheList)
{
    // Seeding makes the 200 draws repeatable, so the coverage and repeat checks give the same
    // result on every run.
    SeedPlayerRandom(7);
    int32_t index = 0, one = -1;
    const auto tracks = playMusic(200, 4, 1, false, index, one);
    const std::set<int32_t> seen(tracks.begin(), tracks.end());
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2, 3}));
    bool repeated = false;
    for (size_t i = 1; i < tracks.size(); ++i)
        repeated = repeated || tracks[i] == tracks[i - 1];
    EXPECT_TRUE(repeated); // the same track may come twice in a row
}

TEST(MusicOrder, RandomOnePlaysOneDrawnTrackAgainAndAgain)
{
    std::set<int32_t> chosen;
    // Each of forty seeds picks one track of five. Every run must repeat that single track, and
    // across seeds more than one distinct track must come up.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SeedPlayerRandom(seed);
        int32_t index = 0, one = -1;
        const auto tracks = playMusic(5, 5, 0, true, index, one);
        EXPECT_EQ(std::set<int32_t>(tracks.begin(), tracks.end()).size(), 1u);
        EXPECT_GE(tracks[0], 0);
        EXPECT_LT(tracks[0], 5);
        chosen.insert(tracks[0]);
    }
    EXPECT_GT(chosen.size(), 1u); // drawn, not always the first
}

TEST(MusicOrder, IndexAlwaysStaysWithinTheList)
{
    int32_t one = -1;
    // Starting indices outside the list and order codes 0, 2 and 200 must all still yield a track
    // in [0, 3).
    for (int32_t start : {-5, 3, 99, INT32_MAX})
        for (uint8_t order : {0, 2, 200}) {
            int32_t index = start;
            const int32_t track = NextMusicTrack(index, one, 3, order, false);
            EXPECT_GE(track, 0);
            EXPECT_LT(track, 3);
        }
    int32_t index = 0;
    EXPECT_EQ(NextMusicTrack(index, one, 0, 0, false), -1); // empty list
    // A randomOneTrack of 7 is stale for a two-track list, so the track returned must fall below
    // 2.
    one = 7; // a track drawn for a longer list
    EXPECT_LT(NextMusicTrack(index, one, 2, 0, true), 2);
}

TEST(MusicPause, IsTheIntervalInMillisecondsNeverZero)
{
    // Seconds become milliseconds. Values at or below zero give 1000, and large values are capped
    // at 3600000, so INT32_MAX seconds cannot overflow.
    EXPECT_EQ(MusicPauseMs(5), 5000);
    EXPECT_EQ(MusicPauseMs(60), 60000);
    EXPECT_EQ(MusicPauseMs(0), 1000);
    EXPECT_EQ(MusicPauseMs(-3), 1000);
    EXPECT_EQ(MusicPauseMs(INT32_MAX), 3600000);
}

class MediaPaths : public ::testing::Test {
protected:
    // Points the shared ProgramFolder, TempFolder and ArchivePath into a fresh temporary
    // directory. It then writes the six-byte archive "abcdef" so that archive offsets and sizes
    // can be checked byte by byte.
    MediaPaths()
    {
        std::filesystem::create_directory(dir.path() / "Temp");
        ProgramFolder = dir.path().string();
        TempFolder = dir.file("Temp");
        ArchivePath = dir.file("Show.mda");
        WriteBytes(ArchivePath, {'a', 'b', 'c', 'd', 'e', 'f'});
    }
    // Offset holds either a byte offset into the archive or one of the loc location codes. The
    // size defaults to 0, since only archive items read it.
    static TItemRecord item(const std::string &name, int32_t offset, int32_t size = 0)
    {
        TItemRecord r;
        r.FileName = name;
        r.Offset = offset;
        r.Size = size;
        return r;
    }
    TempDir dir;
};

TEST_F(MediaPaths, DiskAndWebItemsKeepTheirName)
{
    EXPECT_EQ(ResolveMediaPath(item("/media/clip.avi", locExternal)), "/media/clip.avi");
    EXPECT_EQ(ResolveMediaPath(item("http://a.example/c.wmv", locWeb)), "http://a.example/c.wmv");
}

TEST_F(MediaPaths, BesideTheProgramNeverAbove)
{
    EXPECT_EQ(ResolveMediaPath(item("clip.mpg", locBesideProgram)), dir.file("clip.mpg"));
    // Backslashes in the stored name act as separators, so "media\\clip.mpg" resolves under the
    // program folder. A name that climbs above the folder, even after first going down, gives "",
    // as does an empty name.
    EXPECT_EQ(ResolveMediaPath(item("media\\clip.mpg", locBesideProgram)), dir.file("media/clip.mpg"));
    EXPECT_EQ(ResolveMediaPath(item("..\\secret.mpg", locBesideProgram)), "");
    EXPECT_EQ(ResolveMediaPath(item("a/../../b.mpg", locBesideProgram)), "");
    EXPECT_EQ(ResolveMediaPath(item("", locBesideProgram)), "");
}

TEST_F(MediaPaths, PicturesBesideTheProgramNeverAboveEither)
{
    EXPECT_EQ(SlideFilePath(locBesideProgram, "photo.jpg", dir.path().string()), dir.file("photo.jpg"));
    EXPECT_EQ(SlideFilePath(locBesideProgram, "../secret.jpg", dir.path().string()), "");
    EXPECT_EQ(SlideFilePath(locBesideProgram, "/etc/passwd", dir.path().string()), "");
    EXPECT_EQ(SlideFilePath(locExternal, "/media/photo.jpg", dir.path().string()), "/media/photo.jpg");
}

TEST_F(MediaPaths, ArchiveItemsAreCopiedIntoTemp)
{
    // Offset 1 and size 3 select "bcd" from "abcdef". Those bytes are written into Temp under the
    // item's name, and that path is returned.
    const std::string path = ResolveMediaPath(item("clip.rm", 1, 3));
    EXPECT_EQ(path, dir.file("Temp/clip.rm"));
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'b', 'c', 'd'}));
}

TEST_F(MediaPaths, BadArchiveEntriesGiveNothingAndWriteNothingOutsideTemp)
{
    EXPECT_EQ(ResolveMediaPath(item("past.avi", 4, 100)), "");          // past the end
    EXPECT_EQ(ResolveMediaPath(item("huge.avi", 0, 0x7FFFFFFF)), "");   // a 2 GB size
    EXPECT_EQ(ResolveMediaPath(item("../out.avi", 0, 2)), "");          // leaves Temp
    EXPECT_EQ(ResolveMediaPath(item("sub/out.avi", 0, 2)), "");
    EXPECT_EQ(ResolveMediaPath(item("odd.avi", -3, 2)), "");            // unknown location code
    // None of the rejected names, "../out.avi" included, may have created a file beside Temp.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.avi")));
    std::filesystem::remove(ArchivePath);
    // Once the archive is removed, even an in-range offset and size resolve to "".
    EXPECT_EQ(ResolveMediaPath(item("gone.avi", 0, 2)), "");            // no archive
}

} // namespace
