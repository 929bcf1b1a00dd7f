// Saving over somebody's only copy, as an ordinary user: the save is refused where the user may
// not write, goes in place where a rename would lose the folder's or the file's properties, and
// keeps owner, group, mode and links. Under root the saving part runs in a child that has
// dropped to the user "nobody".
#include "common/TempDir.h"
#include "platform/SafeFileWrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// kOld is nine bytes and kNew three, so a save that wrote the new bytes without cutting the file
// short would leave "new bytes" and fail the content checks.
const std::vector<uint8_t> kOld = {'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w'};

// The ids the saving child switches to before it calls the save.
struct User {
    uid_t uid;
    gid_t gid;
};

// The user the saving part runs as: "nobody" under root, else the current user.
std::optional<User> savingUser()
{
    // Without root the test cannot change user, so the save runs as the current effective ids.
    if (::geteuid() != 0)
        return User{::geteuid(), ::getegid()};
    // Under root, nullopt when the system has no "nobody" entry; every caller then skips.
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        return std::nullopt;
    return User{nobody->pw_uid, nobody->pw_gid};
}

// Runs save in a child as user; the child's exit status is the SaveMethod, 9 when the
// privileges could not be dropped.
int saveAs(const User &user, const std::function<SaveMethod()> &save)
{
    // Only the forked child gives up root, so the process running the tests keeps its privileges;
    // the result comes back only through the child's exit status.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Ids are dropped only when running as root and the target user differs, so for an
        // ordinary user the save runs unchanged. Supplementary groups and the gid go first,
        // because once setuid leaves root the process can no longer change them. _exit skips the
        // atexit handlers and stdio flushing that the child shares with the parent.
        if (::geteuid() == 0 && ::geteuid() != user.uid) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
                ::_exit(9);
        }
        ::_exit(int(save()));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // -1 when the child did not exit normally, for example when a signal killed it during the
    // save.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One row of the table: how the folder and the file are set up before the save, and which
// SaveMethod the save must report.
struct PermissionCase {
    const char *name;
    bool folderWritable;
    mode_t fileMode;
    bool secondLink;
    bool ownedByOther; // owned by root, writable through the group (needs root to set up)
    SaveMethod expected;
};

class SaveAsUser : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(SaveAsUser, PermissionTable)
{
    // The name field is used only for the test's name.
    const PermissionCase &c = GetParam();
    const std::optional<User> user = savingUser();
    if (!user)
        GTEST_SKIP() << "no user to drop to";
    // Only root can chown the file to root, so these rows are skipped for an ordinary user.
    if (c.ownedByOther && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file another owner";

    TempDir dir;
    // A subfolder, so that its mode can be changed without touching the temporary directory
    // itself.
    const fs::path folder = dir.path() / "saver";
    fs::create_directory(folder);
    const std::string file = (folder / "Night.ssp").string();
    WriteBytes(file, kOld);
    // The second name raises st_nlink to 2.
    if (c.secondLink)
        fs::create_hard_link(file, folder / "Night-copy.ssp");
    // Under root every path was created by root, so the folder and file go to the saving user, and
    // the temporary directory gets 0755 so that user can enter it. For ownedByOther the owner is
    // root and the group is the user's, so with 0664 the user can write only through the group
    // bit.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(folder.c_str(), user->uid, user->gid), 0);
        ASSERT_EQ(c.ownedByOther ? ::chown(file.c_str(), 0, user->gid)
                                 : ::chown(file.c_str(), user->uid, user->gid),
                  0);
    }
    ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
    // A 0555 folder lets the user open the file but not create or rename anything beside it.
    ASSERT_EQ(::chmod(folder.c_str(), c.folderWritable ? 0755 : 0555), 0);
    // Taken after all setup, so the comparison shows only what the save changed.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    // The lambda runs in the forked child, which has its own copy of file and kNew.
    const int method = saveAs(*user, [&] {
        return SaveFileContents(file, kNew.data(), kNew.size()).Method;
    });
    if (method == 9)
        GTEST_SKIP() << "root could not drop its privileges";
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(method, int(c.expected));

    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A failed save must leave the old bytes; every other result must leave exactly kNew.
    EXPECT_EQ(ReadBytes(file), c.expected == SaveMethod::Failed ? kOld : kNew);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // st_mode includes the permission bits, so ModeIsKept fails if the file ends up with another
    // mode such as 0644.
    EXPECT_EQ(after.st_mode, before.st_mode);
    // For HardLinkedWritesInPlace the count must stay 2; a file renamed over one name would drop
    // it to 1.
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    if (c.expected == SaveMethod::InPlace) {
        // The same inode shows the bytes went into the existing file rather than a new one put in
        // its place.
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    if (c.secondLink) {
        // Both names must read the same bytes, which holds only if the shared inode itself was
        // written.
        EXPECT_EQ(ReadBytes((folder / "Night-copy.ssp").string()), ReadBytes(file));
    }
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
              c.secondLink ? 2 : 1);
}

// Each row's name, returned by the lambda, becomes the test's suffix, so names must be letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveAsUser,
    ::testing::Values(
        PermissionCase{"WritableFolderReplaces", true, 0644, false, false, SaveMethod::Replaced},
        PermissionCase{"ModeIsKept", true, 0600, false, false, SaveMethod::Replaced},
        PermissionCase{"ReadOnlyFolderWritesInPlace", false, 0644, false, false,
                       SaveMethod::InPlace},
        PermissionCase{"HardLinkedWritesInPlace", true, 0644, true, false, SaveMethod::InPlace},
        PermissionCase{"ReadOnlyFileIsRefused", true, 0444, false, false, SaveMethod::Failed},
        PermissionCase{"ReadOnlyFileInReadOnlyFolderIsRefused", false, 0444, false, false,
                       SaveMethod::Failed},
        PermissionCase{"OtherOwnerWritesInPlace", true, 0664, false, true, SaveMethod::InPlace}),
    [](const auto &info) { return std::string(info.param.name); });

// Root saving a user's file: the save reports Replaced, yet the user's owner, group and 0640 mode
// must survive it. The 07777 mask drops the file-type bits before the mode is compared.
TEST(SaveFileContents, RootKeepsTheOwnerOfAUsersFile)
{
    const std::optional<User> user = savingUser();
    if (::geteuid() != 0 || !user)
        GTEST_SKIP() << "needs root";
    TempDir dir;
    const std::string file = dir.file("Night.ssp");
    WriteBytes(file, kOld);
    ASSERT_EQ(::chown(file.c_str(), user->uid, user->gid), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const SaveResult r = SaveFileContents(file, kNew.data(), kNew.size());
    EXPECT_EQ(r.Method, SaveMethod::Replaced);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, user->uid);
    EXPECT_EQ(after.st_gid, user->gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(file), kNew);
}

// With a user attribute set, the save must go InPlace even in a writable folder, and the attribute
// must still read back with its four bytes.
TEST(SaveFileContents, ExtendedAttributesStayWithTheFile)
{
    TempDir dir;
    const std::string file = dir.file("Night.ssp");
    WriteBytes(file, kOld);
    if (::setxattr(file.c_str(), "user.author.note", "mine", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    const SaveResult r = SaveFileContents(file, kNew.data(), kNew.size());
    EXPECT_EQ(r.Method, SaveMethod::InPlace);
    // Eight zeroed bytes, so the four-byte value is terminated for EXPECT_STREQ.
    char value[8] = {};
    EXPECT_EQ(::getxattr(file.c_str(), "user.author.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "mine");
    EXPECT_EQ(ReadBytes(file), kNew);
}

// The space and brackets in the name check that the message quotes the path exactly as given.
// "Permission denied" is the usual strerror text for EACCES.
TEST(SaveFileContents, ARefusalNamesTheFileAndTheSystemsReason)
{
    TempDir dir;
    const std::string file = dir.file("Night [HD].ssp");
    WriteBytes(file, kOld);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0); // refused even for root: no write bit at all
    const SaveResult r = SaveFileContents(file, kNew.data(), kNew.size());
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.Error.find(file), std::string::npos) << r.Error;
    EXPECT_NE(r.Error.find("Permission denied"), std::string::npos) << r.Error;
    EXPECT_EQ(r.ErrorCode, EACCES);
    EXPECT_EQ(ReadBytes(file), kOld);
}

// A save to a path with no file fails, names the file, and does not create it.
TEST(SaveFileContents, AMissingFileIsNotCreated)
{
    TempDir dir;
    const SaveResult r = SaveFileContents(dir.file("gone.ssp"), kNew.data(), kNew.size());
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.Error.find("gone.ssp"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("gone.ssp")));
}

// Equal identities for an unchanged file. A same-sized file renamed over the name has another
// inode, and an in-place write changes the size; either makes the identity differ. After removal,
// Exists is false.
TEST(FileIdentity, TellsAReplacedOrRewrittenFileFromTheSameOne)
{
    TempDir dir;
    const std::string file = dir.file("a.ssp");
    WriteBytes(file, kOld);
    const FileIdentity first = IdentityOf(file);
    EXPECT_TRUE(first.Exists);
    EXPECT_EQ(IdentityOf(file), first);

    WriteBytes(dir.file("b.ssp"), kOld);
    fs::rename(dir.file("b.ssp"), file); // same size, another inode
    EXPECT_NE(IdentityOf(file), first);

    const FileIdentity second = IdentityOf(file);
    WriteBytes(file, kNew); // in place, another size
    EXPECT_NE(IdentityOf(file), second);

    fs::remove(file);
    EXPECT_FALSE(IdentityOf(file).Exists);
}

} // namespace
