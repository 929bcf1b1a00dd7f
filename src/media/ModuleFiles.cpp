/*
 * Finds back-end module files without loading them, trying the real program's folder, its install
 * share folder and then the build path, in that order; the caller's predicate decides which path
 * is usable. ResolveBackendEntry then loads one module and returns a symbol from it.
 */
#include "ModuleFiles.h"

#include "app/StartUp.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

QString FindBackendFile(const QString &folder, const QString &name, const QString &built,
                        bool (*usable)(const QString &path))
{
    QStringList candidates;
    if (!ProgramFile.empty()) {
        const QFileInfo program(QString::fromStdString(ProgramFile));
        // The canonical path resolves links, so the folders searched are those of the real program
        // rather than of a link to it.
        const QDir programFolder(QFileInfo(program.canonicalFilePath()).absolutePath());
        candidates << programFolder.filePath(folder + "/" + name)
                   << programFolder.filePath("../share/screensaver/" + folder + "/" + name);
    }
    candidates << built;
    for (const QString &path : candidates)
        if (!path.isEmpty() && usable(path))
            return path;
    return {};
}

bool IsFile(const QString &path) { return QFileInfo(path).isFile(); }

QFunctionPointer ResolveBackendEntry(const QString &path, const char *symbol)
{
    if (path.isEmpty())
        return nullptr;
    // Never unloaded: the libraries behind a back end keep state and threads for the process.
    auto *library = new QLibrary(path);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    return library->resolve(symbol);
}
