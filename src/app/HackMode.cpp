/*
 * Reads X11 screensaver daemon options: optionName strips the dashes, each option found becomes a
 * DaemonWindowChoice, and ids go through ParseWindowHandle plus a 32-bit limit.
 */
#include "HackMode.h"

#include "RunMode.h"


namespace {

// "-name" or "--name" without its dashes; empty for anything else.
std::string optionName(const std::string &arg)
{
    // Two dashes are tried first: "--root" gives "root" and "---x" gives "-x"; a bare "-" or "--"
    // gives empty and so names no option.
    if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-')
        return arg.substr(2);
    if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-')
        return arg.substr(1);
    return {};
}

DaemonWindowChoice windowChoice(const std::optional<uint64_t> &id)
{
    // A daemon option whose id is missing or unreadable ends the program instead of falling back
    // to the mode letters.
    if (!id)
        return {DaemonWindowChoice::BadWindow, 0};
    return {DaemonWindowChoice::Window, *id};
}

} // namespace

std::optional<uint64_t> ParseWindowId(const std::string &text)
{
    // X window ids are 32-bit.
    const std::optional<uint64_t> value = ParseWindowHandle(text);
    if (!value || *value > 0xFFFFFFFFu)
        return std::nullopt;
    return value;
}

DaemonWindowChoice ChooseDaemonWindow(const std::vector<std::string> &args,
                                      const char *environmentWindow)
{
    const bool haveEnvironment = environmentWindow && *environmentWindow;
    // The first daemon option in argument order decides; "-window-id" as the last argument has no
    // id and gives BadWindow.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string name = optionName(args[i]);
        if (name == "window-id")
            return windowChoice(i + 1 < args.size() ? ParseWindowId(args[i + 1]) : std::nullopt);
        if (name.rfind("window-id=", 0) == 0)
            return windowChoice(ParseWindowId(name.substr(10)));
        if (name == "root") {
            if (!haveEnvironment)
                return {DaemonWindowChoice::RootWindow, 0};
            return windowChoice(ParseWindowId(environmentWindow));
        }
    }
    // Some screen lockers start their saver with no argument, naming the window only here.
    if (args.empty() && haveEnvironment)
        return windowChoice(ParseWindowId(environmentWindow));
    // Arguments without any daemon option give NotADaemon even when XSCREENSAVER_WINDOW is set.
    return {};
}
