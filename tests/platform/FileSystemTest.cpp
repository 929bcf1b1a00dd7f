/*
 * Checks four platform helpers. OpenRegularFile opens regular files and links to them, and refuses
 * FIFOs, folders, devices and missing names without blocking. PathExists treats only * and ? as
 * wildcards. ProgramFileFrom and StartedProgramFile give an absolute program path without
 * resolving links. SingleInstanceLock grants one holder per name, frees the name when the holder
 * ends or is killed, and does not count another user's lock file as a live holder.
 */
#include "common/Process.h"
#include "common/TempDir.h"
#include "platform/FileSystem.h"
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct OpenCase {
    const char *name;
    std::function<std::string(const TempDir &)> make; // returns the path to open
    // Whether OpenRegularFile must return a descriptor for that path.
    bool opens;
};

class OpenRegular : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenRegular, OnlyRegularFilesOpenAndNothingBlocks)
{
    TempDir dir;
    const std::string path = GetParam().make(dir);
    const int fd = OpenRegularFile(path);
    EXPECT_EQ(fd >= 0, GetParam().opens);
    if (fd < 0)
        return;
    // Open for blocking reads again, and gone with the process's children.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    char byte = 0;
    EXPECT_EQ(::read(fd, &byte, 1), 1);
    EXPECT_EQ(byte, 7);
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenRegular,
    ::testing::Values(
        OpenCase{"RegularFile", [](const TempDir &d) { WriteBytes(d.file("a.jpg"), {7}); return d.file("a.jpg"); }, true},
        OpenCase{"LinkToARegularFile", [](const TempDir &d) {
                     WriteBytes(d.file("a.jpg"), {7});
                     // b.jpg is a link, and it opens because its target is a regular file.
                     std::filesystem::create_symlink(d.file("a.jpg"), d.file("b.jpg"));
                     return d.file("b.jpg"); }, true},
        // Nobody writes to the FIFO: a blocking open would never return.
        OpenCase{"Fifo", [](const TempDir &d) { ::mkfifo(d.file("f.jpg").c_str(), 0600); return d.file("f.jpg"); }, false},
        OpenCase{"Folder", [](const TempDir &d) { return d.path().string(); }, false},
        OpenCase{"CharacterDevice", [](const TempDir &) { return std::string("/dev/zero"); }, false},
        OpenCase{"Missing", [](const TempDir &d) { return d.file("none.jpg"); }, false},
        OpenCase{"EmptyName", [](const TempDir &) { return std::string(); }, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct ExistsCase {
    const char *name;
    std::string pattern; // relative to the folder holding sun.jpg, a[1].jpg and x [HD].ssp
    bool exists;
};

class PathExistsTable : public ::testing::TestWithParam<ExistsCase> {};

TEST_P(PathExistsTable, OnlyStarAndQuestionMarkAreWildcards)
{
    TempDir dir;
    // On POSIX, backslash is an ordinary file-name character, so back\slash.jpg is one file in the
    // folder.
    for (const char *name : {"sun.jpg", "a[1].jpg", "x [HD].ssp", "back\\slash.jpg"})
        WriteBytes(dir.file(name), {1});
    const std::string &pattern = GetParam().pattern;
    // An empty pattern is passed as an empty string rather than being joined to the folder.
    EXPECT_EQ(PathExists(pattern.empty() ? std::string() : dir.file(pattern)), GetParam().exists);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PathExistsTable,
    ::testing::Values(ExistsCase{"File", "sun.jpg", true}, ExistsCase{"Folder", ".", true},
                      ExistsCase{"Empty", "", false}, ExistsCase{"Missing", "moon.jpg", false},
                      ExistsCase{"Star", "*.jpg", true}, ExistsCase{"QuestionMark", "s?n.jpg", true},
                      ExistsCase{"StarWithoutMatch", "*.png", false},
                      ExistsCase{"BackslashIsNoSeparator", "pics\\sun.jpg", false},
                      ExistsCase{"BackslashIsLiteral", "back\\slash.jpg", true},
                      ExistsCase{"BracketsAreLiteral", "a[1].jpg", true},
                      ExistsCase{"BracketsInAPackageName", "x [HD].ssp", true},
                      ExistsCase{"BracketsAreNoCharacterClass", "a[123].jpg", false},
                      ExistsCase{"ClassWouldMatchButIsLiteral", "[s]un.jpg", false},
                      ExistsCase{"StarBesideBrackets", "*[HD].ssp", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProgramFilePath, AbsoluteWithoutFollowingLinks)
{
    TempDir dir;
    const std::string target = dir.file("ScreenSaver");
    WriteBytes(target, {});
    // owner_all gives the target execute permission, like a real program.
    std::filesystem::permissions(target, std::filesystem::perms::owner_all);
    std::filesystem::create_symlink(target, dir.file("Night"));

    // The first argument is the path the kernel ran and the second is argv[0]; with nullptr,
    // argv[0] decides.
    EXPECT_EQ(ProgramFileFrom(nullptr, dir.file("Night").c_str()), dir.file("Night"));
    // Dot and dot-dot segments are removed as text, even though sub does not exist.
    EXPECT_EQ(ProgramFileFrom(nullptr, (dir.path().string() + "/./sub/../Night").c_str()),
              dir.file("Night"));

    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(ProgramFileFrom(nullptr, "./Night"), dir.file("Night"));
    // The path the kernel ran wins over whatever argv[0] says.
    EXPECT_EQ(ProgramFileFrom("./Night", "Night"), dir.file("Night"));
    EXPECT_EQ(ProgramFileFrom("./Night", "/usr/bin/elsewhere"), dir.file("Night"));
    // Nothing to go by: empty, never the binary behind the link.
    EXPECT_EQ(ProgramFileFrom(nullptr, "Night-not-on-path"), "");
    // A /dev/fd path from the kernel is not used, and argv[0] finds nothing, so the result is
    // empty.
    EXPECT_EQ(ProgramFileFrom("/dev/fd/3", "Night-not-on-path"), "");
    // Restores the working directory changed above, before the PATH part.
    std::filesystem::current_path(cwd);

    // A bare name is searched in PATH.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ("/nonexistent:" + dir.path().string()).c_str(), 1);
    // The missing first PATH entry is passed over and the name is found in the temporary folder;
    // the result is still the link path, not ScreenSaver.
    EXPECT_EQ(ProgramFileFrom(nullptr, "Night"), dir.file("Night"));
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST(ProgramFilePath, ThisProcessIsFoundFromTheKernelsPath)
{
    // A test binary started by its path: that path, whatever argv[0] would have been.
    const std::string started = StartedProgramFile("no-such-name");
    ASSERT_FALSE(started.empty());
    EXPECT_TRUE(std::filesystem::exists(started));
    EXPECT_EQ(started.front(), '/');
}

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstEnds)
{
    // The pid in the name keeps concurrent runs of the test from sharing a lock.
    const std::string name = "ss-test-lock-" + std::to_string(::getpid());
    {
        SingleInstanceLock first(name);
        ASSERT_EQ(first.State(), SingleInstanceLock::Acquired);
        SingleInstanceLock second(name);
        // A second holder is refused even within the same process.
        EXPECT_EQ(second.State(), SingleInstanceLock::HeldElsewhere);
    }
    // first and second ended at the closing brace, so the name is free again.
    SingleInstanceLock third(name);
    EXPECT_EQ(third.State(), SingleInstanceLock::Acquired);
}

TEST(SingleInstanceLock, KilledHolderReleasesTheLock)
{
    const std::string name = "ss-test-killed-" + std::to_string(::getpid());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    // The child takes the lock, reports through the pipe and waits in pause until killed, so it
    // never releases the lock itself.
    if (child == 0) {
        SingleInstanceLock held(name);
        const char state = held.State() == SingleInstanceLock::Acquired ? 'y' : 'n';
        (void)!::write(ready[1], &state, 1);
        ::pause();
        ::_exit(0);
    }
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ASSERT_EQ(state, 'y');
    // Read now but asserted only after the child is killed and reaped, so a failed check does not
    // leave the child running.
    bool seenHeld = SingleInstanceLock(name).State() == SingleInstanceLock::HeldElsewhere;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(seenHeld);
    SingleInstanceLock after(name);
    // The dead holder's lock is gone, so a new holder succeeds.
    EXPECT_EQ(after.State(), SingleInstanceLock::Acquired);
}

TEST(SingleInstanceLock, AnotherUsersLockFileIsNotHeldAgainstUs)
{
    // Giving a file to another uid with fchown needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    TempDir dir;
    // XDG_RUNTIME_DIR is pointed at the temporary folder so that the lock file lands there; it is
    // restored at the end.
    const std::string oldRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    const std::string name = "ss-test-foreign";
    // The path the lock is expected to use: the name, the user id and .lock, in the runtime
    // folder.
    const std::string path = dir.file(name + "-" + std::to_string(::getuid()) + ".lock");
    // Planted by another user, who holds its lock.
    const int planted = ::open(path.c_str(), O_RDONLY | O_CREAT, 0644);
    ASSERT_GE(planted, 0);
    // uid + 4242 gives the file to some other user.
    ASSERT_EQ(::fchown(planted, ::getuid() + 4242, ::getgid()), 0);
    ASSERT_EQ(::flock(planted, LOCK_EX | LOCK_NB), 0);
    {
        SingleInstanceLock lock(name);
        // A locked file owned by someone else yields Unavailable rather than HeldElsewhere.
        EXPECT_EQ(lock.State(), SingleInstanceLock::Unavailable);
    }
    ::close(planted);
    if (oldRuntime.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
}

} // namespace
