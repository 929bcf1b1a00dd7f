#pragma once
// The uninstaller's steps, free of any user interface: confirm, delete what the uninstall log
// lists, delete the log, remove the program file and its installed-applications entry, report.
#include <string>

// What the uninstaller asks and tells the user; the program answers with message boxes, tests
// with scripted answers.
class UninstallPrompts {
public:
    virtual ~UninstallPrompts() = default;
    // True only when the user answers Yes to uninstalling.
    virtual bool ConfirmUninstall() = 0;
    // A file operation failed and the uninstall stops; message names the file and the reason.
    virtual void ShowError(const std::string &message) = 0;
    virtual void ShowSuccess() = 0;
};

enum class UninstallOutcome {
    Declined,    // not confirmed: nothing changed
    Failed,      // stopped at a failed file operation, after showing its message
    Uninstalled, // everything done and the success shown
};

// The uninstall log beside the program: its extension (from the file name's last ".")
// replaced by ".log", or ".log" appended to a name without one.
std::string UninstallLogPathFor(const std::string &programFile);
// The program's file name without folder and extension; a name without "." is used whole.
std::string UninstallKeyNameFor(const std::string &programFile);

// Runs the whole uninstall for the program file as it was started.
UninstallOutcome RunUninstall(const std::string &programFile, UninstallPrompts &prompts);
