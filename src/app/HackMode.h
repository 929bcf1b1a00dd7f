#pragma once
// The options X11 screensaver daemons start their display programs with: the window to draw
// into comes as "-window-id ID", as "-root" (the window named by XSCREENSAVER_WINDOW, or the root
// window when that is not set), or only through XSCREENSAVER_WINDOW with no argument at all.
// These are read before the mode letters.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DaemonWindowChoice {
    enum Kind {
        NotADaemon, // no daemon option: the mode letters decide
        Window,     // draw into the window Id
        RootWindow, // draw into the root window
        BadWindow,  // a daemon option with an id that is no window id: end at once
    };
    Kind What = NotADaemon;
    uint64_t Id = 0;
    bool operator==(const DaemonWindowChoice &) const = default;
};

// args without the program name; environmentWindow is XSCREENSAVER_WINDOW's value or nullptr.
// Options are taken with one dash or two, and "--window-id=ID" as well.
DaemonWindowChoice ChooseDaemonWindow(const std::vector<std::string> &args,
                                      const char *environmentWindow);

// A window id in decimal, or in hexadecimal after "0x"; nothing for anything else, for 0 and for
// ids beyond 32 bits (X11 ids are 32-bit).
std::optional<uint64_t> ParseWindowId(const std::string &text);
