// Package colours, plain and system, as real colours.
#include "app/SystemColour.h"

#include "common/QtPrinters.h"
#include <gtest/gtest.h>

namespace {

// TColor keeps red in the low byte, then green, then blue, so 0x00336699 means red 0x99, green
// 0x66 and blue 0x33. ToTColor packs the colour back the same way.
TEST(PlainColours, RedIsTheLowByte)
{
    const QPalette palette;
    EXPECT_EQ(ToQColor(0x00336699, palette), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(ToQColor(0x000000FF, palette), QColor(255, 0, 0));
    EXPECT_EQ(ToTColor(QColor(0x99, 0x66, 0x33)), 0x00336699u);
}

TEST(PlainColours, RoundTrip)
{
    // Every value here has a zero top byte, which makes it a plain colour, so it must come back
    // exactly after the trip to QColor.
    for (TColor c : {0x00000000u, 0x00FFFFFFu, 0x00010203u, 0x00FF8000u})
        EXPECT_EQ(ToTColor(ToQColor(c, QPalette())), c);
}

// The top byte tells system colours from plain ones. 0x00FFFFFF has a zero top byte and is plain
// even though every other byte is set. SystemColour(COLOR_WINDOWTEXT) builds the same value as the
// clWindowText constant.
TEST(SystemColours, AreMarkedByTheTopByte)
{
    EXPECT_TRUE(IsSystemColour(clWindowText));
    EXPECT_TRUE(IsSystemColour(SystemColour(COLOR_BTNFACE)));
    EXPECT_FALSE(IsSystemColour(0x00FFFFFF));
    EXPECT_EQ(SystemColour(COLOR_WINDOWTEXT), clWindowText);
}

// A palette whose every role has a colour of its own.
QPalette distinctPalette()
{
    // Each role gets its own red value from 1 to 15, with green and blue at zero, so the red of a
    // result tells which role it came from. The value 15 is set only on the Disabled group's
    // WindowText.
    QPalette p;
    p.setColor(QPalette::Window, QColor(1, 0, 0));
    p.setColor(QPalette::WindowText, QColor(2, 0, 0));
    p.setColor(QPalette::Base, QColor(3, 0, 0));
    p.setColor(QPalette::Text, QColor(4, 0, 0));
    p.setColor(QPalette::Button, QColor(5, 0, 0));
    p.setColor(QPalette::ButtonText, QColor(6, 0, 0));
    p.setColor(QPalette::Highlight, QColor(7, 0, 0));
    p.setColor(QPalette::HighlightedText, QColor(8, 0, 0));
    p.setColor(QPalette::Light, QColor(9, 0, 0));
    p.setColor(QPalette::Dark, QColor(10, 0, 0));
    p.setColor(QPalette::Shadow, QColor(11, 0, 0));
    p.setColor(QPalette::ToolTipBase, QColor(12, 0, 0));
    p.setColor(QPalette::ToolTipText, QColor(13, 0, 0));
    p.setColor(QPalette::Link, QColor(14, 0, 0));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(15, 0, 0));
    return p;
}

struct RoleCase {
    const char *name;
    // index is a COLOR_ constant passed to SystemColour.
    uint8_t index;
    int red; // the marker of distinctPalette's role
};

class SystemColourRoles : public ::testing::TestWithParam<RoleCase> {};

TEST_P(SystemColourRoles, FollowTheDesktopPalette)
{
    EXPECT_EQ(ToQColor(SystemColour(GetParam().index), distinctPalette()),
              QColor(GetParam().red, 0, 0));
}

// COLOR_WINDOW follows Base (3), while the menu follows Window (1) and menu text follows
// WindowText (2). Button highlight, button shadow and dark shadow read Light, Dark and Shadow.
// Info colours read the tool-tip roles, hot light reads Link, and grey text reads the disabled
// WindowText (15).
INSTANTIATE_TEST_SUITE_P(
    Indexes, SystemColourRoles,
    ::testing::Values(RoleCase{"WindowText", COLOR_WINDOWTEXT, 2}, RoleCase{"MenuText", COLOR_MENUTEXT, 2},
                      RoleCase{"Window", COLOR_WINDOW, 3}, RoleCase{"ButtonFace", COLOR_BTNFACE, 5},
                      RoleCase{"ButtonText", COLOR_BTNTEXT, 6}, RoleCase{"Highlight", COLOR_HIGHLIGHT, 7},
                      RoleCase{"HighlightText", COLOR_HIGHLIGHTTEXT, 8},
                      RoleCase{"ButtonHighlight", COLOR_BTNHIGHLIGHT, 9},
                      RoleCase{"ButtonShadow", COLOR_BTNSHADOW, 10},
                      RoleCase{"DarkShadow", COLOR_3DDKSHADOW, 11}, RoleCase{"InfoBack", COLOR_INFOBK, 12},
                      RoleCase{"InfoText", COLOR_INFOTEXT, 13}, RoleCase{"HotLight", COLOR_HOTLIGHT, 14},
                      RoleCase{"GrayText", COLOR_GRAYTEXT, 15}, RoleCase{"Menu", COLOR_MENU, 1}),
    [](const auto &info) { return std::string(info.param.name); });

struct DefaultCase {
    const char *name;
    uint8_t index;
    // rgb is written as 0xRRGGBB; the test adds a fully opaque alpha before comparing it with
    // QColor::rgb().
    QRgb rgb;
};

class SystemColourDefaults : public ::testing::TestWithParam<DefaultCase> {};

// These indexes have no palette role, so fixed values come back even with distinctPalette in use.
// The unknown index 77 gives black.
TEST_P(SystemColourDefaults, UseTheClassicSchemeWhereThePaletteHasNoRole)
{
    EXPECT_EQ(ToQColor(SystemColour(GetParam().index), distinctPalette()).rgb(),
              GetParam().rgb | 0xFF000000u);
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, SystemColourDefaults,
    ::testing::Values(DefaultCase{"Desktop", COLOR_BACKGROUND, 0x3A6EA5},
                      DefaultCase{"ActiveCaption", COLOR_ACTIVECAPTION, 0x0A246A},
                      DefaultCase{"CaptionText", COLOR_CAPTIONTEXT, 0xFFFFFF},
                      DefaultCase{"GradientActiveCaption", COLOR_GRADIENTACTIVECAPTION, 0xA6CAF0},
                      DefaultCase{"AppWorkspace", COLOR_APPWORKSPACE, 0x808080},
                      DefaultCase{"UnknownIndexIsBlack", 77, 0x000000}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SystemColours, DefaultsAreRgbWithRedLow)
{
    // DefaultSystemColour returns a TColor, so its bytes run the other way from QRgb: the desktop
    // default 0x3A6EA5 appears as 0x00A56E3A.
    EXPECT_EQ(DefaultSystemColour(COLOR_BACKGROUND), 0x00A56E3Au);
    EXPECT_EQ(DefaultSystemColour(COLOR_INFOBK), 0x00E1FFFFu);
}

} // namespace
