#pragma once
// Where a back end's files are: a folder beside the real program (links resolved), the folder
// that `cmake --install` fills under share/screensaver of the program's prefix, or the build
// tree. Looked up without loading anything.
#include <QtGlobal>
#include <QString>

// The first of folder/name beside the program, installed under share/screensaver/folder, or
// built, that passes `usable`; empty when none does.
QString FindBackendFile(const QString &folder, const QString &name, const QString &built,
                        bool (*usable)(const QString &path));

// Whether path is a regular file (links followed).
bool IsFile(const QString &path);

// Loads the back-end module at path for the rest of the process and returns its entry point
// symbol; null when path is empty or the module or symbol is missing.
QFunctionPointer ResolveBackendEntry(const QString &path, const char *symbol);
