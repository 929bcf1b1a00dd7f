/*
 * Checks the command-line parsing that decides how the program starts. ChooseRunMode maps the
 * argument list to a run mode plus an uninstall flag. ParseWindowHandle turns a handle argument
 * into a number, or into nothing if the text is rejected. Both are pure functions driven by
 * parameter tables.
 */
#include "app/RunMode.h"

#include <gtest/gtest.h>

namespace {

// expected pairs the run mode with whether an uninstall was asked for.
struct ModeCase {
    const char *name;
    std::vector<std::string> args;
    LaunchChoice expected;
};

class RunModeLetters : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RunModeLetters, FirstMatchingLetterDecides)
{
    EXPECT_EQ(ChooseRunMode(GetParam().args), GetParam().expected);
}

// Only the first two characters of the first argument are examined, and ASCII letters match in
// either case. "SC" gives config, so C is checked before S, while in "//s" the s sits third and is
// never seen. No argument at all means config. An empty or unknown argument gives rmNone, and /u
// sets only the uninstall flag. A non-ASCII byte is not folded to upper case.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RunModeLetters,
    ::testing::Values(ModeCase{"noArgument", {}, {rmConfig, false}},
                      ModeCase{"slashC_colonHandle", {"/c:1234"}, {rmConfig, false}},
                      ModeCase{"bareC", {"C"}, {rmConfig, false}},
                      ModeCase{"slashUpperS", {"/S"}, {rmShow, false}},
                      ModeCase{"lowerS", {"s"}, {rmShow, false}},
                      ModeCase{"dashS", {"-s"}, {rmShow, false}},
                      ModeCase{"previewWithHandle", {"/p", "1234"}, {rmPreview, false}},
                      ModeCase{"viewConfig", {"/v"}, {rmViewConfig, false}},
                      ModeCase{"testShow", {"z"}, {rmTestShow, false}},
                      ModeCase{"uninstall", {"/u"}, {rmNone, true}},
                      ModeCase{"unknownX", {"X"}, {rmNone, false}},
                      ModeCase{"unknownSlashX", {"/x"}, {rmNone, false}},
                      ModeCase{"unknownSlashA", {"/a"}, {rmNone, false}},
                      ModeCase{"configBeatsShow", {"SC"}, {rmConfig, false}},
                      ModeCase{"thirdCharacterIgnored", {"//s"}, {rmNone, false}},
                      ModeCase{"emptyArgument", {""}, {rmNone, false}},
                      ModeCase{"nonAsciiNotUpperCased", {"\xE7"}, {rmNone, false}}),
    [](const auto &info) { return std::string(info.param.name); });

// handle is the expected result of parsing text, and nullopt where the text must be rejected.
struct HandleCase {
    const char *name;
    std::string text;
    std::optional<uint64_t> handle;
};

class WindowHandle : public ::testing::TestWithParam<HandleCase> {};

TEST_P(WindowHandle, IsAPositiveDecimalOrHexadecimalInteger)
{
    EXPECT_EQ(ParseWindowHandle(GetParam().text), GetParam().handle);
}

// Only a run of decimal digits, or 0x or 0X followed by hex digits of either case, is accepted.
// The whole text must be used, and the value must be positive and fit in 64 bits. "0X1A2b" gives
// 0x1a2b. Zero, signs, spaces, trailing junk, a bare prefix and overflow all give nullopt.
INSTANTIATE_TEST_SUITE_P(
    RunMode, WindowHandle,
    ::testing::Values(HandleCase{"Decimal", "1234", 1234u},
                      HandleCase{"Hexadecimal", "0x600008", 0x600008u},
                      HandleCase{"HexadecimalUpperCase", "0X1A2b", 0x1a2bu},
                      HandleCase{"Zero", "0", std::nullopt},
                      HandleCase{"HexadecimalZero", "0x0", std::nullopt},
                      HandleCase{"Empty", "", std::nullopt},
                      HandleCase{"PrefixOnly", "0x", std::nullopt},
                      HandleCase{"TrailingLetters", "12ab", std::nullopt},
                      HandleCase{"HexadecimalTrailingJunk", "0x10g", std::nullopt},
                      HandleCase{"Negative", "-5", std::nullopt},
                      HandleCase{"HexadecimalNegative", "0x-5", std::nullopt},
                      HandleCase{"LeadingSpace", " 12", std::nullopt},
                      HandleCase{"TooLarge", "99999999999999999999999", std::nullopt},
                      HandleCase{"HexadecimalTooLarge", "0x10000000000000000", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
