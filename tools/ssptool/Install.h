#pragma once
// Installing one screensaver for the current user: its package and archive copied into
// <data home>/screensavers/<Name>/ beside a link to the player named after it, a desktop entry
// that opens its settings, and the uninstall log that "<Name> /u" reads. The user's daemon
// configuration is never edited: the line to add to it is returned.
#include <filesystem>
#include <string>

struct InstallResult {
    std::string name;
    std::filesystem::path folder;
    std::filesystem::path program; // the link that daemons and "/u" start
    std::filesystem::path desktopEntry;
    std::filesystem::path log;
    std::string daemonLine; // for the programs list of ~/.xscreensaver
};

// The screensaver's name: the package's file name without its ".ssp" extension (any case).
// Throws ToolError for a file that is no ".ssp" or a name that cannot be installed (empty,
// hidden, or holding control characters).
std::string ScreensaverNameOf(const std::filesystem::path &package);
// The link's file name: the name itself, or the name with ".scr" when it holds a dot, since the
// player takes the part after the last dot as its own extension.
std::string ProgramFileNameFor(const std::string &name);

// The desktop entry opening the settings dialog of the installed program.
std::string DesktopEntryText(const std::string &name, const std::filesystem::path &program);
// text as one word for the shell, in single quotes.
std::string ShellQuoted(const std::string &text);
// The program as the daemon starts it in its window: quoted for the shell, with "-root".
std::string DaemonProgramLine(const std::filesystem::path &program);

// Installs package (its archive and the files beside it that its items name, too) into
// dataHome for player. Installing a name
// again replaces every file together: all new files are written first and renamed over the old
// ones only when all are complete. Throws ToolError with the reason.
InstallResult InstallScreensaver(const std::filesystem::path &package,
                                 const std::filesystem::path &player,
                                 const std::filesystem::path &dataHome);
