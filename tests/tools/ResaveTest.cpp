// ssptool resave: a package read and written back in the current version.
#include "ToolRunner.h"
#include "common/TempDir.h"
#include "package/PackageBuilder.h"
#include "package/ScreenSaverFile.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>

namespace {

// Runs info on a package and parses its JSON. A failing run is recorded, and the parsed result,
// which may be empty, is still returned.
QJsonObject infoOf(const std::string &path)
{
    const ToolRun run = RunTool({"info", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
}

// Sorted names of the folder's direct entries, so any leftover temporary file shows up in a
// comparison.
std::vector<std::string> folderListing(const std::filesystem::path &dir)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct VersionCase {
    const char *name;
    uint32_t version;
    friend void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.name; }
};

// Each version case gets its own TempDir.
class ResaveOldVersion : public ::testing::TestWithParam<VersionCase> {
protected:
    TempDir dir;
};

TEST_P(ResaveOldVersion, BecomesCurrentVersionWithTheSameSettings)
{
    const std::string in = dir.file("Old.ssp"), out = dir.file("New.ssp");
    // A package at the older version, built from default Values. As checked below, it holds two
    // media items and the second has the extension .swf.
    WriteBytes(in, PackageBuilder::make(GetParam().version, {}));

    const ToolRun run = RunTool({"resave", in, out});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto bytes = ReadBytes(out);
    ASSERT_GE(bytes.size(), 8u);
    // Bytes 4 to 7 of the output must be this fixed sequence, which differs from what the older
    // packages hold.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 8),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFD, 0xFF}));
    TMulitFile pkg;
    ASSERT_TRUE(pkg.Open(out, false));
    EXPECT_EQ(pkg.Version, 0x20000);
    EXPECT_EQ(pkg.MediaList.Count(), 2);
    // Each record's FileExt, derived on reading an old package, is now stored.
    TItemRecord r;
    // Index 1 is the swf item, whose FileExt must now be read from the file, not derived.
    pkg.MediaList.GetItem(1, r);
    EXPECT_EQ(r.FileExt, ".swf");

    QJsonObject before = infoOf(in), after = infoOf(out);
    // take removes Version from both objects, so the comparison that follows covers every other
    // field.
    EXPECT_EQ(before.take("Version"), QJsonValue(int(GetParam().version)));
    EXPECT_EQ(after.take("Version"), QJsonValue(0x20000));
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Versions, ResaveOldVersion,
                         ::testing::Values(VersionCase{"NoFileExtNoTheme", 0x10000},
                                           VersionCase{"NoTheme", 0x10004},
                                           VersionCase{"NoSaverId", 0x10005}),
                         [](const auto &info) { return std::string(info.param.name); });

class Resave : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("Saver.ssp");
};

// Resaving onto its own input must replace the file in place: the new contents must be exactly
// what Serialize gives for the loaded data, and no second file is left in the folder.
TEST_F(Resave, InPlaceReplacesTheFileAndLeavesNothingBeside)
{
    WriteBytes(path, PackageBuilder::make(0x10000, {}));
    const ToolRun run = RunTool({"resave", path, path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TMulitFile pkg;
    ASSERT_TRUE(pkg.Open(path, false));
    EXPECT_EQ(pkg.Version, 0x20000);
    EXPECT_EQ(pkg.Title, "Title");
    EXPECT_EQ(ReadBytes(path), pkg.Serialize());
    EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{"Saver.ssp"});
}

TEST_F(Resave, KeepsExternalItemsWhoseFileIsMissing)
{
    PackageBuilder::Values values;
    // An external item whose path does not exist. Resave must keep it as it is and not fail on the
    // missing file.
    values.media = {{1, "Gone", "/no/such/folder/gone.jpg", ".jpg", -1, 0, 0, 0, 0}};
    WriteBytes(path, PackageBuilder::make(0x20000, values));
    const std::string out = dir.file("Out.ssp");
    ASSERT_EQ(RunTool({"resave", path, out}).exitCode, 0);
    // The input is already at the version resave writes, so the output must match it byte for
    // byte.
    EXPECT_EQ(ReadBytes(out), ReadBytes(path));
}

TEST_F(Resave, ForeignFileIsRefusedAndTheOutputLeftAlone)
{
    auto bytes = PackageBuilder::make(0x20000, {});
    // Flipping every bit of byte 1 makes the signature check fail, as the expected message shows.
    bytes[1] ^= 0xFF;
    WriteBytes(path, bytes);
    const std::string out = dir.file("Out.ssp");
    // An output file that already exists must keep its content after a refused resave.
    WriteBytes(out, {'k', 'e', 'e', 'p'});

    const ToolRun run = RunTool({"resave", path, out});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("wrong signature"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(out), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{"Out.ssp", "Saver.ssp"}));
}

TEST_F(Resave, OutputInAMissingFolderFailsWithAMessage)
{
    WriteBytes(path, PackageBuilder::make(0x20000, {}));
    const ToolRun run = RunTool({"resave", path, dir.file("no-such-folder/Out.ssp")});
    EXPECT_NE(run.exitCode, 0);
    // The error must name the missing folder, so the user can see which part of the output path is
    // wrong.
    EXPECT_NE(run.err.find("no-such-folder"), std::string::npos) << run.err;
}

} // namespace
