/*
 * Checks the package reader and writer of TMulitFile against byte images built by
 * PackageBuilder::make. It covers field order, version-gated fields, text and count limits, item
 * lists whose external files are missing, and the rules for rewriting the file on disk. Each
 * PackageFormat test writes the bytes to Saver.ssp in a fresh temporary folder and opens them
 * through pkg, or feeds them straight to Parse. Results are read from the public fields or turned
 * back into bytes with Serialize. Round-trip tests compare those bytes, or the rewritten file,
 * with the builder's output, so a field the writer moves, drops or changes shows up as a byte
 * difference.
 */
#include "PackageBuilder.h"
#include "common/TempDir.h"
#include "package/ScreenSaverFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>

namespace {

// Serialize returns the package image in memory without touching the disk; tests compare it with
// PackageBuilder output or feed it back to Parse.
std::vector<uint8_t> writtenBytes(TScreenSaverFile &p) { return p.Serialize(); }

class PackageFormat : public ::testing::Test {
protected:
    // Writes bytes as a package and opens it.
    bool open(const std::vector<uint8_t> &bytes, bool readWrite = false)
    {
        // The file at path is overwritten on each call, so a test may open new bytes at the same
        // path after Close.
        WriteBytes(path, bytes);
        return pkg.Open(path, readWrite);
    }

    // dir must stay declared before path: members initialise in declaration order, and path's
    // initialiser calls dir.file.
    TempDir dir;
    std::string path = dir.file("Saver.ssp");
    TMulitFile pkg;
};

TEST_F(PackageFormat, HeaderBytesOfAFreshPackage)
{
    pkg.Title = "abc";
    const auto bytes = writtenBytes(pkg);
    // A fixed expected prefix for a default package whose only change is a three-character title,
    // compared byte for byte.
    const std::vector<uint8_t> head = {0x11, 0x00, 0x11, 0x00, 0xFF, 0xFF, 0xFD, 0xFF, 0x00, 0x00,
                                       0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x9E, 0x9D, 0x9C};
    // Checking the size first keeps the begin() + 19 slice inside the output.
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 19), head);
}

TEST_F(PackageFormat, FullVersion20000PackageReadsEveryField)
{
    ASSERT_TRUE(open(PackageBuilder::make(0x20000, {})));
    EXPECT_TRUE(pkg.IsOpen);
    EXPECT_EQ(pkg.FileName, path);
    EXPECT_EQ(pkg.SaverId, "ID-1");
    EXPECT_EQ(pkg.Title, "Title");
    EXPECT_EQ(pkg.EMail, "a@example.com");
    EXPECT_TRUE(pkg.DisableMouse);
    EXPECT_FALSE(pkg.DisableKeyPress);
    EXPECT_EQ(pkg.CaptionLocation, 5);
    EXPECT_EQ(pkg.CaptionFont.Name, "Arial");
    EXPECT_EQ(pkg.CaptionFont.Color, 0x00336699u);
    EXPECT_EQ(pkg.CaptionFont.Charset, 128);
    EXPECT_EQ(pkg.CaptionFont.Size, 14);
    // The builder stores 1 | 4 in the style cell; this expects those bits to read as fsBold |
    // fsUnderline.
    EXPECT_EQ(pkg.CaptionFont.Style, fsBold | fsUnderline);
    EXPECT_EQ(pkg.ImageInterval, 20);
    EXPECT_EQ(pkg.MovieDisplaySize, 4);
    EXPECT_EQ(pkg.FlashDisplaySize, 6);
    EXPECT_EQ(pkg.MusicInterval, 30);
    EXPECT_EQ(pkg.BackdropStyle, 2);
    EXPECT_EQ(pkg.BackdropColor, 0x00102030u);
    EXPECT_EQ(pkg.GradientDirection, 3);
    EXPECT_EQ(pkg.BackdropFile, "back.jpg");
    EXPECT_EQ(pkg.BackdropOffset, 150);
    EXPECT_EQ(pkg.BackdropSize, 60);
    EXPECT_EQ(pkg.BackdropLayout, 2);
    EXPECT_EQ(pkg.Reserved2, 41);
    EXPECT_EQ(pkg.TransitionOrder, 1);
    int32_t t[256];
    // GetTransitions copies into the caller's 256-entry buffer and returns the stored count, here
    // for the builder's default list 3, 7, 11.
    ASSERT_EQ(pkg.GetTransitions(t), 3);
    EXPECT_EQ(t[0], 3);
    EXPECT_EQ(t[2], 11);
    EXPECT_EQ(pkg.Note, "A note");
    EXPECT_EQ(pkg.Reserved13, -77);
    // Size before offset for the logo and the preview picture.
    EXPECT_EQ(pkg.LogoSize, 33);
    EXPECT_EQ(pkg.LogoOffset, 210);
    EXPECT_EQ(pkg.PreviewFile, "prev.jpg");
    EXPECT_EQ(pkg.PreviewSize, 44);
    EXPECT_EQ(pkg.PreviewOffset, 243);
    EXPECT_EQ(pkg.Reserved14, 8);
    EXPECT_EQ(pkg.ThemeName, "Luna");
    ASSERT_EQ(pkg.MediaList.Count(), 2);
    TItemRecord r;
    pkg.MediaList.GetItem(0, r);
    // The media record built with kind 1 reads back with mkImage there, and the rest in the order
    // caption, file name, extension, offset, size, width, height, reserved.
    EXPECT_EQ(r, (TItemRecord{"Sun", "sun.jpg", ".jpg", mkImage, 0, 100, 640, 480, 9}));
    ASSERT_EQ(pkg.MusicList.Count(), 1);
    pkg.MusicList.GetItem(0, r);
    EXPECT_EQ(r.FileName, "song.mp3");
    // The music record was built with offset -5; this check holds only if that stored value
    // compares equal to locWeb.
    EXPECT_EQ(r.Offset, locWeb);
}

// One format version and which gated fields a package of that version carries, matching the
// version gates in PackageBuilder::make and item.
struct VersionCase {
    const char *name;
    uint32_t version;
    bool hasSaverId, hasReserved14, hasThemeName, hasFileExt;
};

class PackageVersions : public PackageFormat, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(PackageVersions, GatedFieldsReadOnlyWhenPresentAndWrittenBackAsCurrentVersion)
{
    const VersionCase &c = GetParam();
    PackageBuilder::Values v;
    // Versions without stored extensions make the reader take one from the file name. Item 0's
    // name gives .jpg. Item 1's only dot is in a folder name, so its extension stays empty. Where
    // extensions are stored, item 0 carries .jpeg, showing that the stored value wins over the
    // name.
    v.media = {{1, "Pic", "C:\\Pics\\sun.jpg", c.hasFileExt ? ".jpeg" : "", 0, 10, 0, 0, 0},
               {1, "NoExt", "C:\\my.pics\\sun", "", 10, 10, 0, 0, 0}};
    ASSERT_TRUE(open(PackageBuilder::make(c.version, v)));
    // Version is read back as stored, not raised to the current one; only writing upgrades it.
    EXPECT_EQ(uint32_t(pkg.Version), c.version);
    EXPECT_EQ(pkg.SaverId, c.hasSaverId ? "ID-1" : "");
    // Gated fields absent from the file keep their defaults, zero and empty text.
    EXPECT_EQ(pkg.Reserved14, c.hasReserved14 ? 8 : 0);
    EXPECT_EQ(pkg.ThemeName, c.hasThemeName ? "Luna" : "");
    // Fields after the gates are still in step.
    ASSERT_EQ(pkg.MediaList.Count(), 2);
    TItemRecord r;
    pkg.MediaList.GetItem(0, r);
    EXPECT_EQ(r.FileExt, c.hasFileExt ? ".jpeg" : ".jpg");
    pkg.MediaList.GetItem(1, r);
    EXPECT_EQ(r.FileExt, "");
    ASSERT_EQ(pkg.MusicList.Count(), 1);

    // Written back, the package is the current version with every cell.
    const auto rewritten = writtenBytes(pkg);
    TMulitFile again;
    // Parse reads straight from memory, with no file involved.
    ASSERT_TRUE(again.Parse(rewritten.data(), rewritten.size()));
    EXPECT_EQ(again.Version, 0x20000);
    // Serializing the reparsed package gives the same bytes again, so the upgraded image is a
    // fixed point of read then write.
    EXPECT_EQ(writtenBytes(again), rewritten);
}

// Each case name becomes the test-name suffix, so a failure names the version.
INSTANTIATE_TEST_SUITE_P(
    Versions, PackageVersions,
    ::testing::Values(VersionCase{"v10000", 0x10000, false, false, false, false},
                      VersionCase{"v10004", 0x10004, false, true, false, true},
                      VersionCase{"v10005", 0x10005, false, true, true, true},
                      VersionCase{"v20000", 0x20000, true, true, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PackageFormat, Version20000RoundTripIsByteIdentical)
{
    const auto original = PackageBuilder::make(0x20000, {});
    ASSERT_TRUE(open(original, true));
    // Rewrite must reproduce the builder bytes exactly, so the writer emits every cell in the same
    // order and encoding as PackageBuilder.
    ASSERT_TRUE(pkg.Rewrite());
    EXPECT_EQ(ReadBytes(path), original);
}

TEST_F(PackageFormat, RoundTripMasksHighBitsOfByteFields)
{
    PackageBuilder::Values high;
    // 0x1200 has no bits in the low byte, so a masked field such as 5 | 0x1200 = 0x1205 reads back
    // as 5, and the written image equals the one built without high bits.
    high.byteFieldHighBits = 0x1200;
    ASSERT_TRUE(open(PackageBuilder::make(0x20000, high)));
    EXPECT_EQ(writtenBytes(pkg), PackageBuilder::make(0x20000, {}));
}

TEST_F(PackageFormat, ExternalItemsWithMissingFilesAreDropped)
{
    const std::string present = dir.file("img[1].jpg"); // brackets are no pattern
    WriteBytes(present, {1, 2, 3});
    PackageBuilder::Values v;
    // The external record whose file is absent is dropped. The missing beside-program file, the
    // web address and the archive record at offset 12 are all kept.
    v.media = {{1, "gone", dir.file("missing.jpg"), ".jpg", locExternal, 0, 0, 0, 0},
               {1, "here", present, ".jpg", locExternal, 0, 0, 0, 0},
               {1, "beside", "missing.jpg", ".jpg", locBesideProgram, 0, 0, 0, 0},
               {1, "web", "http://127.0.0.1/x.jpg", ".jpg", locWeb, 0, 0, 0, 0},
               {1, "archive", "missing.jpg", ".jpg", 12, 5, 0, 0, 0}};
    v.music = {{5, "gone", dir.file("missing.mp3"), ".mp3", locExternal, 0, 0, 0, 0}};
    ASSERT_TRUE(open(PackageBuilder::make(0x20000, v)));
    std::vector<std::string> captions;
    TItemRecord r;
    for (int i = 0; i < pkg.MediaList.Count(); ++i) {
        pkg.MediaList.GetItem(i, r);
        captions.push_back(r.Caption);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"here", "beside", "web", "archive"}));
    EXPECT_EQ(pkg.MusicList.Count(), 0);
    // The dropped record is held in MediaSetAside together with its index in the stored list, here
    // 0.
    ASSERT_EQ(pkg.MediaSetAside.size(), 1u);
    EXPECT_EQ(pkg.MediaSetAside[0].Position, 0);
    EXPECT_EQ(pkg.MediaSetAside[0].Record.Caption, "gone");
    // Music has its own set-aside list, separate from media.
    ASSERT_EQ(pkg.MusicSetAside.size(), 1u);
}

struct SetAsideCase {
    const char *name;
    std::vector<bool> present; // per media record: its external file exists
};

class SetAside : public PackageFormat, public ::testing::WithParamInterface<SetAsideCase> {};

TEST_P(SetAside, RecordsOfMissingFilesAreWrittenBackInTheirPlaces)
{
    PackageBuilder::Values v;
    v.media.clear();
    const auto &present = GetParam().present;
    // Files are created only for entries marked present; every entry is external, so each missing
    // one is set aside on open.
    for (size_t i = 0; i < present.size(); ++i) {
        const std::string name = dir.file("pic" + std::to_string(i) + ".jpg");
        if (present[i])
            WriteBytes(name, {1});
        v.media.push_back({1, "item " + std::to_string(i), name, ".jpg", locExternal, 0, 0, 0, 0});
    }
    // The external track has no file and is set aside; the web track stays, giving a music count
    // of 1.
    v.music = {{5, "track", dir.file("unplugged.mp3"), ".mp3", locExternal, 0, 0, 0, 0},
               {5, "web", "http://127.0.0.1/a.mp3", ".mp3", locWeb, 0, 0, 0, 0}};
    const auto original = PackageBuilder::make(0x20000, v);
    ASSERT_TRUE(open(original, true));
    EXPECT_EQ(size_t(pkg.MediaList.Count()),
              size_t(std::count(present.begin(), present.end(), true)));
    EXPECT_EQ(pkg.MusicList.Count(), 1);
    ASSERT_TRUE(pkg.Rewrite());
    // Rewriting reinserts the set-aside records at their original positions and reproduces the
    // original bytes, whether the missing records are first, in the middle, last, all of them or
    // alternating.
    EXPECT_EQ(ReadBytes(path), original);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SetAside,
    ::testing::Values(SetAsideCase{"NoneMissing", {true, true}},
                      SetAsideCase{"FirstMissing", {false, true, true}},
                      SetAsideCase{"MiddleMissing", {true, false, true}},
                      SetAsideCase{"LastMissing", {true, true, false}},
                      SetAsideCase{"AllMissing", {false, false, false}},
                      SetAsideCase{"Alternating", {false, true, false, true, false}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PackageFormat, SetAsideRecordsAreClearedByClose)
{
    PackageBuilder::Values v;
    v.media = {{1, "gone", dir.file("missing.jpg"), ".jpg", locExternal, 0, 0, 0, 0}};
    ASSERT_TRUE(open(PackageBuilder::make(0x20000, v)));
    EXPECT_EQ(pkg.MediaSetAside.size(), 1u);
    // Close empties MediaSetAside along with the visible lists.
    pkg.Close();
    EXPECT_TRUE(pkg.MediaSetAside.empty());
}

TEST_F(PackageFormat, ChangedOnDiskTellsAnotherFileFromTheOneOpened)
{
    const auto bytes = PackageBuilder::make(0x20000, {});
    ASSERT_TRUE(open(bytes, true));
    // Straight after open, the file on disk is the one that was read.
    EXPECT_FALSE(pkg.ChangedOnDisk());
    pkg.SetImageInterval(9);
    ASSERT_TRUE(pkg.Rewrite());
    EXPECT_FALSE(pkg.ChangedOnDisk()); // our own save is the file we know

    WriteBytes(dir.file("other.ssp"), ReadBytes(path));
    // Rename puts a different file at the same path with identical bytes; ChangedOnDisk still
    // reports true, so equal content alone does not count as unchanged.
    std::filesystem::rename(dir.file("other.ssp"), path); // same bytes, replaced
    EXPECT_TRUE(pkg.ChangedOnDisk());
    pkg.Close();

    ASSERT_TRUE(open(bytes, true));
    auto longer = bytes;
    longer.push_back(0); // written in place by another program
    WriteBytes(path, longer);
    // The same path grown by one byte is reported as changed.
    EXPECT_TRUE(pkg.ChangedOnDisk());
    std::filesystem::remove(path);
    // A package removed from disk also counts as changed.
    EXPECT_TRUE(pkg.ChangedOnDisk());
}

// Walks /proc/self/fd, which Linux provides, and keeps the descriptors whose link target is the
// package path. Exactly one must exist and carry FD_CLOEXEC, for both read-only and read-write
// opens.
TEST_F(PackageFormat, ThePackageDescriptorIsNotInheritedByPrograms)
{
    for (bool readWrite : {false, true}) {
        ASSERT_TRUE(open(PackageBuilder::make(0x20000, {}), readWrite));
        int found = 0;
        for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            const auto target = std::filesystem::read_symlink(entry.path(), ec);
            // The error_code overload keeps an entry that cannot be read as a link from throwing;
            // such entries are skipped.
            if (ec || target != std::filesystem::path(path))
                continue;
            const int fd = std::stoi(entry.path().filename().string());
            ++found;
            EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "read-write " << readWrite;
        }
        EXPECT_EQ(found, 1);
        pkg.Close();
    }
}

TEST_F(PackageFormat, WrongSignatureFailsOpenAndLeavesDefaults)
{
    auto bytes = PackageBuilder::make(0x20000, {});
    // Flipping the lowest bit of the first signature byte is enough to make Open fail.
    bytes[0] ^= 0x01;
    EXPECT_FALSE(open(bytes, true));
    EXPECT_FALSE(pkg.IsOpen);
    EXPECT_TRUE(pkg.Title.empty());
    EXPECT_EQ(pkg.MediaList.Count(), 0);
    // After a failed open there is nothing to write: Rewrite refuses, and the file keeps the
    // altered bytes.
    EXPECT_FALSE(pkg.Rewrite());
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(PackageFormat, MissingFileFailsOpenButKeepsTheName)
{
    EXPECT_FALSE(pkg.Open(dir.file("nothing.ssp"), false));
    // Unlike Close, a failed Open leaves FileName set to the requested path.
    EXPECT_EQ(pkg.FileName, dir.file("nothing.ssp"));
    EXPECT_FALSE(pkg.IsOpen);
}

TEST_F(PackageFormat, EveryTruncationIsRefusedWithoutCrashing)
{
    const auto full = PackageBuilder::make(0x20000, {});
    // Every proper prefix, from empty up to one byte short, must be refused, so no cut-off package
    // passes as complete, down to a missing last byte of the final music record.
    for (size_t len = 0; len < full.size(); ++len) {
        TMulitFile p;
        EXPECT_FALSE(p.Parse(full.data(), len)) << "length " << len;
    }
    TMulitFile p;
    EXPECT_TRUE(p.Parse(full.data(), full.size()));
}

TEST_F(PackageFormat, LongTextIsCutTo255BytesAndFollowingCellsStayInStep)
{
    PackageBuilder::Values v;
    // 300 bytes are written and 255 kept; the reader still skips the other 45, or AuthorName would
    // be read from inside the title.
    v.title = std::string(300, 'x');
    ASSERT_TRUE(open(PackageBuilder::make(0x20000, v)));
    EXPECT_EQ(pkg.Title, std::string(255, 'x'));
    EXPECT_EQ(pkg.AuthorName, "Author");
    EXPECT_EQ(pkg.MediaList.Count(), 2);
}

TEST_F(PackageFormat, TextEndsAtADecodedZeroByte)
{
    PackageBuilder::Values v;
    // Length 5 with a zero at index 2: Title ends at the zero, yet all five bytes are consumed, as
    // the correct AuthorName after it shows.
    v.title = std::string("ab\0cd", 5);
    ASSERT_TRUE(open(PackageBuilder::make(0x20000, v)));
    EXPECT_EQ(pkg.Title, "ab");
    EXPECT_EQ(pkg.AuthorName, "Author");
}

TEST_F(PackageFormat, HighAnsiBytesStayAsStored)
{
    PackageBuilder::Values v;
    // Bytes from 0x80 up are kept as stored, with no character-set conversion.
    v.title = "Caf\xE9 \x80 \xFF";
    ASSERT_TRUE(open(PackageBuilder::make(0x20000, v)));
    EXPECT_EQ(pkg.Title, "Caf\xE9 \x80 \xFF");
}

TEST_F(PackageFormat, TransitionListsBeyond256KeepTheFirst256AndStayInStep)
{
    PackageBuilder::Values v;
    v.transitions.clear();
    // Values 1 to 300, so entry 255 holds 256. The first 256 are kept and the other 44 are
    // skipped, so Note and the media list still line up.
    for (int i = 0; i < 300; ++i)
        v.transitions.push_back(i + 1);
    ASSERT_TRUE(open(PackageBuilder::make(0x20000, v)));
    int32_t t[256];
    ASSERT_EQ(pkg.GetTransitions(t), 256);
    EXPECT_EQ(t[255], 256);
    EXPECT_EQ(pkg.Note, "A note");
    EXPECT_EQ(pkg.MediaList.Count(), 2);
}

TEST_F(PackageFormat, NegativeCountsReadNoEntries)
{
    PackageBuilder::Values v;
    v.transitions.clear();
    // The stored count is -4, with no entries after it.
    v.transitionCount = -4;
    auto bytes = PackageBuilder::make(0x20000, v);
    ASSERT_TRUE(open(bytes));
    int32_t t[256] = {};
    // GetTransitions returns the stored count even when it is negative, and writes nothing into
    // the buffer.
    EXPECT_EQ(pkg.GetTransitions(t), -4);
    EXPECT_EQ(t[0], 0);
    // Written back, the stored count is kept.
    EXPECT_EQ(writtenBytes(pkg), bytes);

    // A negative item count is an empty list, and the music list after it still reads.
    PackageBuilder::Values noMedia;
    noMedia.media.clear();
    auto withNegative = PackageBuilder::make(0x20000, noMedia);
    // The media count cell sits just before the music list: count(4) + one music record.
    const size_t musicRecord = 4 + 4 + 4 + 8 + 4 + 4 + 20;
    // Counting back from the end: the music record, then the music count cell, then the media
    // count cell itself, with no media records between them.
    const size_t mediaCountAt = withNegative.size() - 4 - musicRecord - 4;
    for (int i = 0; i < 4; ++i)
        withNegative[mediaCountAt + i] = uint8_t(~(uint32_t(-3) >> (8 * i)));
    TMulitFile p;
    ASSERT_TRUE(p.Parse(withNegative.data(), withNegative.size()));
    EXPECT_EQ(p.MediaList.Count(), 0);
    EXPECT_EQ(p.MusicList.Count(), 1);
}

TEST_F(PackageFormat, AbsurdCountsInAShortFileAreRefused)
{
    PackageBuilder::Values v;
    v.media.clear();
    v.music.clear();
    auto bytes = PackageBuilder::make(0x20000, v);
    // Media count says two billion records; the file holds none.
    const size_t mediaCountAt = bytes.size() - 8;
    for (int i = 0; i < 4; ++i)
        bytes[mediaCountAt + i] = uint8_t(~(uint32_t(0x7FFFFFFF) >> (8 * i)));
    TMulitFile p;
    EXPECT_FALSE(p.Parse(bytes.data(), bytes.size()));

    // A string cell claiming 4 GB.
    auto text = PackageBuilder::make(0x20000, {});
    // Bytes 8 to 11 are SaverId's length, which str writes without complementing, so four 0xFF
    // bytes give a length of 0xFFFFFFFF.
    text[8] = text[9] = text[10] = text[11] = 0xFF;
    TMulitFile q;
    EXPECT_FALSE(q.Parse(text.data(), text.size()));
}

TEST_F(PackageFormat, RewriteReplacesTheFileAndKeepsItOpen)
{
    // A version 0x10000 package opened read-write is written back as 0x20000, keeping unchanged
    // fields such as Title.
    ASSERT_TRUE(open(PackageBuilder::make(0x10000, {}), true));
    pkg.SetImageInterval(42);
    ASSERT_TRUE(pkg.Rewrite());
    TMulitFile reread;
    ASSERT_TRUE(reread.Open(path, false));
    EXPECT_EQ(reread.ImageInterval, 42);
    EXPECT_EQ(reread.Version, 0x20000);
    EXPECT_EQ(reread.Title, "Title");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(PackageFormat, RewriteThatCannotWriteReportsFailureAndKeepsTheOldBytes)
{
    const std::filesystem::path sub = dir.path() / "sub";
    std::filesystem::create_directory(sub);
    const std::string inSub = (sub / "Saver.ssp").string();
    const auto original = PackageBuilder::make(0x20000, {});
    WriteBytes(inSub, original);
    ASSERT_TRUE(pkg.Open(inSub, true));
    // The folder disappears under the open package: the new content has nowhere to go.
    std::filesystem::rename(sub, dir.path() / "moved");
    pkg.SetImageInterval(3);
    EXPECT_FALSE(pkg.Rewrite());
    // The failed save leaves the file it was opened from, now under moved, with its original
    // bytes, so nothing was written through the open descriptor.
    EXPECT_EQ(ReadBytes((dir.path() / "moved" / "Saver.ssp").string()), original);
}

TEST_F(PackageFormat, RewriteNeedsAReadWriteOpenPackage)
{
    EXPECT_FALSE(pkg.Rewrite()); // never opened
    const auto bytes = PackageBuilder::make(0x20000, {});
    // A read-only open still allows setters, but not Rewrite; the file keeps its bytes.
    ASSERT_TRUE(open(bytes, false));
    pkg.SetImageInterval(2);
    EXPECT_FALSE(pkg.Rewrite()); // read-only
    EXPECT_EQ(ReadBytes(path), bytes);
    pkg.Close();
    EXPECT_FALSE(pkg.Rewrite()); // closed
}

TEST_F(PackageFormat, RewriteThroughASymbolicLinkKeepsTheLink)
{
    const auto bytes = PackageBuilder::make(0x20000, {});
    WriteBytes(dir.file("real.ssp"), bytes);
    // path is a symbolic link to real.ssp.
    std::filesystem::create_symlink(dir.file("real.ssp"), path);
    ASSERT_TRUE(pkg.Open(path, true));
    pkg.SetMusicInterval(9);
    ASSERT_TRUE(pkg.Rewrite());
    // The link survives the save and the new interval is found in real.ssp, so Rewrite writes the
    // link's target rather than replacing the link.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    TMulitFile reread;
    ASSERT_TRUE(reread.Open(dir.file("real.ssp"), false));
    EXPECT_EQ(reread.MusicInterval, 9);
}

TEST_F(PackageFormat, CloseReturnsToDefaults)
{
    ASSERT_TRUE(open(PackageBuilder::make(0x20000, {})));
    // Close resets every setting, clears FileName and empties both lists and the transitions.
    EXPECT_TRUE(pkg.Close());
    EXPECT_FALSE(pkg.IsOpen);
    EXPECT_TRUE(pkg.FileName.empty());
    EXPECT_EQ(pkg.ImageInterval, 15);
    EXPECT_TRUE(pkg.Title.empty());
    EXPECT_EQ(pkg.MediaList.Count(), 0);
    EXPECT_EQ(pkg.MusicList.Count(), 0);
    int32_t t[256];
    EXPECT_EQ(pkg.GetTransitions(t), 0);
}

TEST_F(PackageFormat, EmptyTextAndEmptyTransitionListTakeOneCellEach)
{
    TMulitFile fresh;
    // A default object, so SaverId and the transition list are both empty.
    const auto bytes = writtenBytes(fresh);
    // SaverId at offset 8 is empty: four zero bytes, then Title's count.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 12),
              (std::vector<uint8_t>{0, 0, 0, 0}));
    TMulitFile back;
    ASSERT_TRUE(back.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(writtenBytes(back), bytes);
}

} // namespace
