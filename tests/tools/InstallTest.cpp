// ssptool install: a screensaver installed for the user into a temporary data folder, installed
// again over itself, and removed completely by its uninstaller.
#include "Install.h"
#include "ToolError.h"
#include "ToolRunner.h"
#include "app/StartUp.h"
#include "app/UninstallFlow.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Answers every uninstall prompt with Yes so RunUninstall can run without a user. It records what
// the flow reports: errors gathers every message in order, so a failed expectation can print them,
// and succeeded notes whether ShowSuccess was called.
struct YesPrompts : UninstallPrompts {
    bool ConfirmUninstall() override { return true; }
    void ShowError(const std::string &message) override { errors += message; }
    void ShowSuccess() override { succeeded = true; }
    std::string errors;
    bool succeeded = false;
};

// Reads the whole file through ReadBytes and copies the bytes into a string. Used for the desktop
// entry, so its Exec line can be searched for as exact text.
std::string readText(const fs::path &path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path.string());
    return {bytes.begin(), bytes.end()};
}

// Puts "install" before the given arguments and runs ssptool with XDG_DATA_HOME pointed at the
// temporary folder. Every file the tool writes for the user therefore lands under dataHome and not
// in the real home. Two minutes is passed to RunProcess as the time limit.
ProcessResult install(const TempDir &dataHome, const std::vector<std::string> &args)
{
    std::vector<std::string> all{"install"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProcess(SSPTOOL_BIN, all, {{"XDG_DATA_HOME", dataHome.path().string()}}, {},
                      std::chrono::minutes(2));
}

TEST(SsptoolInstall, InstallsReinstallsAndTheUninstallerRemovesEverything)
{
    // source receives the demo package and its files, dataHome plays the user's data folder, and
    // prefix holds an installed player tree.
    TempDir source, dataHome, prefix;
    ASSERT_EQ(RunTool({"demo", source.path().string()}).exitCode, 0);
    const fs::path package = source.path() / "Demo.ssp";
    // An installation of the player under a prefix, as cmake --install leaves it.
    fs::create_directories(prefix.path() / "bin");
    const fs::path player = prefix.path() / "bin" / "ScreenSaver";
    // The player under the prefix links to the same target as the demo's own program link. Install
    // looks for the player at prefix/bin/ScreenSaver, which is the path the refusal test below
    // expects in its error.
    fs::create_symlink(fs::read_symlink(source.path() / "Demo"), player);

    const ProcessResult first = install(dataHome, {package.string(), "--prefix", prefix.path().string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const fs::path folder = dataHome.path() / "screensavers" / "Demo";
    const fs::path program = folder / "Demo";
    const fs::path entry = dataHome.path() / "applications" / "Demo.desktop";
    // The installed program is a link to the player, not a copy. The uninstall at the end can
    // therefore remove it while the player stays.
    EXPECT_EQ(fs::read_symlink(program), player);
    EXPECT_EQ(ReadBytes((folder / "Demo.ssp").string()), ReadBytes(package.string()));
    EXPECT_EQ(ReadBytes((folder / "Demo.mda").string()), ReadBytes((source.path() / "Demo.mda").string()));
    // The demo's item that names a file beside the program comes along.
    EXPECT_EQ(ReadBytes((folder / "spectrum.jpg").string()),
              ReadBytes((source.path() / "spectrum.jpg").string()));
    // The desktop entry starts the program by its quoted absolute path with /c.
    EXPECT_NE(readText(entry).find("Exec=\"" + program.string() + "\" /c\n"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(folder / "Demo.log"));
    // Standard output gives the line for the screensaver daemon: the program in single quotes
    // followed by -root, as DaemonProgramLine makes it.
    EXPECT_NE(first.out.find("'" + program.string() + "' -root\n"), std::string::npos) << first.out;

    // Installing again replaces the package, with nothing left over from the first time.
    std::vector<uint8_t> changed = ReadBytes(package.string());
    // changed holds the package bytes from before this rewrite. Setting ImageInterval to 42 makes
    // the package on disk differ from them, so the checks below can tell whether the second
    // install copied the new package or kept the first one.
    TMulitFile resaved;
    ASSERT_TRUE(resaved.Open(package.string(), true));
    resaved.ImageInterval = 42;
    ASSERT_TRUE(resaved.Rewrite());
    resaved.Close();
    const ProcessResult second = install(dataHome, {package.string(), "--prefix", prefix.path().string()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(ReadBytes((folder / "Demo.ssp").string()), ReadBytes(package.string()));
    EXPECT_NE(ReadBytes((folder / "Demo.ssp").string()), changed);
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Exactly these five names must be present. This shows the second install left no temporary or
    // extra file beside the others.
    EXPECT_EQ(names, (std::vector<std::string>{"Demo", "Demo.log", "Demo.mda", "Demo.ssp", "spectrum.jpg"}));

    // "Demo /u" with Yes: every file, the folder and the desktop entry go; the player stays.
    fs::create_directory(folder / "Temp"); // made by every run of the player
    // RunUninstall runs inside this test process, so XDG_DATA_HOME must be set here for it to find
    // the desktop entry under dataHome.
    ScopedEnv xdg("XDG_DATA_HOME", dataHome.path().string());
    YesPrompts prompts;
    // The uninstaller gets only the program path. It derives the package, log and key names from
    // that path, as the InstallNames cases check.
    EXPECT_EQ(RunUninstall(program.string(), prompts), UninstallOutcome::Uninstalled) << prompts.errors;
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(entry));
    // canonical follows the player link; the file at its end must still exist, so uninstalling
    // removed only the link in the folder.
    EXPECT_TRUE(fs::is_regular_file(fs::canonical(player)));
    // The shared screensavers folder is left in place even after this screensaver's own folder is
    // gone.
    EXPECT_TRUE(fs::exists(dataHome.path() / "screensavers"));
}

// Covers two refusals, each with exit code 1. A file with a .ssp name that holds three bytes of
// text is refused. A real package with a prefix that has no player is refused too: the error names
// the missing player path and no package is copied.
TEST(SsptoolInstall, RefusesWhatIsNoPackageAndAMissingPlayer)
{
    TempDir source, dataHome;
    WriteBytes(source.file("Fake.ssp"), {'n', 'o', 't'});
    const ProcessResult notAPackage = install(dataHome, {source.file("Fake.ssp")});
    EXPECT_EQ(notAPackage.exitCode, 1);
    ASSERT_EQ(RunTool({"demo", source.path().string()}).exitCode, 0);
    const ProcessResult noPlayer =
        install(dataHome, {source.file("Demo.ssp"), "--prefix", source.file("nowhere")});
    EXPECT_EQ(noPlayer.exitCode, 1);
    EXPECT_NE(noPlayer.err.find("nowhere/bin/ScreenSaver"), std::string::npos) << noPlayer.err;
    // Shows the missing player is found before the package is copied into the data folder.
    EXPECT_FALSE(fs::exists(dataHome.path() / "screensavers" / "Demo" / "Demo.ssp"));
}

struct NameCase {
    const char *name;
    const char *file;
    // An empty string marks a file name that ScreensaverNameOf must refuse.
    const char *program; // empty: refused
};

class InstallNames : public ::testing::TestWithParam<NameCase> {};

// An accepted file name gives a program file name. From that program's path, PackagePathFor,
// UninstallLogPathFor and UninstallKeyNameFor must all recover the same base name. A refused name
// must throw ToolError.
TEST_P(InstallNames, ProgramNamePairsWithPackageLogAndEntry)
{
    const NameCase &c = GetParam();
    // Refused cases stop here, because there is no program name to derive paths from.
    if (!*c.program) {
        EXPECT_THROW(ScreensaverNameOf(c.file), ToolError);
        return;
    }
    const std::string name = ScreensaverNameOf(c.file);
    const std::string program = "/x/" + ProgramFileNameFor(name);
    EXPECT_EQ(ProgramFileNameFor(name), c.program);
    // The player and its uninstaller find the same files from the link's name.
    EXPECT_EQ(PackagePathFor(program), "/x/" + name + ".ssp");
    EXPECT_EQ(UninstallLogPathFor(program), "/x/" + name + ".log");
    EXPECT_EQ(UninstallKeyNameFor(program), name);
}

// Example: "Night.SSP" gives "Night", so the extension is matched without regard to case.
// "My.Saver.ssp" gives "My.Saver.scr", and the helpers fed "/x/My.Saver.scr" still find
// "/x/My.Saver.ssp". Refused are: another extension, an empty base name, a leading dot, a newline
// and a tab.
INSTANTIATE_TEST_SUITE_P(
    Files, InstallNames,
    ::testing::Values(NameCase{"plain", "Night.ssp", "Night"},
                      NameCase{"upperCaseExtension", "Night.SSP", "Night"},
                      NameCase{"brackets", "Night [HD].ssp", "Night [HD]"},
                      NameCase{"dotInName", "My.Saver.ssp", "My.Saver.scr"},
                      NameCase{"notAPackage", "Night.txt", ""},
                      NameCase{"onlyExtension", ".ssp", ""},
                      NameCase{"hidden", ".Night.ssp", ""},
                      NameCase{"newline", "Ni\nght.ssp", ""},
                      NameCase{"tab", "Ni\tght.ssp", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InstallTexts, DesktopEntryQuotesTheProgramAndDaemonLineQuotesForTheShell)
{
    // Worked example: the Name " A\B" becomes "\sA\\B", with a leading space written as \s and the
    // backslash doubled. In the Exec path, $, " and ` each get a backslash, and then every
    // backslash is doubled for the entry, giving \\$; % becomes %%.
    const std::string entry = DesktopEntryText(" A\\B", "/home/u/$x/100% \"q\"/A`b");
    EXPECT_NE(entry.find("Name=\\sA\\\\B\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Exec=\"/home/u/\\\\$x/100%% \\\\\"q\\\\\"/A\\\\`b\" /c\n"),
              std::string::npos)
        << entry;
    // For the daemon line, the path goes in single quotes, and an embedded single quote becomes
    // '\'' (close the quote, escape it, reopen).
    EXPECT_EQ(DaemonProgramLine("/home/u/it's here/Night"), "'/home/u/it'\\''s here/Night' -root");
}

} // namespace
