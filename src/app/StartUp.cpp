/*
 * Holds the process-wide start-up state and derives the package, archive, folder and Temp paths
 * from ProgramFile, so ProgramFile must be set before OpenPackage or MakeTempFolder is called.
 */
#include "StartUp.h"

#include <filesystem>
#include <system_error>

TRunMode RunMode = rmNone;
bool FlashAvailable = false;
bool RealPlayerAvailable = false;
bool MediaPlayerAvailable = false;
uint64_t ParentWindow = 0;
uint64_t DaemonWindowId = 0;
std::string ProgramFile;
std::string ProgramFolder;
std::string TempFolder;
std::string ArchivePath;

std::string PackagePathFor(const std::string &programFile)
{
    const size_t slash = programFile.rfind('/');
    const size_t dot = programFile.rfind('.');
    // A dot before the last slash belongs to a folder: "/opt/v1.2/saver" gives
    // "/opt/v1.2/saver.ssp", while "/opt/x/saver.bin" gives "/opt/x/saver.ssp".
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExt ? programFile.substr(0, dot) : programFile) + ".ssp";
}

std::string ArchivePathFor(const std::string &packagePath)
{
    // The package path always ends in the ".ssp" that PackagePathFor gave it; replacing that one,
    // not the first anywhere in the path, keeps a folder such as "x.ssp.d" intact.
    const size_t pos = packagePath.rfind(".ssp");
    // A path without ".ssp" comes back unchanged.
    if (pos == std::string::npos)
        return packagePath;
    return std::string(packagePath).replace(pos, 4, ".mda");
}

std::string FolderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    // "/a/b" gives "/a", "/b" gives "/", and a bare name gives the current folder ".".
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string JoinPath(const std::string &folder, const std::string &name)
{
    std::string relative = name;
    for (char &c : relative)
        if (c == '\\')
            c = '/';
    // Avoids a doubled separator: "/a/" and "Temp\x" give "/a/Temp/x".
    if (!folder.empty() && folder.back() == '/')
        return folder + relative;
    return folder + "/" + relative;
}

bool OpenPackage(TScreenSaverFile &package, bool readWrite)
{
    return package.Open(PackagePathFor(ProgramFile), readWrite);
}

std::string MakeTempFolder()
{
    const std::string folder = JoinPath(FolderOf(ProgramFile), "Temp");
    // An existing folder or a failed creation goes unreported; the path is returned either way.
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
    return folder;
}
