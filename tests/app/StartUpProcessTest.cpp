// Starts the real program through a link named after a screensaver, as a host would.
#include "common/Process.h"
#include "common/TempDir.h"
#include "package/ScreenSaverFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class StartUpProcess : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_symlink(SCREENSAVER_BIN, program); }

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
        return RunProcess(program, args, {}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    }

    TempDir dir;
    std::string program = dir.file("Night");
};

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

TEST_F(StartUpProcess, ForeignFileIsTreatedAsAMissingPackageAndLeftAlone)
{
    writePackage(false);
    const auto before = ReadBytes(dir.file("Night.ssp"));
    const ProcessResult r = runHeadless({"/c"});
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadBytes(dir.file("Night.ssp")), before);
}

TEST_F(StartUpProcess, UnknownLetterReadsThePackageAndEndsWithoutAWindow)
{
    writePackage();
    const ProcessResult r = runHeadless({"/x"});
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    // The package was opened: the Temp folder beside the program was made.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Temp")));
}

TEST_F(StartUpProcess, PreviewWithoutAUsableHandleEndsWithoutAWindow)
{
    writePackage();
    for (const auto &args : {std::vector<std::string>{"/p"}, std::vector<std::string>{"/p", "abc"},
                             std::vector<std::string>{"/p", "0"}}) {
        const ProcessResult r =
            RunProcess(program, args, {{"QT_QPA_PLATFORM", "offscreen"}}, {"DISPLAY"});
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0);
    }
}

} // namespace
