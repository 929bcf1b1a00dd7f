#pragma once
// The uninstaller's message boxes, built here so that their texts, icons and buttons can be
// checked without showing them.
#include "UninstallFlow.h"

#include <memory>
#include <string>

class QMessageBox;

enum class UninstallBox {
    Confirm, // question, Yes and No
    Error,   // the failed file operation's message, OK
    Success, // information, OK
};

// A message box of the given kind, owned by the application (no parent window). message is
// the text of an Error box and is not used by the others.
std::unique_ptr<QMessageBox> CreateUninstallBox(UninstallBox kind, const std::string &message = {});

// Answers the uninstaller with modal message boxes.
class MessageBoxPrompts : public UninstallPrompts {
public:
    bool ConfirmUninstall() override;
    void ShowError(const std::string &message) override;
    void ShowSuccess() override;
};
