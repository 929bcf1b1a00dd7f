// ssptool: inspects, rewrites and builds screensaver packages.
#include "Demo.h"
#include "FileOutput.h"
#include "Install.h"
#include "Pack.h"
#include "PackageFile.h"
#include "ToolError.h"
#include "platform/UninstallSteps.h"

#include <QGuiApplication>

#include <cstdio>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

#ifdef SSPTOOL_DEFAULT_PLAYER
// The player path fixed at build time; pack and demo use it unless --player is given, and install
// falls back to it last.
const char *const kDefaultPlayer = SSPTOOL_DEFAULT_PLAYER;
#else
const char *const kDefaultPlayer = "";
#endif

// Printed to stdout for help, and to stderr after every usage error.
const char kUsage[] =
    "usage: ssptool info FILE.ssp                         print a package as JSON\n"
    "       ssptool resave IN.ssp OUT.ssp                 rewrite a package in the current version\n"
    "       ssptool pack [--player PATH] MANIFEST OUTDIR  build a screensaver from a manifest\n"
    "       ssptool demo [--player PATH] OUTDIR           build the demo screensaver \"Demo\"\n"
    "       ssptool install PACKAGE.ssp [--prefix DIR]    install a screensaver for this user, playing\n"
    "                                                     with DIR/bin/ScreenSaver (default: the\n"
    "                                                     ScreenSaver beside ssptool, or --player PATH)\n";

// Kept apart from other ToolErrors so that main can print the usage text and exit with 2 instead
// of 1.
struct UsageError : ToolError {
    using ToolError::ToolError;
};

struct Arguments {
    std::string command;
    std::vector<std::string> operands;
    std::string player = kDefaultPlayer;
    // Set only by an explicit --player, because player already holds the build default and
    // installPlayer must tell the two apart.
    bool playerGiven = false;
    std::string prefix;
};

// Options may appear anywhere until "--". After that, every word counts as the command or an
// operand. The first non-option word is the command and the rest are operands. A lone "-" is an
// operand, because the unknown-option test needs at least two characters.
Arguments parseArguments(int argc, char **argv)
{
    Arguments args;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a == "--player") {
            // The ++i consumes the value, so a trailing --player with nothing after it is a usage
            // error.
            if (++i >= argc)
                throw UsageError("--player needs a path");
            args.player = argv[i];
            args.playerGiven = true;
        } else if (!optionsEnded && a.rfind("--player=", 0) == 0) {
            // "--player=" is 9 characters, so "--player=/opt/x" yields "/opt/x". "--prefix=" below
            // is also 9.
            args.player = a.substr(9);
            args.playerGiven = true;
        } else if (!optionsEnded && a == "--prefix") {
            if (++i >= argc)
                throw UsageError("--prefix needs a folder");
            args.prefix = argv[i];
        } else if (!optionsEnded && a.rfind("--prefix=", 0) == 0) {
            args.prefix = a.substr(9);
        } else if (!optionsEnded && (a == "-h" || a == "--help")) {
            // Help returns at once, and later arguments are not checked, even invalid ones.
            args.command = "help";
            return args;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else if (args.command.empty()) {
            args.command = a;
        } else {
            args.operands.push_back(a);
        }
    }
    return args;
}

// The count must match exactly. For example, resave with three operands throws "ssptool resave
// takes 2 arguments".
void expectOperands(const Arguments &args, size_t n)
{
    if (args.operands.size() != n)
        throw UsageError("ssptool " + args.command + " takes " + std::to_string(n) +
                         (n == 1 ? " argument" : " arguments"));
}

int runInfo(const Arguments &args)
{
    expectOperands(args, 1);
    StoredPackage pkg;
    LoadPackage(args.operands[0], pkg);
    const std::string json = PackageToJson(pkg);
    // Both the written count and fflush are checked, so a full disk or closed pipe fails with
    // errno's reason instead of exiting 0.
    if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0)
        throw ToolError(std::string("cannot write the output: ") + std::strerror(errno));
    return 0;
}

int runResave(const Arguments &args)
{
    expectOperands(args, 2);
    StoredPackage pkg;
    LoadPackage(args.operands[0], pkg);
    // The whole input is loaded and serialized before any output is staged.
    const std::vector<uint8_t> bytes = pkg.Serialize();
    StagedOutputs out;
    out.AddBytes(args.operands[1], bytes.data(), bytes.size());
    out.Commit();
    return 0;
}

void report(const PackResult &r)
{
    // Warnings go to stderr before the summary of written paths on stdout. programIsCopy picks the
    // wording for the player line.
    for (const std::string &w : r.warnings)
        std::fprintf(stderr, "ssptool: warning: %s\n", w.c_str());
    std::printf("wrote %s\nwrote %s\n%s %s\n", r.package.c_str(), r.archive.c_str(),
                r.programIsCopy ? "copied the player to" : "linked the player as",
                r.program.c_str());
}

// Qt's own notes (about the session it runs in, fonts, and the like) are no concern of a
// command-line tool; only its critical errors are passed on.
void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug, info and warning messages are dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "ssptool: %s\n", qPrintable(message));
}

// Drawing text and reading pictures need a GUI application, though no window is ever shown.
int withGui(const std::function<int()> &work)
{
    qInstallMessageHandler(quietQtMessages);
    // This must be set before QGuiApplication is constructed so that no display server is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they live in this frame, which
    // outlasts app.
    int qtArgc = 1;
    char name[] = "ssptool";
    char *qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    // The work runs while app exists, and app is destroyed after it returns.
    return work();
}

int runPack(const Arguments &args)
{
    expectOperands(args, 2);
    return withGui([&] {
        // The path is made absolute so that parent_path gives the manifest's folder even for a
        // bare name like "m.json", whose relative parent would be empty.
        const fs::path manifestPath = fs::absolute(args.operands[0]);
        const QJsonObject manifest = LoadManifest(manifestPath);
        report(PackManifest(manifest, manifestPath.parent_path(), args.operands[1], args.player));
        return 0;
    });
}

int runDemo(const Arguments &args)
{
    expectOperands(args, 1);
    return withGui([&] {
        report(WriteDemo(args.operands[0], args.player));
        return 0;
    });
}

// The player an installation links to: --player, else DIR/bin/ScreenSaver for --prefix DIR,
// else the ScreenSaver installed beside this ssptool, else the one of the build tree.
fs::path installPlayer(const Arguments &args)
{
    if (args.playerGiven)
        return fs::absolute(args.player);
    if (!args.prefix.empty())
        return fs::absolute(fs::path(args.prefix) / "bin" / "ScreenSaver");
    std::error_code ec;
    // /proc/self/exe is the Linux link to the running executable. Any failure leaves ec set and
    // falls through to the default.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_regular_file(self.parent_path() / "ScreenSaver", ec))
        return self.parent_path() / "ScreenSaver";
    // playerGiven is false here, so player still holds kDefaultPlayer.
    return fs::absolute(args.player);
}

int runInstall(const Arguments &args)
{
    expectOperands(args, 1);
    const fs::path player = installPlayer(args);
    const InstallResult r =
        InstallScreensaver(fs::absolute(args.operands[0]), player, DataHomeFolder());
    // The program path is shell-quoted so a path with spaces still works when pasted as the
    // uninstall command.
    std::printf("installed %s in %s\n"
                "settings: %s\n"
                "uninstall: %s /u\n"
                "add this line to the programs list of your screensaver daemon (~/.xscreensaver):\n"
                "%s\n",
                r.name.c_str(), r.folder.c_str(), r.desktopEntry.c_str(),
                ShellQuoted(r.program.string()).c_str(),
                r.daemonLine.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        const Arguments args = parseArguments(argc, argv);
        // Help is checked first, so it needs no operands.
        if (args.command == "help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (args.command == "info")
            return runInfo(args);
        if (args.command == "resave")
            return runResave(args);
        if (args.command == "pack")
            return runPack(args);
        if (args.command == "demo")
            return runDemo(args);
        if (args.command == "install")
            return runInstall(args);
        // An empty command means there were no arguments, or only options.
        throw UsageError(args.command.empty() ? "no command given"
                                              : "unknown command " + args.command);
    } catch (const UsageError &e) {
        // UsageError must be caught before std::exception, which would also match it. Usage errors
        // exit 2, and other failures exit 1.
        std::fprintf(stderr, "ssptool: %s\n%s", e.what(), kUsage);
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ssptool: %s\n", e.what());
        return 1;
    }
}
