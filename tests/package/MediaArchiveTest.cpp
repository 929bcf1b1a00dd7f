/*
 * Tests TScreenSaverFile's extraction of a byte range from an archive into a destination file,
 * into memory, or into a named entry inside a folder. Each test gets a fresh temporary folder with
 * a 1000-byte archive, and results are compared with slices of the same bytes. Bad ranges, missing
 * files, link destinations and unsafe entry names are checked for both the result returned and
 * what they leave on disk.
 */
#include "common/TempDir.h"
#include "package/ScreenSaverFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class MediaArchive : public ::testing::Test {
protected:
    // Byte i is i × 7 wrapped to 8 bits, so neighbouring bytes always differ and a slice read from
    // the wrong offset will not match.
    void SetUp() override
    {
        for (int i = 0; i < 1000; ++i)
            content.push_back(uint8_t(i * 7));
        WriteBytes(archive, content);
    }
    // The expected bytes for a range, taken from the content written to the archive.
    std::vector<uint8_t> slice(size_t offset, size_t size) const
    {
        return {content.begin() + long(offset), content.begin() + long(offset + size)};
    }

    // Declared before archive and dest, whose initialisers call dir.file, so dir must be
    // constructed first.
    TempDir dir;
    std::string archive = dir.file("Saver.mda");
    std::string dest = dir.file("out.bin");
    std::vector<uint8_t> content;
};

struct SliceCase {
    const char *name;
    // Signed, so the cases can pass negative offsets and sizes.
    int32_t offset, size;
    bool ok;
};

class ArchiveSlices : public MediaArchive, public ::testing::WithParamInterface<SliceCase> {};

TEST_P(ArchiveSlices, CopyExactlyTheSliceOrFail)
{
    const auto &c = GetParam();
    // A longer existing file must be cut down to the slice, not overwritten in place.
    WriteBytes(dest, std::vector<uint8_t>(5000, 0xAB)); // an older, longer file is replaced
    const std::string result = TScreenSaverFile::ExtractToFile(archive, dest, c.offset, c.size);
    // Starts non-empty, so the test can see the buffer replaced on success and emptied on failure.
    std::vector<uint8_t> memory{1, 2, 3};
    const bool inMemory = TScreenSaverFile::ExtractToMemory(archive, memory, c.offset, c.size);
    EXPECT_EQ(inMemory, c.ok);
    if (c.ok) {
        EXPECT_EQ(result, dest);
        EXPECT_EQ(ReadBytes(dest), slice(size_t(c.offset), size_t(c.size)));
        EXPECT_EQ(memory, slice(size_t(c.offset), size_t(c.size)));
    } else {
        EXPECT_EQ(result, "");
        EXPECT_TRUE(std::filesystem::exists(dest)); // created, left empty
        EXPECT_EQ(std::filesystem::file_size(dest), 0u);
        EXPECT_TRUE(memory.empty());
    }
}

// A range ending past byte 1000 fails; 1000 + 1 and 900 + 101 both end at 1001. Size zero succeeds
// and copies nothing.
INSTANTIATE_TEST_SUITE_P(
    Slices, ArchiveSlices,
    ::testing::Values(SliceCase{"wholeArchive", 0, 1000, true},
                      SliceCase{"middle", 100, 250, true},
                      SliceCase{"lastByte", 999, 1, true},
                      SliceCase{"sizeZero", 10, 0, true},
                      SliceCase{"oneByteAtEnd", 1000, 1, false},
                      SliceCase{"pastTheEnd", 900, 101, false},
                      SliceCase{"negativeSize", 0, -1, false},
                      SliceCase{"negativeOffset", -5, 10, false},
                      SliceCase{"hugeSize", 0, 0x7FFFFFFF, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MediaArchive, MissingArchiveRaisesAndCreatesNothing)
{
    std::vector<uint8_t> memory;
    EXPECT_THROW(TScreenSaverFile::ExtractToFile(dir.file("none.mda"), dest, 0, 1), ArchiveError);
    // The missing archive is noticed before the destination is created.
    EXPECT_FALSE(std::filesystem::exists(dest));
    EXPECT_THROW(TScreenSaverFile::ExtractToMemory(dir.file("none.mda"), memory, 0, 1),
                 ArchiveError);
}

TEST_F(MediaArchive, DestinationThatCannotBeCreatedRaises)
{
    EXPECT_THROW(TScreenSaverFile::ExtractToFile(archive, dir.file("no/such/folder/x"), 0, 1),
                 ArchiveError);
}

TEST_F(MediaArchive, DestinationLinkIsReplacedNotWrittenThrough)
{
    const std::string victim = dir.file("victim");
    WriteBytes(victim, {9, 9, 9});
    std::filesystem::create_symlink(victim, dest);
    // The link at dest is replaced by a regular file holding the slice, and the file it pointed to
    // keeps its bytes.
    EXPECT_EQ(TScreenSaverFile::ExtractToFile(archive, dest, 0, 4), dest);
    EXPECT_FALSE(std::filesystem::is_symlink(dest));
    EXPECT_EQ(ReadBytes(victim), (std::vector<uint8_t>{9, 9, 9}));
}

class EntryNames : public MediaArchive, public ::testing::WithParamInterface<const char *> {};

TEST_P(EntryNames, NamesThatCouldLeaveTheFolderAreRefused)
{
    const std::filesystem::path temp = dir.path() / "Temp";
    std::filesystem::create_directory(temp);
    EXPECT_EQ(TScreenSaverFile::ExtractEntryToFolder(archive, temp.string(), GetParam(), 0, 10),
              "");
    // Nothing was written anywhere but the archive itself.
    EXPECT_TRUE(std::filesystem::is_empty(temp));
    // Exactly two entries, the archive and the Temp folder, so no output was created beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);
}

// The empty name, dot names, parent references, names with either separator and absolute paths are
// all refused.
INSTANTIATE_TEST_SUITE_P(Refused, EntryNames,
                         ::testing::Values("", ".", "..", "../escape.swf", "sub/clip.swf",
                                           "..\\escape.swf", "/etc/passwd"));

TEST_F(MediaArchive, PlainEntryNameExtractsIntoTheFolder)
{
    const std::filesystem::path temp = dir.path() / "Temp";
    std::filesystem::create_directory(temp);
    const std::string got =
        TScreenSaverFile::ExtractEntryToFolder(archive, temp.string(), "clip..swf", 10, 20);
    // Dots inside a plain name are allowed; only names that could leave the folder are refused.
    EXPECT_EQ(got, (temp / "clip..swf").string());
    EXPECT_EQ(ReadBytes(got), slice(10, 20));
}

} // namespace
