#include "Install.h"

#include "FileOutput.h"
#include "PackageFile.h"
#include "ToolError.h"
#include "app/StartUp.h"
#include "app/UninstallFlow.h"
#include "platform/UninstallSteps.h"

#include <algorithm>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool endsWithSsp(const std::string &file)
{
    if (file.size() < 4)
        return false;
    std::string ext = file.substr(file.size() - 4);
    for (char &c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".ssp";
}

// A value of a desktop entry's string key: backslashes doubled, a leading space kept.
std::string desktopString(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\')
            out += "\\\\";
        else if (text[i] == ' ' && i == 0)
            out += "\\s";
        else
            out += text[i];
    }
    return out;
}

// One argument of a desktop entry's Exec key: always quoted, with the characters the quoting
// rule reserves escaped, then escaped again as a string value, and "%" doubled for field codes.
std::string execArgument(const std::string &argument)
{
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    for (char c : quoted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return out;
}

// A real folder at path, made when missing; a link or a file in its place is refused.
void ensureFolder(const fs::path &path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw ToolError("cannot make the folder " + path.string() +
                        (ec ? ": " + ec.message() : ": something else stands there"));
}

void addLogLine(std::string &log, const std::string &line)
{
    log += line + "\r\n";
}

// The files beside the program that items name (stored in neither archive nor elsewhere):
// plain file names only, so that nothing is copied from or to another folder.
std::vector<std::string> filesBesideProgram(const TScreenSaverFile &package)
{
    std::vector<std::string> names;
    for (const TItemList *list : {&package.MediaList, &package.MusicList}) {
        for (int32_t i = 0; i < list->Count(); ++i) {
            TItemRecord item;
            list->GetItem(i, item);
            const std::string &name = item.FileName;
            if (item.Offset != locBesideProgram || name.empty() || name == "." || name == ".." ||
                name.find_first_of("/\\") != std::string::npos)
                continue;
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    return names;
}

} // namespace

std::string ScreensaverNameOf(const fs::path &package)
{
    const std::string file = package.filename().string();
    if (!endsWithSsp(file))
        throw ToolError(package.string() + " is not a screensaver package (.ssp)");
    const std::string name = file.substr(0, file.size() - 4);
    if (name.empty() || name[0] == '.')
        throw ToolError("the name \"" + name + "\" cannot be installed: it is empty or hidden");
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            throw ToolError("the name of " + package.string() +
                            " cannot be installed: it holds control characters");
    return name;
}

std::string ProgramFileNameFor(const std::string &name)
{
    return name.find('.') == std::string::npos ? name : name + ".scr";
}

std::string DesktopEntryText(const std::string &name, const fs::path &program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + desktopString(name) + "\n"
           "Comment=Settings of the screensaver\n"
           "Exec=" + execArgument(program.string()) + " /c\n"
           "Icon=preferences-desktop-screensaver\n"
           "Terminal=false\n"
           "Categories=Settings;DesktopSettings;\n";
}

std::string ShellQuoted(const std::string &text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string DaemonProgramLine(const fs::path &program)
{
    return ShellQuoted(program.string()) + " -root";
}

InstallResult InstallScreensaver(const fs::path &package, const fs::path &player,
                                 const fs::path &dataHome)
{
    if (dataHome.empty() || !dataHome.is_absolute())
        throw ToolError("no data folder known: set XDG_DATA_HOME or HOME");
    InstallResult r;
    r.name = ScreensaverNameOf(package);
    // Only a package the player can read is installed.
    StoredPackage check;
    LoadPackage(package.string(), check);
    std::vector<std::string> beside;
    std::error_code ec;
    for (const std::string &name : filesBesideProgram(check))
        if (fs::is_regular_file(package.parent_path() / name, ec))
            beside.push_back(name);
    check.Close();

    if (!fs::is_regular_file(player, ec))
        throw ToolError("the player program " + player.string() +
                        " does not exist; give --prefix DIR or --player PATH");
    // The player as named, not what it resolves to: an upgrade that replaces a link there
    // keeps the installed screensavers working.
    const fs::path target = fs::absolute(player).lexically_normal();

    r.folder = dataHome / "screensavers" / r.name;
    r.program = r.folder / ProgramFileNameFor(r.name);
    const fs::path installedPackage = PackagePathFor(r.program.string());
    const fs::path installedArchive = ArchivePathFor(installedPackage.string());
    r.log = UninstallLogPathFor(r.program.string());
    // Where the uninstaller looks for it.
    r.desktopEntry = InstalledEntryPathIn(dataHome.string(), UninstallKeyNameFor(r.program.string()));
    r.daemonLine = DaemonProgramLine(r.program);

    const fs::path sourceArchive =
        package.parent_path() / (r.name + ".mda");
    const bool haveArchive = fs::exists(sourceArchive, ec);

    ensureFolder(r.folder);
    ensureFolder(dataHome / "applications");

    std::string log;
    addLogLine(log, installedPackage.string());
    addLogLine(log, installedArchive.string());
    for (const std::string &name : beside)
        addLogLine(log, (r.folder / name).string());
    addLogLine(log, r.program.string());
    addLogLine(log, r.desktopEntry.string());
    addLogLine(log, r.log.string());
    addLogLine(log, "folder");
    addLogLine(log, (r.folder / "Temp").string());
    addLogLine(log, "folder");
    addLogLine(log, r.folder.string());
    const std::string entry = DesktopEntryText(r.name, r.program);

    // Everything is written beside its final name first; the renames come last, so a failure
    // leaves the earlier installation whole.
    StagedOutputs out;
    auto copyWritable = [&](const fs::path &to, const fs::path &from) {
        struct stat st {};
        if (::stat(from.c_str(), &st) != 0)
            throw ToolError("cannot open " + from.string());
        out.BeginFile(to);
        out.AppendFileContents(from, static_cast<uint64_t>(st.st_size));
        out.FinishFile();
    };
    if (haveArchive)
        copyWritable(installedArchive, sourceArchive);
    copyWritable(installedPackage, package);
    for (const std::string &name : beside)
        copyWritable(r.folder / name, package.parent_path() / name);
    if (!out.AddSymlink(r.program, target))
        throw ToolError("cannot make the link " + r.program.string());
    out.AddBytes(r.log, reinterpret_cast<const uint8_t *>(log.data()), log.size());
    out.AddBytes(r.desktopEntry, reinterpret_cast<const uint8_t *>(entry.data()), entry.size());
    out.Commit();
    // An archive of an earlier installation would not belong to this package.
    if (!haveArchive)
        fs::remove(installedArchive, ec);
    return r;
}
