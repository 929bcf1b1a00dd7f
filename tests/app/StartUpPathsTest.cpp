/*
 * Checks the path helpers used at start-up. The package and archive names are found by replacing
 * only the last extension of the file name, and folders and joins work on "/"-separated paths.
 */
#include "app/StartUp.h"

#include <gtest/gtest.h>

namespace {

TEST(StartUpPaths, PackageBesideTheProgram)
{
    // Only a dot in the file name itself counts, so the dot in "My.Saver" is kept. A name without
    // a dot gets ".ssp" appended, and "a.b.c" loses only ".c".
    EXPECT_EQ(PackagePathFor("/savers/My.Saver/Night.scr"), "/savers/My.Saver/Night.ssp");
    EXPECT_EQ(PackagePathFor("/savers/My.Saver/Night"), "/savers/My.Saver/Night.ssp");
    EXPECT_EQ(PackagePathFor("/savers/Demo"), "/savers/Demo.ssp");
    EXPECT_EQ(PackagePathFor("/savers/a.b.c"), "/savers/a.b.ssp");
}

TEST(StartUpPaths, ArchiveReplacesThePackageExtension)
{
    EXPECT_EQ(ArchivePathFor("/savers/Night.ssp"), "/savers/Night.mda");
    // The ".ssp" in the folder name is untouched; only the file's own extension changes.
    EXPECT_EQ(ArchivePathFor("/x.ssp.d/Night.ssp"), "/x.ssp.d/Night.mda");
}

TEST(StartUpPaths, FoldersAndJoins)
{
    EXPECT_EQ(FolderOf("/savers/Night.scr"), "/savers");
    EXPECT_EQ(FolderOf("/Night.scr"), "/");
    // Backslashes in the relative part become slashes, and joining onto "/" does not double the
    // slash.
    EXPECT_EQ(JoinPath("/savers", "pics\\sun.jpg"), "/savers/pics/sun.jpg");
    EXPECT_EQ(JoinPath("/", "sun.jpg"), "/sun.jpg");
}

} // namespace
