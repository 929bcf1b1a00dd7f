// ssptool demo: the built-in demo screensaver, checked through the package library.
#include "ToolRunner.h"
#include "common/TempDir.h"
#include "media/flash/SwfRewriter.h"
#include "package/ScreenSaverFile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

// Requires the JPEG start marker FF D8 followed by the FF of the next marker, and more than three
// bytes.
bool isJpeg(const std::vector<uint8_t> &data)
{
    return data.size() > 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

QImage decodeJpeg(const std::vector<uint8_t> &data)
{
    QImage image;
    // Forcing the JPEG decoder means other formats fail; on failure the image stays null, which
    // callers check.
    image.loadFromData(data.data(), int(data.size()), "JPEG");
    return image;
}

// The demo is drawn once for the whole suite.
class Demo : public ::testing::Test {
protected:
    // Runs the tool once for all tests; the player is a small file written so the --player path
    // exists, and the link to it is checked at the end.
    static void SetUpTestSuite()
    {
        dir = new TempDir;
        WriteBytes(player(), {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
        run = new ToolRun(RunTool({"demo", "--player", player(), outDir().string()}));
    }
    static void TearDownTestSuite()
    {
        delete run;
        delete dir;
    }

    // Each test checks the shared run and reopens Demo.ssp into its own pkg, so a failed run fails
    // every test with the tool's stderr.
    void SetUp() override
    {
        ASSERT_EQ(run->exitCode, 0) << run->err;
        ASSERT_TRUE(pkg.Open((outDir() / "Demo.ssp").string(), false));
    }

    static std::string player() { return dir->file("player"); }
    static fs::path outDir() { return dir->path() / "out"; }
    // Media bytes live in this archive beside the package, read by each record's offset and size.
    static std::string archive() { return (outDir() / "Demo.mda").string(); }

    std::vector<TItemRecord> media() const
    {
        std::vector<TItemRecord> items(size_t(pkg.MediaList.Count()));
        for (int32_t i = 0; i < pkg.MediaList.Count(); ++i)
            pkg.MediaList.GetItem(i, items[size_t(i)]);
        return items;
    }

    static TempDir *dir;
    static ToolRun *run;
    TMulitFile pkg;
};

TempDir *Demo::dir = nullptr;
ToolRun *Demo::run = nullptr;

TEST_F(Demo, SettingsDescribeTheDemo)
{
    EXPECT_EQ(pkg.Title, "Demo");
    EXPECT_EQ(pkg.ThemeName, "MetalLuna");
    EXPECT_FALSE(pkg.AuthorName.empty());
    EXPECT_FALSE(pkg.Copyright.empty());
    EXPECT_FALSE(pkg.WebSite.empty());
    EXPECT_FALSE(pkg.EMail.empty());
    EXPECT_FALSE(pkg.Note.empty());
    EXPECT_EQ(pkg.CaptionLocation, 5);
    EXPECT_EQ(pkg.CaptionFont.Color, 0x00FFFFFFu);
    EXPECT_GE(pkg.CaptionFont.Size, 14);
    EXPECT_EQ(pkg.ImageInterval, 5);
    EXPECT_EQ(pkg.BackdropStyle, 2);
    EXPECT_LE(pkg.BackdropLayout, 1);
    EXPECT_EQ(pkg.TransitionOrder, 0);
    int32_t transitions[kMaxTransitions];
    // The set has as many entries as the count only if no transition is listed twice.
    const int32_t n = pkg.GetTransitions(transitions);
    EXPECT_GE(n, 3);
    EXPECT_EQ(std::set<int32_t>(transitions, transitions + n).size(), size_t(n));
    EXPECT_TRUE(pkg.OptionPageVisible);
    EXPECT_TRUE(pkg.LogoVisible);
    EXPECT_TRUE(pkg.PreviewEnabled);
}

TEST_F(Demo, ArchivedSlidesAreDecodableJpegsOfTheirRecordedSize)
{
    const auto items = media();
    ASSERT_GE(items.size(), 5u);
    int archived = 0;
    std::set<std::string> captions;
    for (const TItemRecord &r : items) {
        SCOPED_TRACE(r.FileName);
        EXPECT_FALSE(r.Caption.empty());
        captions.insert(r.Caption);
        if (r.Kind != mkImage)
            continue;
        // A negative offset means the item is not stored in the archive, so there is nothing to
        // extract.
        if (r.Offset < 0)
            continue;
        ++archived;
        std::vector<uint8_t> data;
        ASSERT_TRUE(TScreenSaverFile::ExtractToMemory(archive(), data, r.Offset, r.Size));
        EXPECT_TRUE(isJpeg(data));
        const QImage image = decodeJpeg(data);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), r.Width);
        EXPECT_EQ(image.height(), r.Height);
        EXPECT_GE(image.width(), 1024);
    }
    EXPECT_GE(archived, 4);
    // Every caption is different: the set is as large as the list.
    EXPECT_EQ(captions.size(), items.size());
}

TEST_F(Demo, ClipAndTuneAreMadeByTheTool)
{
    std::vector<TItemRecord> clips;
    for (const TItemRecord &r : media())
        if (r.Kind == mkVideo)
            clips.push_back(r);
    ASSERT_EQ(clips.size(), 1u);
    std::vector<uint8_t> avi;
    ASSERT_TRUE(TScreenSaverFile::ExtractToMemory(archive(), avi, clips[0].Offset, clips[0].Size));
    ASSERT_GT(avi.size(), 1000u);
    EXPECT_EQ(std::string(avi.begin(), avi.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(avi.begin() + 8, avi.begin() + 12), "AVI ");
    // The little-endian RIFF size equals the file size minus 8, the tag and the size field
    // themselves.
    EXPECT_EQ(uint32_t(avi[4] | avi[5] << 8 | avi[6] << 16 | uint32_t(avi[7]) << 24), avi.size() - 8);
    // The first frame is a JPEG picture of the clip's size.
    const std::string text(avi.begin(), avi.end());
    const size_t frame = text.find("00dc");
    ASSERT_NE(frame, std::string::npos);
    // The frame data starts 8 bytes past the chunk id: 4 for the id and 4 for its length.
    const std::vector<uint8_t> jpeg(avi.begin() + long(frame) + 8, avi.end());
    const QImage first = decodeJpeg(jpeg);
    EXPECT_EQ(first.size(), QSize(640, 360));
    EXPECT_NE(text.find("idx1"), std::string::npos);

    ASSERT_EQ(pkg.MusicList.Count(), 1);
    TItemRecord tune;
    pkg.MusicList.GetItem(0, tune);
    EXPECT_EQ(tune.Kind, mkMusic);
    std::vector<uint8_t> midi;
    ASSERT_TRUE(TScreenSaverFile::ExtractToMemory(archive(), midi, tune.Offset, tune.Size));
    ASSERT_GT(midi.size(), 14u);
    EXPECT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");
    // MThd, a 4-byte length and a 2-byte format precede the big-endian track count, whose low byte
    // is 11.
    EXPECT_EQ(midi[11], 3); // three tracks
}

TEST_F(Demo, FlashMovieOfShapesEndsInAStopAndHandsOnByAutoFlip)
{
    EXPECT_TRUE(pkg.AutoFlip);
    int movies = 0;
    for (const TItemRecord &r : media()) {
        if (r.Kind != mkFlash)
            continue;
        ++movies;
        SCOPED_TRACE(r.FileName);
        EXPECT_GE(r.Offset, 0) << "stored in the archive";
        EXPECT_EQ(r.Width, 640);
        EXPECT_EQ(r.Height, 360);
        EXPECT_FALSE(r.Caption.empty());
        std::vector<uint8_t> data;
        ASSERT_TRUE(TScreenSaverFile::ExtractToMemory(archive(), data, r.Offset, r.Size));
        SwfMovie movie;
        ASSERT_EQ(RewriteSwf(data.data(), data.size(), movie), SwfError::None);
        EXPECT_EQ(movie.Width, 640);
        EXPECT_EQ(movie.Height, 360);
        // Seconds of playback are frames divided by frame rate, and must lie between 2 and 8.
        EXPECT_GE(movie.FrameCount / movie.FrameRate, 2.0) << "a few seconds of motion";
        EXPECT_LE(movie.FrameCount / movie.FrameRate, 8.0);
        // The last frame stops the movie: a stop action before the last ShowFrame.
        const std::string bytes(movie.Bytes.begin(), movie.Bytes.end());
        EXPECT_NE(bytes.find(std::string("\x02\x03\x07\x00", 4)), std::string::npos);
    }
    EXPECT_EQ(movies, 1);
}

TEST_F(Demo, PictureBesideThePackageIsOnDisk)
{
    int beside = 0;
    for (const TItemRecord &r : media()) {
        // locBesideProgram marks an item kept as a file beside the package, not in the archive.
        if (r.Offset != locBesideProgram)
            continue;
        ++beside;
        const fs::path path = outDir() / r.FileName;
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_FALSE(decodeJpeg(ReadBytes(path.string())).isNull());
    }
    EXPECT_EQ(beside, 1);
}

struct PictureCase {
    const char *name;
    // Member pointers pick which file, offset and size fields of the package one case checks.
    std::string TScreenSaverFile::*file;
    int32_t TScreenSaverFile::*offset;
    int32_t TScreenSaverFile::*size;
    friend void PrintTo(const PictureCase &c, std::ostream *os) { *os << c.name; }
};

// Inherits Demo so it shares the once-made output and the per-test reopening of the package.
class DemoPicture : public Demo, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(DemoPicture, SliceIsADecodableJpeg)
{
    const PictureCase &c = GetParam();
    EXPECT_FALSE((pkg.*c.file).empty());
    ASSERT_GE(pkg.*c.offset, 0);
    std::vector<uint8_t> data;
    ASSERT_TRUE(TScreenSaverFile::ExtractToMemory(archive(), data, pkg.*c.offset, pkg.*c.size));
    EXPECT_TRUE(isJpeg(data));
    EXPECT_FALSE(decodeJpeg(data).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, DemoPicture,
    ::testing::Values(
        PictureCase{"Backdrop", &TScreenSaverFile::BackdropFile, &TScreenSaverFile::BackdropOffset,
                    &TScreenSaverFile::BackdropSize},
        PictureCase{"Logo", &TScreenSaverFile::LogoFile, &TScreenSaverFile::LogoOffset,
                    &TScreenSaverFile::LogoSize},
        PictureCase{"Preview", &TScreenSaverFile::PreviewFile, &TScreenSaverFile::PreviewOffset,
                    &TScreenSaverFile::PreviewSize}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Demo, ProgramNamedDemoLinksToThePlayer)
{
    ASSERT_TRUE(fs::is_symlink(outDir() / "Demo"));
    // canonical resolves the player path, so a link written to an equivalent path still matches.
    EXPECT_EQ(fs::read_symlink(outDir() / "Demo"), fs::canonical(player()));
}

} // namespace
