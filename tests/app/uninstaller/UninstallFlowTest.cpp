// The uninstall flow on real files in a temporary folder, with the user's answers scripted and
// the desktop entries in a temporary data folder.
#include "app/UninstallFlow.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "platform/UninstallSteps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Works in a folder for the life of the object, so that relative log lines land in it.
class ScopedCurrentFolder {
public:
    // old_ is captured in the initializer before the folder changes, so the destructor can return
    // to it. Copying is deleted so that two objects never restore the same folder.
    explicit ScopedCurrentFolder(const fs::path &folder) : old_(fs::current_path())
    {
        fs::current_path(folder);
    }
    ~ScopedCurrentFolder() { fs::current_path(old_); }
    ScopedCurrentFolder(const ScopedCurrentFolder &) = delete;
    ScopedCurrentFolder &operator=(const ScopedCurrentFolder &) = delete;

private:
    fs::path old_;
};

// Answers the confirmation as told and records what the user was shown, in order.
class ScriptedPrompts : public UninstallPrompts {
public:
    // answerYes is what ConfirmUninstall returns. shown lists the prompts in the order the flow
    // raised them, with errors prefixed "error: ".
    bool answerYes = true;
    std::vector<std::string> shown;

    bool ConfirmUninstall() override
    {
        shown.push_back("confirm");
        return answerYes;
    }
    void ShowError(const std::string &message) override { shown.push_back("error: " + message); }
    void ShowSuccess() override { shown.push_back("success"); }
};

void WriteText(const std::string &path, const std::string &text)
{
    // The text is written as raw bytes with no line-end translation, so "\r\n" reaches the file as
    // written.
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Exists as anything, a dangling link included.
bool Present(const std::string &path)
{
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // present.
    return fs::exists(fs::symlink_status(path));
}

// The prompt sequence of a completed uninstall: one confirmation, then the success message.
const std::vector<std::string> kConfirmedAndDone{"confirm", "success"};

// Each test gets a program "My.Saver.scr" in dir and a desktop entry for "My.Saver" under a
// temporary XDG_DATA_HOME. The log path is fixed, but each test writes the log itself. Members are
// built in order: dataHome comes before xdgDataHome and entry, which read its path. On destruction
// the variable is restored before that folder goes.
class Uninstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dataHome.path() / "applications");
        WriteText(entry, "[Desktop Entry]\nName=My.Saver\n");
        WriteText(program, "program");
    }

    // Writes the uninstall log; "$D" stands for the test folder.
    void writeLog(std::string text)
    {
        // Each "$D" is replaced with the absolute test folder, so "$D/sub" names that folder's
        // "sub".
        for (size_t at; (at = text.find("$D")) != std::string::npos;)
            text.replace(at, 2, dir.path().string());
        WriteText(log, text);
    }

    UninstallOutcome run() { return RunUninstall(program, prompts); }

    TempDir dir;
    TempDir dataHome;
    ScopedEnv xdgDataHome{"XDG_DATA_HOME", dataHome.path().string()};
    std::string program = dir.file("My.Saver.scr");
    std::string log = dir.file("My.Saver.log");
    std::string entry = dataHome.file("applications/My.Saver.desktop");
    ScriptedPrompts prompts;
};

// Declining after the confirmation stops the flow. Every listed entry, the log, the program and
// the desktop entry stay, and nothing more is shown.
TEST_F(Uninstall, NoChangesNothing)
{
    fs::create_directory(dir.file("sub"));
    WriteText(dir.file("a"), "a");
    writeLog("$D/a\r\nfolder\r\n$D/sub\r\n");
    prompts.answerYes = false;

    EXPECT_EQ(run(), UninstallOutcome::Declined);

    EXPECT_EQ(prompts.shown, std::vector<std::string>{"confirm"});
    for (const std::string &kept : {dir.file("a"), dir.file("sub"), log, program, entry})
        EXPECT_TRUE(Present(kept)) << kept;
}

// An empty program path fails with a single error before any confirmation. The ".log" in the
// current folder must not be read, so the file it lists stays too.
TEST_F(Uninstall, WithoutTheProgramFileAsStartedNothingIsRemoved)
{
    // A log in the current folder that a relative ".log" path would find.
    ScopedCurrentFolder here(dir.path());
    WriteText(dir.file(".log"), dir.file("a") + "\r\n");
    WriteText(dir.file("a"), "a");
    EXPECT_EQ(RunUninstall("", prompts), UninstallOutcome::Failed);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].rfind("error: ", 0), 0u);
    for (const std::string &kept : {dir.file("a"), dir.file(".log"), program, entry})
        EXPECT_TRUE(Present(kept)) << kept;
}

// Entries go in the order listed. The "folder" line makes the following path a folder, which is
// removed once emptied. Only the desktop entry named after the program is deleted, and
// Other.desktop stays.
TEST_F(Uninstall, YesRemovesListedFilesLogDesktopEntryAndProgram)
{
    fs::create_directory(dir.file("sub"));
    WriteText(dir.file("My.Saver.ssp"), "package");
    WriteText(dir.file("sub/b"), "b");
    writeLog("$D/My.Saver.ssp\r\n$D/sub/b\r\nfolder\r\n$D/sub\r\n");
    const std::string otherEntry = dataHome.file("applications/Other.desktop");
    WriteText(otherEntry, "[Desktop Entry]\n");

    EXPECT_EQ(run(), UninstallOutcome::Uninstalled);

    EXPECT_EQ(prompts.shown, kConfirmedAndDone);
    for (const std::string &gone :
         {dir.file("My.Saver.ssp"), dir.file("sub/b"), dir.file("sub"), log, program, entry})
        EXPECT_FALSE(Present(gone)) << gone;
    EXPECT_TRUE(Present(otherEntry));
}

// The program is a symlink to a shared binary. The link is removed and the file it points to
// stays.
TEST_F(Uninstall, ProgramLinkIsRemovedNotTheProgramItPointsTo)
{
    TempDir shared;
    const std::string binary = shared.file("ScreenSaver");
    WriteText(binary, "shared program");
    fs::remove(program);
    fs::create_symlink(binary, program);
    writeLog("");

    EXPECT_EQ(run(), UninstallOutcome::Uninstalled);

    EXPECT_FALSE(Present(program));
    EXPECT_TRUE(Present(binary));
}

// A missing desktop entry neither stops the uninstall nor adds an error.
TEST_F(Uninstall, MissingDesktopEntryIsIgnored)
{
    fs::remove(entry);
    writeLog("");

    EXPECT_EQ(run(), UninstallOutcome::Uninstalled);

    EXPECT_EQ(prompts.shown, kConfirmedAndDone);
    EXPECT_FALSE(Present(program));
}

// With XDG_DATA_HOME unset, the entry is looked for under HOME's ".local/share/applications".
TEST_F(Uninstall, DesktopEntryUnderHomeWithoutXdgDataHome)
{
    TempDir home;
    ScopedEnv homeVar("HOME", home.path().string());
    ScopedEnv noXdg("XDG_DATA_HOME", std::nullopt);
    const std::string homeEntry = home.file(".local/share/applications/My.Saver.desktop");
    fs::create_directories(fs::path(homeEntry).parent_path());
    WriteText(homeEntry, "[Desktop Entry]\n");
    writeLog("");

    EXPECT_EQ(run(), UninstallOutcome::Uninstalled);

    EXPECT_FALSE(Present(homeEntry));
}

// Logs of every shape: the listed entries are handled in order, and then the log, the desktop
// entry and the program go too.
struct LogCase {
    const char *name;
    std::vector<std::string> folders; // created first, relative to the test folder
    // Each file is written with its own name as its contents. gone and kept are checked relative
    // to the test folder after the run.
    std::vector<std::string> files;
    std::string log;
    std::vector<std::string> gone;
    std::vector<std::string> kept;
};

void PrintTo(const LogCase &c, std::ostream *os) { *os << c.name; }

class UninstallLog : public Uninstall, public ::testing::WithParamInterface<LogCase> {};

TEST_P(UninstallLog, RemovesWhatItListsInOrder)
{
    const LogCase &c = GetParam();
    for (const std::string &folder : c.folders)
        fs::create_directories(dir.file(folder));
    for (const std::string &file : c.files)
        WriteText(dir.file(file), file);
    writeLog(c.log);
    // Log lines are used as they stand: relative ones name entries in the current folder.
    ScopedCurrentFolder inTestFolder(dir.path());

    EXPECT_EQ(run(), UninstallOutcome::Uninstalled);

    EXPECT_EQ(prompts.shown, kConfirmedAndDone);
    for (const std::string &gone : c.gone)
        EXPECT_FALSE(Present(dir.file(gone))) << gone;
    for (const std::string &kept : c.kept)
        EXPECT_TRUE(Present(dir.file(kept))) << kept;
    for (const std::string &gone : {log, program, entry})
        EXPECT_FALSE(Present(gone)) << gone;
}

// Only the exact lowercase "folder" is a marker, and it applies only to the next line; other
// spellings are plain file names. A folder goes only if it is empty when reached, so it stays if
// listed before its files or if it holds an unlisted file. A file line naming a folder leaves it.
// Empty lines and missing files are skipped, and paths are not trimmed, so "a " is not "a". LF
// alone ends a line, the last line needs no line end, and a trailing marker is harmless.
INSTANTIATE_TEST_SUITE_P(
    Logs, UninstallLog,
    ::testing::Values(
        LogCase{"folderAfterItsFilesIsRemoved", {"sub"}, {"sub/a"},
                "$D/sub/a\r\nfolder\r\n$D/sub\r\n", {"sub/a", "sub"}, {}},
        LogCase{"folderBeforeItsFilesStays", {"sub"}, {"sub/a"},
                "folder\r\n$D/sub\r\n$D/sub/a\r\n", {"sub/a"}, {"sub"}},
        LogCase{"folderWithUnlistedFileStays", {"sub"}, {"sub/a", "sub/other"},
                "$D/sub/a\r\nfolder\r\n$D/sub\r\n", {"sub/a"}, {"sub", "sub/other"}},
        LogCase{"markerMakesNextLineAFolderSoAFileStays", {}, {"x"}, "folder\r\n$D/x\r\n", {},
                {"x"}},
        LogCase{"capitalisedMarkerIsAFileName", {}, {"Folder", "x"}, "Folder\r\n$D/x\r\n",
                {"Folder", "x"}, {}},
        LogCase{"upperCaseMarkerIsAFileName", {}, {"FOLDER", "x"}, "FOLDER\r\n$D/x\r\n",
                {"FOLDER", "x"}, {}},
        LogCase{"markerWithTrailingSpaceIsAFileName", {}, {"folder ", "x"},
                "folder \r\n$D/x\r\n", {"folder ", "x"}, {}},
        LogCase{"emptyLinesAreSkippedFileNames", {}, {"a", "b"}, "\r\n$D/a\r\n\r\n\r\n$D/b\r\n",
                {"a", "b"}, {}},
        LogCase{"missingFilesAreSkipped", {}, {"b"}, "$D/missing\r\n$D/b\r\n", {"b"}, {}},
        LogCase{"fileLineLeavesAnEmptyFolder", {"sub"}, {}, "$D/sub\r\n", {}, {"sub"}},
        LogCase{"pathsAreNotTrimmed", {}, {"a", "a "}, "$D/a \r\n", {"a "}, {"a"}},
        LogCase{"bareLineFeeds", {"sub"}, {"sub/a"}, "$D/sub/a\nfolder\n$D/sub\n",
                {"sub/a", "sub"}, {}},
        LogCase{"lastLineWithoutLineEnd", {"sub"}, {"sub/a"}, "$D/sub/a\r\nfolder\r\n$D/sub",
                {"sub/a", "sub"}, {}},
        LogCase{"markerOnTheLastLine", {}, {"a"}, "$D/a\r\nfolder\r\n", {"a"}, {}},
        LogCase{"emptyLogListsNothing", {"sub"}, {"a"}, "", {}, {"a", "sub"}}),
    [](const auto &info) { return std::string(info.param.name); });

// A log that cannot be opened or read stops the uninstall with the file operation's message.
struct UnreadableCase {
    const char *name;
    // When logIsAFolder is false the log is simply absent. error is the errno whose strerror text
    // must appear in the message.
    bool logIsAFolder; // opens, but reading fails
    int error;
};

void PrintTo(const UnreadableCase &c, std::ostream *os) { *os << c.name; }

class UnreadableLog : public Uninstall, public ::testing::WithParamInterface<UnreadableCase> {};

// Confirmation comes first, then one error naming the log path with the strerror text. The
// program, the entry and the package remain. A folder standing in for the log stays, and a missing
// log stays missing.
TEST_P(UnreadableLog, StopsWithTheErrorAndRemovesNothingElse)
{
    if (GetParam().logIsAFolder)
        fs::create_directory(log);
    WriteText(dir.file("My.Saver.ssp"), "package");

    EXPECT_EQ(run(), UninstallOutcome::Failed);

    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0], "confirm");
    const std::string &error = prompts.shown[1];
    EXPECT_EQ(error.rfind("error: ", 0), 0u) << error;
    EXPECT_NE(error.find(log), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(GetParam().error)), std::string::npos) << error;
    for (const std::string &kept : {program, entry, dir.file("My.Saver.ssp")})
        EXPECT_TRUE(Present(kept)) << kept;
    EXPECT_EQ(Present(log), GetParam().logIsAFolder);
}

INSTANTIATE_TEST_SUITE_P(Logs, UnreadableLog,
                         ::testing::Values(UnreadableCase{"missing", false, ENOENT},
                                           UnreadableCase{"isAFolder", true, EISDIR}),
                         [](const auto &info) { return std::string(info.param.name); });

struct NameCase {
    const char *name;
    std::string program;
    std::string log;
    // log and key are the expected results of UninstallLogPathFor and UninstallKeyNameFor for
    // program.
    std::string key;
};

void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

class UninstallNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(UninstallNames, LogAndKeyNameFromTheProgramFile)
{
    EXPECT_EQ(UninstallLogPathFor(GetParam().program), GetParam().log);
    EXPECT_EQ(UninstallKeyNameFor(GetParam().program), GetParam().key);
}

// Both names drop only the last extension of the file name. "/savers/My.Saver" gives "My" and
// "/savers/My.log", a dot in the folder is ignored, and a trailing dot leaves "Night".
INSTANTIATE_TEST_SUITE_P(
    Programs, UninstallNames,
    ::testing::Values(
        NameCase{"dotBeforeExtension", "/savers/My.Saver.scr", "/savers/My.Saver.log", "My.Saver"},
        NameCase{"noExtension", "/savers/Night", "/savers/Night.log", "Night"},
        // As for the package beside it, the last dot starts the extension.
        NameCase{"lastDotStartsExtension", "/savers/My.Saver", "/savers/My.log", "My"},
        NameCase{"dotOnlyInFolder", "/savers/My.Saver/Night", "/savers/My.Saver/Night.log",
                 "Night"},
        NameCase{"trailingDot", "/savers/Night.", "/savers/Night.log", "Night"}),
    [](const auto &info) { return std::string(info.param.name); });

struct EntryCase {
    const char *name;
    // nullopt means the variable is unset for the test, as against set to an empty string.
    std::optional<std::string> xdgDataHome;
    std::string expected;
};

void PrintTo(const EntryCase &c, std::ostream *os) { *os << c.name; }

class DesktopEntryPath : public ::testing::TestWithParam<EntryCase> {};

TEST_P(DesktopEntryPath, FollowsXdgDataHome)
{
    ScopedEnv home("HOME", "/home/saver");
    ScopedEnv xdg("XDG_DATA_HOME", GetParam().xdgDataHome);
    EXPECT_EQ(InstalledEntryPath("My.Saver"), GetParam().expected);
}

// Only an absolute XDG_DATA_HOME is used; an unset, empty or relative one falls back to HOME plus
// "/.local/share". The entry is the key plus ".desktop" in the "applications" folder.
INSTANTIATE_TEST_SUITE_P(
    Environments, DesktopEntryPath,
    ::testing::Values(
        EntryCase{"set", "/data", "/data/applications/My.Saver.desktop"},
        EntryCase{"unset", std::nullopt, "/home/saver/.local/share/applications/My.Saver.desktop"},
        EntryCase{"empty", "", "/home/saver/.local/share/applications/My.Saver.desktop"},
        EntryCase{"relativeIsIgnored", "data",
                  "/home/saver/.local/share/applications/My.Saver.desktop"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
