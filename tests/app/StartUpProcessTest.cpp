// Starts the real program through a link named after a screensaver, as a host would.
#include "common/Process.h"
#include "common/TempDir.h"
#include "package/ScreenSaverFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Fixture that runs the program file named by SCREENSAVER_BIN through a symlink called "Night" in
// a fresh temporary folder, so the program looks for "Night.ssp" beside the link.
class StartUpProcess : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_symlink(SCREENSAVER_BIN, program); }

    // Writes a serialized TMulitFile titled "Night" as the package. With validSignature false the
    // first byte is zeroed, which makes the file read as foreign.
    void writePackage(bool validSignature = true)
    {
        TMulitFile p;
        p.Title = "Night";
        auto bytes = p.Serialize();
        if (!validSignature)
            bytes[0] = 0;
        WriteBytes(dir.file("Night.ssp"), bytes);
    }

    // Without a display, a program that tried to open a window would fail.
    ProcessResult runHeadless(const std::vector<std::string> &args)
    {
        // Going by the calls here, the third argument lists variables to set, and the fourth names
        // variables to remove from the child's environment.
        return RunProcess(program, args, {}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    }

    // dir must stay declared before program, because program's initializer calls dir.file.
    TempDir dir;
    std::string program = dir.file("Night");
};

// Runs every mode with no package beside the link. Each must exit with 0, and no Temp folder may
// appear, which shows no package was opened.
class WithoutPackage : public StartUpProcess,
                       public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(WithoutPackage, EveryModeEndsWithoutAWindow)
{
    const ProcessResult r = runHeadless(GetParam());
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Temp")));
}

INSTANTIATE_TEST_SUITE_P(Modes, WithoutPackage,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"/s"},
                                           std::vector<std::string>{"/c"},
                                           std::vector<std::string>{"/p", "1234"},
                                           std::vector<std::string>{"/v"},
                                           std::vector<std::string>{"z"}));

// A file with a zeroed first byte is treated like no package at all. The program still exits with
// 0, and the file's bytes must be unchanged afterwards.
TEST_F(StartUpProcess, ForeignFileIsTreatedAsAMissingPackageAndLeftAlone)
{
    writePackage(false);
    const auto before = ReadBytes(dir.file("Night.ssp"));
    const ProcessResult r = runHeadless({"/c"});
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadBytes(dir.file("Night.ssp")), before);
}

// /x is not a known mode letter, yet the package is still read before the program ends.
TEST_F(StartUpProcess, UnknownLetterReadsThePackageAndEndsWithoutAWindow)
{
    writePackage();
    const ProcessResult r = runHeadless({"/x"});
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    // The package was opened: the Temp folder beside the program was made.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Temp")));
}

// Link names with spaces, brackets, wildcard characters and a backslash must each find the package
// named literally after them.
class LinkNames : public ::testing::TestWithParam<std::string> {};

TEST_P(LinkNames, ALinkOfAnyNameFindsItsPackage)
{
    TempDir dir;
    const std::string link = dir.file(GetParam());
    std::filesystem::create_symlink(SCREENSAVER_BIN, link);
    TMulitFile p;
    WriteBytes(dir.file(GetParam() + ".ssp"), p.Serialize());
    // Unlike runHeadless, this run leaves QT_QPA_PLATFORM in the environment.
    const ProcessResult r = RunProcess(link, {"/x"}, {}, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Temp"))) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Names, LinkNames,
                         ::testing::Values("Night", "Night [HD]", "a[1]", "Star*Night?", "back\\slash"),
                         [](const auto &info) {
                             std::string name;
                             for (char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Starts program with argv[0] set to name, from the folder cwd; waits for it to end.
int execAs(const std::string &cwd, const std::string &program, const std::string &name,
           const std::string &letter)
{
    // The child removes the display variables, moves into cwd and replaces itself with program,
    // passing name as argv[0]. Exit 126 means chdir failed and 127 means execv failed. The parent
    // returns the exit status, or -1 if the child did not exit normally.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        if (::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        std::vector<char *> argv = {const_cast<char *>(name.c_str()),
                                    const_cast<char *>(letter.c_str()), nullptr};
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// argv[0] is a bare "Night" with no folder, yet the package must still be found beside the
// executed link. This holds when started from the folder itself and from "sub" through "../Night".
// In both runs Temp must appear beside the link, never in the current folder.
TEST_F(StartUpProcess, ABareNameInArgvZeroStillFindsThePackageBesideTheLink)
{
    writePackage();
    std::filesystem::create_directory(dir.file("sub"));
    // As `exec -a Night ./Night /x` would start it: argv[0] has no folder and is not on PATH.
    EXPECT_EQ(execAs(dir.path().string(), "./Night", "Night", "/x"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Temp")));
    // Temp is removed between the runs so that the second run has to create it again.
    std::filesystem::remove(dir.file("Temp"));
    EXPECT_EQ(execAs(dir.file("sub"), "../Night", "Night", "/x"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Temp")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("sub/Temp")));
}

// The package is made read-only and the folder closed to writing by anyone but its owner. Under
// root the child first drops to the "nobody" user, group and no supplementary groups, so the file
// truly cannot be written. Exit 125 marks a failed drop.
TEST_F(StartUpProcess, ConfigOnAPackageThatCannotBeWrittenOpensTheDialogReadOnly)
{
    writePackage();
    const auto before = ReadBytes(dir.file("Night.ssp"));
    // Read-only for its owner; as root the program runs as "nobody", who may read it only.
    std::filesystem::permissions(dir.file("Night.ssp"), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::group_read |
                                                            std::filesystem::perms::others_read);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
    const passwd *nobody = ::getpwnam("nobody");
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && nobody &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
             ::setuid(nobody->pw_uid) != 0))
            ::_exit(125);
        ::unsetenv("DISPLAY");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The child's standard error is sent to /dev/null, so its messages do not reach the test
        // output.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execl(program.c_str(), program.c_str(), "/c", nullptr);
        ::_exit(127);
    }
    // The dialog stays open until it is closed: the program is still running after a while,
    // where it used to end at once without a word.
    int status = 0;
    bool ended = false;
    // Polls up to 60 times at 50 ms, about three seconds. A program still running by then is
    // killed and reaped. The test passes only if the program did not end on its own, and the
    // package must be unchanged byte for byte.
    for (int i = 0; i < 60 && !ended; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_FALSE(ended) << "ended with status " << status;
    EXPECT_EQ(ReadBytes(dir.file("Night.ssp")), before);
}

TEST_F(StartUpProcess, PreviewWithoutAUsableHandleEndsWithoutAWindow)
{
    writePackage();
    // Each run gets /p with no handle, with a non-number or with zero, on the offscreen platform
    // where a window could be made. Each must still end with exit code 0.
    for (const auto &args : {std::vector<std::string>{"/p"}, std::vector<std::string>{"/p", "abc"},
                             std::vector<std::string>{"/p", "0"}}) {
        const ProcessResult r =
            RunProcess(program, args, {{"QT_QPA_PLATFORM", "offscreen"}}, {"DISPLAY"});
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0);
    }
}

} // namespace
