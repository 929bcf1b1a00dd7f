/*
 * Finds the Flash back end's engine module and Ruffle folder through FindBackendFile, each with a
 * build-time default path and its own check, and reports the back end present only when both are
 * found and the web engine's helper process is executable.
 */
#include "FlashFiles.h"

#include "media/ModuleFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace {

bool hasRuffle(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath("ruffle.js")).isFile();
}

} // namespace

QString FlashEngineModulePath()
{
    return FindBackendFile("flash", "libssflashengine.so", QStringLiteral(SS_FLASH_ENGINE_MODULE),
                           IsFile);
}

QString RuffleFolder()
{
    const QString folder =
        FindBackendFile("flash", "ruffle", QStringLiteral(SS_RUFFLE_FOLDER), hasRuffle);
    // An empty result stays empty; a found folder is returned with links resolved.
    return folder.isEmpty() ? folder : QFileInfo(folder).canonicalFilePath();
}

bool FlashBackendPresent()
{
    const QString helper =
        QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)).filePath("QtWebEngineProcess");
    return QFileInfo(helper).isExecutable() && !FlashEngineModulePath().isEmpty() &&
           !RuffleFolder().isEmpty();
}
