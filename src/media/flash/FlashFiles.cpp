#include "FlashFiles.h"

#include "app/StartUp.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace {

// Beside the real program (links resolved): an installed layout keeps the back end in "flash".
QString besideProgram(const QString &name)
{
    if (ProgramFile.empty())
        return {};
    const QFileInfo program(QString::fromStdString(ProgramFile));
    return QDir(QFileInfo(program.canonicalFilePath()).absolutePath()).filePath("flash/" + name);
}

bool hasRuffle(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath("ruffle.js")).isFile();
}

} // namespace

QString FlashEngineModulePath()
{
    for (const QString &path : {besideProgram("libssflashengine.so"), QStringLiteral(SS_FLASH_ENGINE_MODULE)})
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return path;
    return {};
}

QString RuffleFolder()
{
    for (const QString &folder : {besideProgram("ruffle"), QStringLiteral(SS_RUFFLE_FOLDER)})
        if (hasRuffle(folder))
            return QFileInfo(folder).canonicalFilePath();
    return {};
}

bool FlashBackendPresent()
{
    const QString helper =
        QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)).filePath("QtWebEngineProcess");
    return QFileInfo(helper).isExecutable() && !FlashEngineModulePath().isEmpty() &&
           !RuffleFolder().isEmpty();
}
