/*
 * Tests PlanPlayFile, the pure decision about what the preview panel puts away, shows and loads
 * for a file, and PreviewShowsFlash on a package. The plan cases form one table run as a
 * parameterised test. Each case gives the kind shown before, the file name, whether the file
 * exists and which player views are present, and the resulting TPlayPlan is compared as a whole.
 * Each case's name becomes its test name.
 */
#include "preview/PlayFileRules.h"

#include <gtest/gtest.h>

namespace {

// All three presence flags are set or cleared together, so the field order of TViewPresence does
// not matter here.
constexpr TViewPresence kAllViews{true, true, true};
constexpr TViewPresence kNoViews{false, false, false};

struct PlanCase {
    const char *name;
    MediaKind shown;
    std::string fileName;
    bool exists;
    TViewPresence views;
    TPlayPlan expected;
};

// Builds the expected plan for a file that exists: the found flag true and the error set to an
// empty string. The EmptyName case, by contrast, expects nullopt, which means the last error is
// left as it was.
TPlayPlan found(MediaKind kind, TPutAway putAway, TShowStep show, TLoadStep load)
{
    return {kind, putAway, true, std::string(), show, load};
}

class PlayFilePlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlayFilePlan, PutsAwayShowsAndLoads)
{
    const PlanCase &c = GetParam();
    EXPECT_EQ(PlanPlayFile(c.shown, c.fileName, c.exists, c.views), c.expected);
}

// Traced rules: extensions match in any case (.MPG, .SWF). Music goes to the video view in its
// music layout. A new kind puts the old view away, and an image is put away together with the
// message, but nothing is put away for the same kind or for a view that is absent. Without
// players, video and music show one message, RealMedia shows another, Flash shows nothing, and
// images need no player. A missing file still puts away a view of another kind and sets "<name>
// was no found.".
INSTANTIATE_TEST_SUITE_P(
    Preview, PlayFilePlan,
    ::testing::Values(
        // Each kind with its player present, after nothing.
        PlanCase{"ImageFirst", mkNone, "/p/sun.jpg", true, kAllViews,
                 found(mkImage, TPutAway::Nothing, TShowStep::Image, TLoadStep::Image)},
        PlanCase{"FlashFirst", mkNone, "/p/a.swf", true, kAllViews,
                 found(mkFlash, TPutAway::Nothing, TShowStep::Flash, TLoadStep::Flash)},
        PlanCase{"VideoFirst", mkNone, "/p/a.MPG", true, kAllViews,
                 found(mkVideo, TPutAway::Nothing, TShowStep::VideoFull, TLoadStep::Video)},
        PlanCase{"MusicFirst", mkNone, "/p/a.mp3", true, kAllViews,
                 found(mkMusic, TPutAway::Nothing, TShowStep::VideoMusic, TLoadStep::Video)},
        PlanCase{"RealMediaFirst", mkNone, "/p/a.rm", true, kAllViews,
                 found(mkRealMedia, TPutAway::Nothing, TShowStep::Real, TLoadStep::Real)},
        PlanCase{"UnknownExtension", mkNone, "/p/notes.txt", true, kAllViews,
                 found(mkNone, TPutAway::Nothing, TShowStep::Nothing, TLoadStep::None)},
        // Put-away rules when the kind changes.
        PlanCase{"ImagePutAwayForVideo", mkImage, "/p/a.avi", true, kAllViews,
                 found(mkVideo, TPutAway::ImageAndMessage, TShowStep::VideoFull, TLoadStep::Video)},
        PlanCase{"FlashPutAwayForImage", mkFlash, "/p/b.bmp", true, kAllViews,
                 found(mkImage, TPutAway::Flash, TShowStep::Image, TLoadStep::Image)},
        PlanCase{"VideoPutAwayForMusic", mkVideo, "/p/b.wav", true, kAllViews,
                 found(mkMusic, TPutAway::Video, TShowStep::VideoMusic, TLoadStep::Video)},
        PlanCase{"MusicPutAwayForRealMedia", mkMusic, "/p/b.ram", true, kAllViews,
                 found(mkRealMedia, TPutAway::Video, TShowStep::Real, TLoadStep::Real)},
        PlanCase{"RealMediaPutAwayForFlash", mkRealMedia, "/p/b.swf", true, kAllViews,
                 found(mkFlash, TPutAway::Real, TShowStep::Flash, TLoadStep::Flash)},
        PlanCase{"ImagePutAwayForUnknown", mkImage, "/p/b.doc", true, kAllViews,
                 found(mkNone, TPutAway::ImageAndMessage, TShowStep::Nothing, TLoadStep::None)},
        // The same kind twice keeps its view: nothing put away, the file only loaded.
        PlanCase{"SameKindKeepsTheView", mkVideo, "/p/c.wmv", true, kAllViews,
                 found(mkVideo, TPutAway::Nothing, TShowStep::VideoFull, TLoadStep::Video)},
        PlanCase{"SameImageKindKeepsTheView", mkImage, "/p/c.gif", true, kAllViews,
                 found(mkImage, TPutAway::Nothing, TShowStep::Image, TLoadStep::Image)},
        // Missing players: messages for video, music and RealMedia, nothing for Flash.
        PlanCase{"VideoWithoutPlayer", mkNone, "/p/a.mov", true, kNoViews,
                 found(mkVideo, TPutAway::Nothing, TShowStep::MessageNoVideo, TLoadStep::None)},
        PlanCase{"MusicWithoutPlayer", mkImage, "/p/a.mid", true, kNoViews,
                 found(mkMusic, TPutAway::ImageAndMessage, TShowStep::MessageNoVideo, TLoadStep::None)},
        PlanCase{"RealMediaWithoutPlayer", mkNone, "/p/a.rm", true, kNoViews,
                 found(mkRealMedia, TPutAway::Nothing, TShowStep::MessageNoReal, TLoadStep::None)},
        PlanCase{"FlashWithoutPlayer", mkNone, "/p/a.swf", true, kNoViews,
                 found(mkFlash, TPutAway::Nothing, TShowStep::Nothing, TLoadStep::None)},
        PlanCase{"ImageNeedsNoPlayer", mkNone, "/p/a.psd", true, kNoViews,
                 found(mkImage, TPutAway::Nothing, TShowStep::Image, TLoadStep::Image)},
        // A kind whose player is missing has no view to put away.
        PlanCase{"MissingVideoViewNotPutAway", mkVideo, "/p/a.jpg", true, kNoViews,
                 found(mkImage, TPutAway::Nothing, TShowStep::Image, TLoadStep::Image)},
        PlanCase{"MissingFlashViewNotPutAway", mkFlash, "/p/a.jpg", true, kNoViews,
                 found(mkImage, TPutAway::Nothing, TShowStep::Image, TLoadStep::Image)},
        PlanCase{"MissingRealViewNotPutAway", mkRealMedia, "/p/a.jpg", true, kNoViews,
                 found(mkImage, TPutAway::Nothing, TShowStep::Image, TLoadStep::Image)},
        // A missing file: the old view is put away, the error names the file, nothing shown.
        PlanCase{"MissingFile", mkImage, "/p/gone.avi", false, kAllViews,
                 TPlayPlan{mkVideo, TPutAway::ImageAndMessage, false,
                           std::string("/p/gone.avi was no found."), TShowStep::Nothing,
                           TLoadStep::None}},
        PlanCase{"MissingFileOfTheSameKind", mkImage, "/p/gone.jpg", false, kAllViews,
                 TPlayPlan{mkImage, TPutAway::Nothing, false,
                           std::string("/p/gone.jpg was no found."), TShowStep::Nothing,
                           TLoadStep::None}},
        // An empty name puts the view away and leaves the last error as it was.
        PlanCase{"EmptyName", mkVideo, "", false, kAllViews,
                 TPlayPlan{mkNone, TPutAway::Video, false, std::nullopt, TShowStep::Nothing,
                           TLoadStep::None}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PreviewShowsFlash, OnlyAFlashFileOnDisk)
{
    // The offset is -1 for a preview file on disk and 0 for one inside the archive.
    TMulitFile package;
    package.PreviewEnabled = true;
    package.PreviewOffset = -1;
    package.PreviewFile = "/p/movie.SWF";
    // Shows Flash only when all three hold: preview enabled, the file on disk, and a .swf name in
    // any case; each following step breaks one of them.
    EXPECT_TRUE(PreviewShowsFlash(package));
    package.PreviewOffset = 0; // from the archive: always a still picture
    EXPECT_FALSE(PreviewShowsFlash(package));
    package.PreviewOffset = -1;
    package.PreviewFile = "/p/clip.avi";
    EXPECT_FALSE(PreviewShowsFlash(package));
    package.PreviewFile = "/p/movie.swf";
    package.PreviewEnabled = false;
    EXPECT_FALSE(PreviewShowsFlash(package));
}

} // namespace
