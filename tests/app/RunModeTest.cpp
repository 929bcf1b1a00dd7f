#include "app/RunMode.h"

#include <gtest/gtest.h>

namespace {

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

TEST(RunMode, WindowHandleMustBeAPositiveDecimalInteger)
{
    EXPECT_EQ(ParseWindowHandle("1234"), 1234u);
    EXPECT_EQ(ParseWindowHandle("0"), std::nullopt);
    EXPECT_EQ(ParseWindowHandle(""), std::nullopt);
    EXPECT_EQ(ParseWindowHandle("12ab"), std::nullopt);
    EXPECT_EQ(ParseWindowHandle("-5"), std::nullopt);
    EXPECT_EQ(ParseWindowHandle("0x10"), std::nullopt);
    EXPECT_EQ(ParseWindowHandle("99999999999999999999999"), std::nullopt);
}

} // namespace
