// The start-up sequence: choose the mode, open the package, create the mode's window, run the
// event loop until it closes, and release the package.
#include "HackMode.h"
#include "ModeWindows.h"
#include "StartUp.h"
#include "media/ControlProbe.h"
#include "platform/FileSystem.h"
#include "platform/Application.h"
#include "platform/ForeignWindow.h"
#include "platform/SingleInstance.h"
#include "player/JobThread.h"
#include "preview/PlayFileRules.h"

#include <QApplication>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

constexpr const char *kPreviewLockName = "This is our screensaver";

std::unique_ptr<QWidget> createModeWindow(TMulitFile &package, const std::vector<std::string> &args,
                                          std::optional<SingleInstanceLock> &previewLock,
                                          const std::string &readOnlyReason)
{
    switch (RunMode) {
    case rmShow:
    case rmTestShow:
        return CreatePlayerWindow(package);
    case rmConfig:
        // A package that could be read but not opened for writing is shown as "V" shows it.
        if (!readOnlyReason.empty())
            return CreateSettingsWindow(package, true, readOnlyReason);
        return CreateSettingsWindow(package, false);
    case rmViewConfig:
        return CreateSettingsWindow(package, true);
    case rmPreview: {
        previewLock.emplace(kPreviewLockName);
        if (previewLock->State() == SingleInstanceLock::HeldElsewhere)
            return nullptr; // another preview of this program is running
        const auto handle = ParseWindowHandle(args.size() >= 2 ? args[1] : std::string());
        if (!handle)
            return nullptr;
        ParentWindow = *handle;
        return CreatePreviewWindow(package, ParentWindow);
    }
    case rmNone:
        break;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    ReturnLargeBlocksToSystem();
    // Taken before anything can change the current folder, against which a relative start
    // path is made absolute.
    const std::string startedAs = StartedProgramFile(argc > 0 ? argv[0] : nullptr);
    ProgramFile = startedAs.empty() ? ProgramFilePath(argc > 0 ? argv[0] : nullptr) : startedAs;
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);

    // A screensaver daemon's options come before the mode letters: its window gets the show.
    const DaemonWindowChoice daemon = ChooseDaemonWindow(args, std::getenv("XSCREENSAVER_WINDOW"));
    if (daemon.What == DaemonWindowChoice::BadWindow) {
        std::fputs("ScreenSaver: the window id is not a number of a window\n", stderr);
        return 1;
    }
    const LaunchChoice choice =
        daemon.What == DaemonWindowChoice::NotADaemon ? ChooseRunMode(args) : LaunchChoice{rmShow};
    if (choice.Uninstall) {
        // Only the file as started may be deleted: never the shared binary behind a link.
        ProgramFile = startedAs;
        QApplication app(argc, argv);
        RunUninstaller();
        return 0;
    }
    RunMode = choice.Mode;

    FlashAvailable = ProbeFlash();
    RealPlayerAvailable = ProbeRealPlayer();
    MediaPlayerAvailable = ProbeMediaPlayer();

    auto package = std::make_unique<TMulitFile>();
    // A package that cannot be opened ends the program without a window or a message. In the
    // settings mode one that can be read but not written opens read-only, saying why.
    bool opened = OpenPackage(*package, RunMode == rmConfig);
    std::string readOnlyReason;
    if (!opened && RunMode == rmConfig && PathExists(package->FileName)) {
        const int whyNotWritable = package->LastErrorCode;
        opened = OpenPackage(*package, false);
        if (opened)
            readOnlyReason = std::string("OK is disabled: this screensaver's file cannot be "
                                         "written (") +
                             std::strerror(whyNotWritable ? whyNotWritable : EACCES) + ").";
    }
    if (opened) {
        TempFolder = MakeTempFolder();
        ArchivePath = ArchivePathFor(package->FileName);
        ProgramFolder = FolderOf(ProgramFile);

        // The application object is made only when a mode needs a window, so that a mode
        // without one runs without a display.
        if (RunMode != rmNone) {
            const bool showsFlash = RunMode == rmPreview
                                        ? PreviewShowsFlash(*package)
                                        : (RunMode == rmShow || RunMode == rmTestShow) &&
                                              package->MediaList.HasFlash();
            PrepareApplication(FlashAvailable && showsFlash);
            QApplication app(argc, argv);
            std::error_code ignored;
            if (daemon.What != DaemonWindowChoice::NotADaemon) {
                DaemonWindowId = daemon.What == DaemonWindowChoice::RootWindow ? RootWindowId() : daemon.Id;
                if (!IsInputOutputWindow(DaemonWindowId)) {
                    std::fputs("ScreenSaver: no such window to draw into\n", stderr);
                    package->Close();
                    return 1;
                }
                // Daemons start one instance per monitor at once: each gets a Temp of its own,
                // so that none deletes or rewrites a file another one is reading.
                TempFolder = JoinPath(TempFolder,
                                      std::to_string(QCoreApplication::applicationPid()));
                std::filesystem::create_directory(TempFolder, ignored);
            }
            std::optional<SingleInstanceLock> previewLock;
            // The factory shows its window as its mode requires.
            if (std::unique_ptr<QWidget> window = createModeWindow(*package, args, previewLock, readOnlyReason))
                app.exec();
            if (daemon.What != DaemonWindowChoice::NotADaemon)
                std::filesystem::remove(TempFolder, ignored); // empty: copies are deleted after use
            if (AbandonedJobsRunning()) {
                // The show has closed and restored the desktop; a picture still being made for it
                // is not waited for: the process ends without tearing the application down.
                package->Close();
                std::fflush(nullptr);
                std::_Exit(0);
            }
        }
    }
    package->Close();
    return 0;
}
