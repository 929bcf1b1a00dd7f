// The "U" mode: the uninstall flow answered through message boxes.
#include "ModeWindows.h"
#include "StartUp.h"
#include "UninstallMessageBoxes.h"

#include <QMessageBox>
#include <QString>

namespace {

constexpr const char *kTitle = "Screensaver Uninstaller";
constexpr const char *kConfirmText = "Are you sure you want to uninstall this screensaver program?";
constexpr const char *kSuccessText =
    "This screensaver program was successfully uninstalled from your computer.";

} // namespace

std::unique_ptr<QMessageBox> CreateUninstallBox(UninstallBox kind, const std::string &message)
{
    // The box has no parent, so the unique_ptr alone owns it; each prompt below destroys its box
    // as soon as exec() returns.
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(QString::fromLatin1(kTitle));
    switch (kind) {
    case UninstallBox::Confirm:
        box->setIcon(QMessageBox::Question);
        box->setText(QString::fromLatin1(kConfirmText));
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Enter answers Yes.
        box->setDefaultButton(QMessageBox::Yes);
        // Escape and closing the box answer No.
        box->setEscapeButton(QMessageBox::No);
        break;
    case UninstallBox::Error:
        box->setIcon(QMessageBox::Critical);
        // Paths are bytes in the locale's encoding.
        box->setText(QString::fromLocal8Bit(message.data(), qsizetype(message.size())));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case UninstallBox::Success:
        box->setIcon(QMessageBox::Information);
        box->setText(QString::fromLatin1(kSuccessText));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    }
    return box;
}

bool MessageBoxPrompts::ConfirmUninstall()
{
    // exec() runs the box modally and returns the clicked standard button. Escape and closing the
    // box give No, so only an explicit Yes confirms.
    return CreateUninstallBox(UninstallBox::Confirm)->exec() == QMessageBox::Yes;
}

void MessageBoxPrompts::ShowError(const std::string &message)
{
    // The button pressed does not matter: RunUninstall returns Failed after this either way.
    CreateUninstallBox(UninstallBox::Error, message)->exec();
}

void MessageBoxPrompts::ShowSuccess()
{
    CreateUninstallBox(UninstallBox::Success)->exec();
}

void RunUninstaller()
{
    MessageBoxPrompts prompts;
    // An empty ProgramFile makes RunUninstall show an error and remove nothing. The outcome is not
    // used, since every path has already shown its own box.
    RunUninstall(ProgramFile, prompts);
}
