// Where the Flash back end's files are found, without loading the web engine.
#include "app/StartUp.h"
#include "common/TempDir.h"
#include "media/ControlProbe.h"
#include "media/flash/FlashFiles.h"

#include <QDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

TEST(FlashFiles, TheBuildTreeHasEverythingTheProbeAsksFor)
{
    ProgramFile.clear();
    EXPECT_TRUE(ProbeFlash());
    EXPECT_TRUE(QDir(RuffleFolder()).exists("ruffle.js"));
    EXPECT_TRUE(FlashEngineModulePath().endsWith("libssflashengine.so"));
}

TEST(FlashFiles, AnInstalledProgramUsesTheFilesBesideIt)
{
    TempDir dir;
    std::ofstream(dir.file("ScreenSaver")) << "program";
    std::filesystem::create_symlink(dir.file("ScreenSaver"), dir.file("Night"));
    ProgramFile = dir.file("Night"); // started through a link, as screensavers are
    std::filesystem::create_directories(dir.path() / "flash" / "ruffle");
    // A folder without ruffle.js does not count.
    EXPECT_NE(RuffleFolder(), QString::fromStdString((dir.path() / "flash" / "ruffle").string()));
    std::ofstream((dir.path() / "flash" / "ruffle" / "ruffle.js").string()) << "//";
    std::ofstream((dir.path() / "flash" / "libssflashengine.so").string()) << "module";
    EXPECT_EQ(RuffleFolder(), QString::fromStdString((dir.path() / "flash" / "ruffle").string()));
    EXPECT_EQ(FlashEngineModulePath(),
              QString::fromStdString((dir.path() / "flash" / "libssflashengine.so").string()));
    ProgramFile.clear();
}

} // namespace
