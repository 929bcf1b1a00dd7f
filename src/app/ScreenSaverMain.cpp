// The start-up sequence: choose the mode, open the package, create the mode's window, run the
// event loop until it closes, and release the package.
#include "ModeWindows.h"
#include "StartUp.h"
#include "media/ControlProbe.h"
#include "platform/FileSystem.h"
#include "platform/Application.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QWidget>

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

    const LaunchChoice choice = ChooseRunMode(args);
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
            PrepareApplication(FlashAvailable && package->MediaList.HasFlash() &&
                               (RunMode == rmShow || RunMode == rmTestShow || RunMode == rmPreview));
            QApplication app(argc, argv);
            std::optional<SingleInstanceLock> previewLock;
            // The factory shows its window as its mode requires.
            if (std::unique_ptr<QWidget> window = createModeWindow(*package, args, previewLock))
                app.exec();
        }
    }
    package->Close();
    return 0;
}
