/*
 * Checks the defaults of a new TMulitFile and the change notification of its setters. Each SetX
 * stores its value and calls OnChange once when the value differs, and not at all when it is set
 * to the same value again. SetCaptionFont notifies on every call, even with an unchanged font.
 */
#include "package/ScreenSaverFile.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsRecord, NewObjectHasTheDefaults)
{
    TMulitFile p;
    EXPECT_FALSE(p.IsOpen);
    EXPECT_EQ(uint32_t(p.Signature), 0xFFEEFFEEu);
    EXPECT_EQ(p.Version, 0x20000);
    EXPECT_EQ(p.ImageInterval, 15);
    EXPECT_EQ(p.MusicInterval, 5);
    EXPECT_EQ(p.GradientStartColor, 0xFFFFFFu);
    EXPECT_EQ(p.BackdropLayout, 1);
    EXPECT_EQ(p.Reserved2, 40);
    EXPECT_EQ(p.LogoOffset, -1);
    EXPECT_EQ(p.PreviewOffset, -1);
    EXPECT_TRUE(p.Title.empty() && p.SaverId.empty() && p.ThemeName.empty());
    EXPECT_EQ(p.CaptionFont, TCaptionFont{});
    EXPECT_EQ(p.CaptionFont.Color, 0xFF000008u);
    EXPECT_EQ(p.CaptionFont.Style, 0);
    EXPECT_EQ(p.MediaList.Count(), 0);
    // The buffer starts with 7 so the test can show that an empty list leaves it untouched.
    int32_t t[256] = {7};
    EXPECT_EQ(p.GetTransitions(t), 0);
    EXPECT_EQ(t[0], 7);
}

// Each setter, driven to a new value and then to the same value again.
struct SetterCase {
    const char *name;
    // Calls the setter under test on a fresh object.
    std::function<void(TScreenSaverFile &)> set;
    // True when the field now holds the value the setter was given.
    std::function<bool(const TScreenSaverFile &)> took;
};

class SettingsSetters : public ::testing::TestWithParam<SetterCase> {};

TEST_P(SettingsSetters, NotifyOnlyWhenTheValueChanges)
{
    TMulitFile p;
    int notified = 0;
    p.OnChange = [&](TScreenSaverFile &) { ++notified; };
    GetParam().set(p);
    EXPECT_TRUE(GetParam().took(p));
    EXPECT_EQ(notified, 1);
    // Setting the same value again must not notify a second time.
    GetParam().set(p);
    EXPECT_EQ(notified, 1);
}

// #field names the case, and Set##field builds the setter call; both lambdas use the same value
// expression.
#define SETTER(field, value)                                                                      \
    SetterCase                                                                                    \
    {                                                                                             \
        #field, [](TScreenSaverFile &p) { p.Set##field(value); },                                 \
            [](const TScreenSaverFile &p) { return p.field == value; }                            \
    }

INSTANTIATE_TEST_SUITE_P(
    All, SettingsSetters,
    ::testing::Values(SETTER(DisableMouse, true), SETTER(DisableKeyPress, true),
                      SETTER(CaptionLocation, 3), SETTER(MediaPlayOrder, 1),
                      SETTER(ImageInterval, 30), SETTER(ImageEnlargeFit, true),
                      SETTER(ImageTile, true), SETTER(ImageRandomPosition, true),
                      SETTER(MovieDisplaySize, 6), SETTER(MovieRandomPosition, true),
                      SETTER(MovieMute, true), SETTER(FlashDisplaySize, 2),
                      SETTER(FlashRandomPosition, true), SETTER(AutoFlip, true),
                      SETTER(FlashAllowMouse, true), SETTER(MusicPlayOrder, 1),
                      SETTER(MusicInterval, 60), SETTER(MusicRandomOne, true),
                      SETTER(MusicMute, true)),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SettingsRecord, CaptionFontSetterAlwaysNotifies)
{
    TMulitFile p;
    int notified = 0;
    p.OnChange = [&](TScreenSaverFile &) { ++notified; };
    // Passing the unchanged font twice still notifies twice.
    p.SetCaptionFont(p.CaptionFont);
    p.SetCaptionFont(p.CaptionFont);
    EXPECT_EQ(notified, 2);
    TCaptionFont f{"Tahoma", 0x0000FF, 0, 12, fsItalic};
    p.SetCaptionFont(f);
    EXPECT_EQ(p.CaptionFont, f);
}

TEST(SettingsRecord, SettersWithoutAHandlerJustStore)
{
    // With no OnChange assigned, the setter stores the value and must not call the empty handler.
    TMulitFile p;
    p.SetImageInterval(1);
    EXPECT_EQ(p.ImageInterval, 1);
}

} // namespace
