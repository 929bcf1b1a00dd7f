#pragma once
// The operating-system side of uninstalling: removing the running program file and the entry in
// the desktop's list of installed applications. The uninstall flow calls these after it has
// deleted the files of the uninstall log.
#include <string>

// Makes the program file go away. On Linux a running program's file can be unlinked at once; the
// path is the file as started, so a link named after the screensaver is removed, not the shared
// program it points to. On Windows a batch file beside the program deletes it once the process
// has ended. Returns the message of a failed file operation that must stop the uninstall (the
// batch file could not be written), empty otherwise; a failed deletion itself is ignored.
std::string ScheduleSelfDeletion(const std::string &programPath);

// Removes the program's entry from the list of installed applications: the desktop entry
// "<key name>.desktop" on Linux, the uninstall registry key on Windows. A missing entry, or one
// that cannot be removed, is ignored.
void RemoveInstalledEntry(const std::string &keyName);

#ifndef _WIN32
// The user's data folder: $XDG_DATA_HOME, or ~/.local/share when XDG_DATA_HOME is unset, empty
// or relative. Empty when no home is known.
std::string DataHomeFolder();
// The desktop entry of keyName: $XDG_DATA_HOME/applications/<keyName>.desktop, with
// ~/.local/share when XDG_DATA_HOME is unset, empty or relative. Empty when no home is known.
std::string InstalledEntryPath(const std::string &keyName);
// The same under the data folder dataHome.
std::string InstalledEntryPathIn(const std::string &dataHome, const std::string &keyName);
#endif
