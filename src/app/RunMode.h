#pragma once
// Choosing what the program does from its command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum TRunMode : uint8_t {
    rmShow = 0,
    rmConfig = 1,
    rmPreview = 2,
    rmNone = 3,
    rmViewConfig = 4,
    rmTestShow = 5,
};

struct LaunchChoice {
    TRunMode Mode = rmNone;
    bool Uninstall = false; // "U": run the uninstaller instead of a mode
    bool operator==(const LaunchChoice &) const = default;
};

// The letters C, S, P, V, Z, U are tried in that order against the first argument's first and
// second character (upper-cased); the first letter that matches decides. No argument: rmConfig.
LaunchChoice ChooseRunMode(const std::vector<std::string> &args);

// The preview's parent window handle: a decimal integer greater than zero, or the same in
// hexadecimal after "0x"; nothing for anything else.
std::optional<uint64_t> ParseWindowHandle(const std::string &text);
