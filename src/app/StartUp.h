#pragma once
// Process-wide state set once at start-up, and the start-up routines other parts share.
#include "RunMode.h"
#include "package/ScreenSaverFile.h"

#include <cstdint>
#include <string>

extern TRunMode RunMode;
extern bool FlashAvailable;
extern bool RealPlayerAvailable;
extern bool MediaPlayerAvailable;
extern uint64_t ParentWindow;
extern uint64_t DaemonWindowId; // the window a screensaver daemon handed the show; 0: full screen
extern std::string ProgramFile;   // the program file as started, links not followed
extern std::string ProgramFolder; // no trailing separator, except for the root
extern std::string TempFolder;
extern std::string ArchivePath;

// The program file's path with its extension replaced by ".ssp" (appended when it has none).
std::string PackagePathFor(const std::string &programFile);
// The package path with its ".ssp" extension replaced by ".mda".
std::string ArchivePathFor(const std::string &packagePath);
// The folder of a file; the root keeps its separator.
std::string FolderOf(const std::string &path);
// folder, "/", name; backslashes in a relative name (as Windows tools store them) become "/".
std::string JoinPath(const std::string &folder, const std::string &name);

// Opens the package beside ProgramFile into package; false when it cannot be opened.
bool OpenPackage(TScreenSaverFile &package, bool readWrite);
// Creates ProgramFolder's "Temp" folder if needed and returns its path; never fails.
std::string MakeTempFolder();
