/*
 * Carries out the platform steps of uninstalling, with one build for Windows and one for other
 * systems. On Windows a batch file beside the program keeps deleting it until the running file is
 * released, and the uninstall registry key is deleted. Elsewhere the program file is unlinked at
 * once, and the desktop entry is found under the XDG data folder, with the home folder taken from
 * the environment or the user database.
 */
#include "UninstallSteps.h"

#ifdef _WIN32

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char *kBatchFileName = "$$336699.bat";
constexpr const char *kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

} // namespace

std::string ScheduleSelfDeletion(const std::string &programPath)
{
    // The batch file retries the deletion for as long as the program file is in use, then
    // deletes itself.
    const size_t sep = programPath.find_last_of("\\/:");
    // The batch file sits in the program's folder. With no separator in the path it gets a bare
    // name, relative to the current folder; a colon also counts as a separator, so "C:app.exe"
    // gives "C:" plus the name.
    const std::string batch =
        (sep == std::string::npos ? std::string() : programPath.substr(0, sep + 1)) + kBatchFileName;
    const std::string q = "\"";
    const std::string text = ":try\r\n"
                             "del " + q + programPath + q + "\r\n"
                             "if exist " + q + programPath + q + " goto try\r\n"
                             "del " + q + batch + q + "\r\n";
    FILE *f = std::fopen(batch.c_str(), "wb");
    if (!f)
        return "Cannot create \"" + batch + "\": " + std::strerror(errno);
    // errno is saved before fclose can change it, so a failed write reports its own error, and a
    // good write with a failed close reports the close's.
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const int err = errno;
    if (std::fclose(f) != 0 || !written)
        return "Cannot write \"" + batch + "\": " + std::strerror(written ? errno : err);

    // Hidden and at idle priority, so that its polling loop does not compete with the user.
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into its command-line argument, so it is given a modifiable copy.
    std::string commandLine = batch;
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, IDLE_PRIORITY_CLASS,
                       nullptr, nullptr, &startup, &process)) {
        // Nothing waits for the batch file, so both handles are closed at once; a failed start is
        // not reported, and the result is still empty.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return {};
}

void RemoveInstalledEntry(const std::string &keyName)
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kUninstallKey) + keyName).c_str());
}

#else

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

std::string ScheduleSelfDeletion(const std::string &programPath)
{
    // unlink removes a link itself, never the file it points to.
    ::unlink(programPath.c_str());
    return {};
}

std::string DataHomeFolder()
{
    std::string dataHome;
    const char *xdg = std::getenv("XDG_DATA_HOME");
    // XDG base directories must be absolute; a relative value is ignored.
    if (xdg && xdg[0] == '/') {
        dataHome = xdg;
    } else {
        const char *home = std::getenv("HOME");
        // An empty HOME counts as unset, and the user database is asked instead.
        if (!home || !*home) {
            const passwd *user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || !*home)
            return {};
        dataHome = std::string(home) + "/.local/share";
    }
    return dataHome;
}

std::string InstalledEntryPathIn(const std::string &dataHome, const std::string &keyName)
{
    return dataHome + "/applications/" + keyName + ".desktop";
}

std::string InstalledEntryPath(const std::string &keyName)
{
    const std::string dataHome = DataHomeFolder();
    if (dataHome.empty())
        return {};
    return InstalledEntryPathIn(dataHome, keyName);
}

void RemoveInstalledEntry(const std::string &keyName)
{
    const std::string entry = InstalledEntryPath(keyName);
    if (!entry.empty())
        ::unlink(entry.c_str());
}

#endif
