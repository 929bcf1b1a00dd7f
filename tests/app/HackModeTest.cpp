/*
 * Checks how ChooseDaemonWindow picks the window to draw into from the argument list and the
 * XSCREENSAVER_WINDOW value. Each row gives the arguments, the environment value or nullptr, and
 * the expected choice. A choice is a DaemonWindowChoice kind paired with a window id, and the id
 * is non-zero only when the kind is Window.
 */
#include "app/HackMode.h"

#include <gtest/gtest.h>

namespace {

using K = DaemonWindowChoice;

// The value is passed to ChooseDaemonWindow as it stands, so the empty string and nullptr are
// distinct cases.
struct DaemonCase {
    const char *name;
    std::vector<std::string> args;
    const char *environment; // XSCREENSAVER_WINDOW, nullptr when unset
    DaemonWindowChoice expected;
};

class DaemonOptions : public ::testing::TestWithParam<DaemonCase> {};

TEST_P(DaemonOptions, ChooseTheWindow)
{
    EXPECT_EQ(ChooseDaemonWindow(GetParam().args, GetParam().environment), GetParam().expected);
}

// An explicit -window-id or --window-id, with a separate value or after "=", beats the
// environment. -root or --root, placed anywhere in the arguments, takes a numeric environment
// value and otherwise falls back to the root window when it is unset or empty. With no arguments,
// the environment alone decides. An id must be positive, decimal or 0x hex, and fit in 32 bits, or
// the result is BadWindow. "/s", "---root" and "/root" all mean NotADaemon, even when the
// environment is set.
INSTANTIATE_TEST_SUITE_P(
    Arguments, DaemonOptions,
    ::testing::Values(
        DaemonCase{"windowIdDecimal", {"-window-id", "4194305"}, nullptr, {K::Window, 4194305}},
        DaemonCase{"windowIdHexTwoDashes", {"--window-id", "0x600008"}, nullptr, {K::Window, 0x600008}},
        DaemonCase{"windowIdUpperHex", {"-window-id", "0X60000A"}, nullptr, {K::Window, 0x60000A}},
        DaemonCase{"windowIdWithEquals", {"--window-id=0x600008"}, nullptr, {K::Window, 0x600008}},
        DaemonCase{"windowIdBeatsEnvironment", {"-window-id", "7"}, "9", {K::Window, 7}},
        DaemonCase{"windowIdMissing", {"-window-id"}, nullptr, {K::BadWindow, 0}},
        DaemonCase{"windowIdNotANumber", {"-window-id", "12ab"}, nullptr, {K::BadWindow, 0}},
        DaemonCase{"windowIdZero", {"-window-id", "0"}, nullptr, {K::BadWindow, 0}},
        DaemonCase{"windowIdHexWithoutDigits", {"-window-id", "0x"}, nullptr, {K::BadWindow, 0}},
        DaemonCase{"windowIdBeyond32Bits", {"-window-id", "0x100000000"}, nullptr, {K::BadWindow, 0}},
        DaemonCase{"windowIdNegative", {"-window-id", "-5"}, nullptr, {K::BadWindow, 0}},
        DaemonCase{"rootWithHexEnvironment", {"--root"}, "0x600008", {K::Window, 0x600008}},
        DaemonCase{"rootWithDecimalEnvironment", {"-root"}, "4194305", {K::Window, 4194305}},
        DaemonCase{"rootWithoutEnvironment", {"-root"}, nullptr, {K::RootWindow, 0}},
        DaemonCase{"rootWithEmptyEnvironment", {"-root"}, "", {K::RootWindow, 0}},
        DaemonCase{"rootWithBadEnvironment", {"-root"}, "window", {K::BadWindow, 0}},
        DaemonCase{"rootAfterOtherOptions", {"-visual", "default", "-root"}, "5", {K::Window, 5}},
        DaemonCase{"noArgumentEnvironmentOnly", {}, "0x1c00001", {K::Window, 0x1c00001}},
        DaemonCase{"noArgumentBadEnvironment", {}, "x", {K::BadWindow, 0}},
        DaemonCase{"noArgumentNoEnvironment", {}, nullptr, {K::NotADaemon, 0}},
        DaemonCase{"letterWithEnvironment", {"/s"}, "0x600008", {K::NotADaemon, 0}},
        DaemonCase{"settingsLetter", {"/c"}, nullptr, {K::NotADaemon, 0}},
        DaemonCase{"rootSpelledWithThreeDashes", {"---root"}, nullptr, {K::NotADaemon, 0}},
        DaemonCase{"slashRootIsNoOption", {"/root"}, nullptr, {K::NotADaemon, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
