// The start-up sequence: choose the mode, open the package, create the mode's window, run the
// event loop until it closes, and release the package.
#include "HackMode.h"
#include "ModeWindows.h"
#include "StartUp.h"
#include "media/ControlProbe.h"
#include "platform/FileSystem.h"
#include "platform/Application.h"
#include "platform/DaemonWindow.h"
#include "platform/SingleInstance.h"
#include "preview/PlayFileRules.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

constexpr const char *kPreviewLockName = "This is our screensaver";

std::unique_ptr<QWidget> createModeWindow(TMulitFile &package, const std::vector<std::string> &args,
                                          std::optional<SingleInstanceLock> &previewLock)
{
    switch (RunMode) {
    case rmShow:
    case rmTestShow:
        return CreatePlayerWindow(package);
    case rmConfig:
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
    ProgramFile = ProgramFilePath(argc > 0 ? argv[0] : nullptr);
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);

    FlashAvailable = ProbeFlash();
    RealPlayerAvailable = ProbeRealPlayer();
    MediaPlayerAvailable = ProbeMediaPlayer();

    // A screensaver daemon's options come before the mode letters: its window gets the show.
    const DaemonWindowChoice daemon = ChooseDaemonWindow(args, std::getenv("XSCREENSAVER_WINDOW"));
    if (daemon.What == DaemonWindowChoice::BadWindow) {
        std::fputs("ScreenSaver: the window id is not a number of a window\n", stderr);
        return 1;
    }
    const LaunchChoice choice =
        daemon.What == DaemonWindowChoice::NotADaemon ? ChooseRunMode(args) : LaunchChoice{rmShow};
    if (choice.Uninstall) {
        QApplication app(argc, argv);
        RunUninstaller();
        return 0;
    }
    RunMode = choice.Mode;

    auto package = std::make_unique<TMulitFile>();
    // A package that cannot be opened ends the program without a window or a message.
    if (OpenPackage(*package, RunMode == rmConfig)) {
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
                if (!IsDaemonWindow(DaemonWindowId)) {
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
            if (std::unique_ptr<QWidget> window = createModeWindow(*package, args, previewLock))
                app.exec();
            if (daemon.What != DaemonWindowChoice::NotADaemon)
                std::filesystem::remove(TempFolder, ignored); // empty: copies are deleted after use
        }
    }
    package->Close();
    return 0;
}
