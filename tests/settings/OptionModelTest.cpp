// The dialog's value mapping, free of widgets: clamping, load and save, page buttons, captions.
#include "settings/OptionModel.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// ---- Clamping stored values to what the controls accept ----

struct ClampCase {
    // Each name becomes the test name suffix through the lambda in INSTANTIATE_TEST_SUITE_P, so it
    // must be a valid and unique gtest identifier.
    const char *name;
    // Kept as int32_t so that INT_MIN and INT_MAX reach the clamp unchanged.
    int32_t stored;
    int expected;
};

class TrackBarClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(TrackBarClamp, ShowsTheNearestPosition)
{
    // The cases expect the range 1 to 60: anything below 1 shows as 1 and anything above 60 shows
    // as 60, for example -3 gives 1 and 61 gives 60.
    EXPECT_EQ(ClampToTrackBar(GetParam().stored), GetParam().expected);
}

// Both ends of int32_t are included to show that clamping holds at the extremes without
// overflowing.
INSTANTIATE_TEST_SUITE_P(
    Values, TrackBarClamp,
    ::testing::Values(ClampCase{"Negative", -3, 1}, ClampCase{"Zero", 0, 1},
                      ClampCase{"Minimum", 1, 1}, ClampCase{"Inside", 37, 37},
                      ClampCase{"Maximum", 60, 60}, ClampCase{"JustAbove", 61, 60},
                      ClampCase{"Huge", INT_MAX, 60}, ClampCase{"Tiny", INT_MIN, 1}),
    [](const auto &info) { return std::string(info.param.name); });

struct IndexCase {
    const char *name;
    int32_t stored;
    // Number of items in the control; the expected index always lies in 0 to itemCount - 1.
    int itemCount;
    int expected;
};

class ItemIndexClamp : public ::testing::TestWithParam<IndexCase> {};

TEST_P(ItemIndexClamp, SelectsTheNearestItem)
{
    // The largest valid index is itemCount - 1. With kPlayOrderItems the cases expect 2 and 255 to
    // select index 1, and with the combo counts they expect 7 and 255 to select index 6.
    EXPECT_EQ(ClampToItemIndex(GetParam().stored, GetParam().itemCount), GetParam().expected);
}

// Only the upper side is tried here; the ByteMax cases use 255, the largest unsigned byte.
INSTANTIATE_TEST_SUITE_P(
    Values, ItemIndexClamp,
    ::testing::Values(IndexCase{"RadioGroupFirst", 0, kPlayOrderItems, 0},
                      IndexCase{"RadioGroupLast", 1, kPlayOrderItems, 1},
                      IndexCase{"RadioGroupAboveSelectsRandom", 2, kPlayOrderItems, 1},
                      IndexCase{"RadioGroupByteMax", 255, kPlayOrderItems, 1},
                      IndexCase{"ComboLast", 6, kDisplaySizeItems, 6},
                      IndexCase{"ComboAboveSelectsLast", 7, kDisplaySizeItems, 6},
                      IndexCase{"ComboByteMax", 255, kCaptionLocationItems, 6}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Load and save ----

void fillInRange(TScreenSaverFile &p)
{
    // Every value lies inside its control's range, so load and save have nothing to clamp and any
    // difference comes from a field being dropped or mixed up.
    p.CaptionFont = TCaptionFont{"Arial", 0x00102030, 204, 12, fsItalic | fsStrikeOut};
    p.DisableMouse = true;
    p.DisableKeyPress = true;
    p.CaptionLocation = 3;
    p.MediaPlayOrder = 1;
    // 42 lies inside the 1 to 60 track bar range, so it passes through unclamped.
    p.ImageInterval = 42;
    p.ImageEnlargeFit = true;
    p.ImageTile = false;
    p.ImageRandomPosition = true;
    p.MovieDisplaySize = 2;
    p.MovieRandomPosition = true;
    p.MovieMute = false;
    // 5 is below the last combo index 6 and is kept as it is.
    p.FlashDisplaySize = 5;
    p.FlashRandomPosition = false;
    p.AutoFlip = true;
    p.FlashAllowMouse = true;
    // 1 is the last index of the two-item play order group.
    p.MusicPlayOrder = 1;
    p.MusicInterval = 9;
    p.MusicRandomOne = true;
    p.MusicMute = true;
}

// Each field filled by fillInRange is checked on its own, so a field the load skips or swaps fails
// under its own name.
TEST(OptionValues, LoadShowsEveryFieldInItsControl)
{
    TScreenSaverFile p;
    fillInRange(p);
    const OptionValues v = LoadOptionValues(p);
    // The font is compared as a whole, so every member of TCaptionFont must pass through.
    EXPECT_EQ(v.CaptionFont, p.CaptionFont);
    EXPECT_TRUE(v.DisableMouse);
    EXPECT_TRUE(v.DisableKeyPress);
    EXPECT_EQ(v.CaptionLocation, 3);
    EXPECT_EQ(v.MediaPlayOrder, 1);
    EXPECT_EQ(v.ImageInterval, 42);
    EXPECT_TRUE(v.ImageEnlargeFit);
    EXPECT_FALSE(v.ImageTile);
    EXPECT_TRUE(v.ImageRandomPosition);
    EXPECT_EQ(v.MovieDisplaySize, 2);
    EXPECT_TRUE(v.MovieRandomPosition);
    EXPECT_FALSE(v.MovieMute);
    EXPECT_EQ(v.FlashDisplaySize, 5);
    EXPECT_FALSE(v.FlashRandomPosition);
    EXPECT_TRUE(v.AutoFlip);
    EXPECT_TRUE(v.FlashAllowMouse);
    EXPECT_EQ(v.MusicPlayOrder, 1);
    EXPECT_EQ(v.MusicInterval, 9);
    EXPECT_TRUE(v.MusicRandomOne);
    EXPECT_TRUE(v.MusicMute);
}

TEST(OptionValues, SaveThenLoadGivesTheSameValues)
{
    TScreenSaverFile source;
    fillInRange(source);
    // Saving this into a record of defaults and loading again must give equal values, so the save
    // must write every field it shows.
    const OptionValues shown = LoadOptionValues(source);

    TScreenSaverFile target; // all defaults
    SaveOptionValues(shown, target);
    EXPECT_EQ(LoadOptionValues(target), shown);
}

TEST(OptionValues, SavingUnchangedValuesLeavesTheWholeRecordAsItWas)
{
    TScreenSaverFile p;
    fillInRange(p);
    p.Title = "T";
    p.ThemeName = "Luna";
    p.Reserved13 = -9;
    // Serialize covers every byte of the record, including Title, ThemeName and Reserved13, which
    // the dialog does not show.
    const std::vector<uint8_t> before = p.Serialize();
    // With nothing changed, a load followed by a save must leave the record byte for byte as it
    // was.
    SaveOptionValues(LoadOptionValues(p), p);
    EXPECT_EQ(p.Serialize(), before);
}

TEST(OptionValues, SaveTouchesNoFieldTheDialogDoesNotShow)
{
    TScreenSaverFile p;
    p.Title = "Title";
    p.Note = "Note";
    p.LogoFile = "logo.jpg";
    p.ThemeName = "KDE";
    p.BackdropColor = 0x123456;
    p.OptionPageVisible = true;
    p.LogoVisible = true;
    OptionValues v = LoadOptionValues(p);
    v.ImageTile = true;
    v.MusicInterval = 33;
    SaveOptionValues(v, p);

    // expected is built from defaults plus exactly the same edits, so any other field the save
    // touched would make the serialized bytes differ.
    TScreenSaverFile expected;
    expected.Title = "Title";
    expected.Note = "Note";
    expected.LogoFile = "logo.jpg";
    expected.ThemeName = "KDE";
    expected.BackdropColor = 0x123456;
    expected.OptionPageVisible = true;
    expected.LogoVisible = true;
    expected.ImageTile = true;
    expected.MusicInterval = 33;
    EXPECT_EQ(p.Serialize(), expected.Serialize());
}

TEST(OptionValues, OutOfRangeValuesAreShownClampedAndSavedAsShown)
{
    TScreenSaverFile p;
    // Each value is outside its control's range; for example ImageInterval 0 is shown as 1 and
    // MovieDisplaySize 200 is shown as 6.
    p.ImageInterval = 0;
    p.MusicInterval = 500;
    p.MediaPlayOrder = 9;
    p.MusicPlayOrder = 2;
    p.CaptionLocation = 7;
    p.MovieDisplaySize = 200;
    p.FlashDisplaySize = 8;
    const OptionValues v = LoadOptionValues(p);
    EXPECT_EQ(v.ImageInterval, 1);
    EXPECT_EQ(v.MusicInterval, 60);
    EXPECT_EQ(v.MediaPlayOrder, 1);
    EXPECT_EQ(v.MusicPlayOrder, 1);
    EXPECT_EQ(v.CaptionLocation, 6);
    EXPECT_EQ(v.MovieDisplaySize, 6);
    EXPECT_EQ(v.FlashDisplaySize, 6);

    // The save writes the clamped values back, so the record no longer holds the out-of-range
    // ones.
    SaveOptionValues(v, p);
    EXPECT_EQ(p.ImageInterval, 1);
    EXPECT_EQ(p.MusicInterval, 60);
    EXPECT_EQ(p.MediaPlayOrder, 1);
    EXPECT_EQ(p.MusicPlayOrder, 1);
    EXPECT_EQ(p.CaptionLocation, 6);
    EXPECT_EQ(p.MovieDisplaySize, 6);
    EXPECT_EQ(p.FlashDisplaySize, 6);
}

TEST(OptionValues, SaveGoesThroughTheNotifyingSetters)
{
    TScreenSaverFile p;
    bool notified = false;
    // The callback is installed before the save; notified becoming true shows the save assigned at
    // least one field through a setter that calls OnChange.
    p.OnChange = [&](TScreenSaverFile &) { notified = true; };
    OptionValues v = LoadOptionValues(p);
    v.AutoFlip = true;
    SaveOptionValues(v, p);
    EXPECT_TRUE(notified);
    EXPECT_TRUE(p.AutoFlip);
}

TEST(OptionValues, MusicPlayOrderIsOfferedOnlyWithoutOneRandomTrack)
{
    // The argument is whether one random track is chosen; the play order is offered only when it
    // is false.
    EXPECT_TRUE(MusicPlayOrderEnabled(false));
    EXPECT_FALSE(MusicPlayOrderEnabled(true));
}

// ---- Interval labels ----

TEST(IntervalCaptions, PutTheSecondsInPlaceOfTheNumber)
{
    // The seconds are inserted without padding: 1 gives "1 sec", not "01 sec".
    EXPECT_EQ(ImageIntervalCaption(15), "Display interval time (15 sec):");
    EXPECT_EQ(ImageIntervalCaption(1), "Display interval time (1 sec):");
    EXPECT_EQ(MusicIntervalCaption(60), "Play interval time (60 sec):");
}

// ---- Page buttons ----

constexpr int H = 321; // the dialog's height: out of sight

struct LayoutCase {
    const char *name;
    std::vector<uint8_t> mediaKinds;
    int musicTracks;
    // Expected tops of the page buttons in the order General, Image, Video, Flash, Music; a button
    // whose kind is absent gets H and so lies out of sight.
    std::array<int, 5> tops;
};

class PageButtonLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PageButtonLayout, OffersTheKindsPresentInOrder)
{
    TScreenSaverFile p;
    // The order of adding does not matter: EveryKind adds Image, Flash, Video, yet the Video
    // button sits above the Flash button.
    for (uint8_t kind : GetParam().mediaKinds)
        p.MediaList.Add().Kind = kind;
    for (int i = 0; i < GetParam().musicTracks; ++i)
        p.MusicList.Add().Kind = mkMusic;
    // 24 is the General button's top and each present page follows 40 below the last one shown,
    // for example Image and Video present give 24, 64, 104.
    EXPECT_EQ(PageButtonTops(PageKindsOf(p), 24, H), GetParam().tops);
}

// RealMedia counts as video, and a missing kind leaves the others packed in order with no gap.
INSTANTIATE_TEST_SUITE_P(
    Packages, PageButtonLayout,
    ::testing::Values(
        LayoutCase{"EveryKind", {mkImage, mkFlash, mkVideo}, 1, {24, 64, 104, 144, 184}},
        LayoutCase{"OnlyImages", {mkImage, mkImage}, 0, {24, 64, H, H, H}},
        LayoutCase{"RealMediaOffersVideo", {mkRealMedia}, 0, {24, H, 64, H, H}},
        LayoutCase{"NoMusicKeepsTheOthersInPlace", {mkImage, mkVideo, mkFlash}, 0,
                   {24, 64, 104, 144, H}},
        LayoutCase{"MusicOnly", {}, 3, {24, H, H, H, 64}},
        LayoutCase{"FlashAndMusic", {mkFlash}, 1, {24, H, H, 64, 104}},
        LayoutCase{"NothingButGeneral", {}, 0, {24, H, H, H, H}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PageButtonLayoutRule, StartsFortyBelowGeneralWhereverItStands)
{
    // Here Image and Flash are present: with General at 10 they get 50 and 90, and the absent
    // Video and Music get 257.
    EXPECT_EQ(PageButtonTops(PageKinds{true, false, true, false}, 10, 257),
              (std::array<int, 5>{10, 50, 257, 90, 257}));
}

// ---- Logo source ----

struct LogoCase {
    const char *name;
    std::string file;
    int32_t offset;
    int32_t size;
    // Which of the three outcomes LogoSourceOf is expected to give.
    LogoSource::Kind where;
};

class LogoSourceRule : public ::testing::TestWithParam<LogoCase> {};

TEST_P(LogoSourceRule, TellsWhereTheLogoIs)
{
    TScreenSaverFile p;
    p.LogoFile = GetParam().file;
    p.LogoOffset = GetParam().offset;
    p.LogoSize = GetParam().size;
    const LogoSource s = LogoSourceOf(p);
    EXPECT_EQ(s.Where, GetParam().where);
    // Path is checked only when a source was found, and Offset and Size only for an archive entry,
    // where they locate the bytes.
    if (s.Where != LogoSource::None) {
        EXPECT_EQ(s.Path, GetParam().file);
    }
    if (s.Where == LogoSource::ArchiveEntry) {
        EXPECT_EQ(s.Offset, GetParam().offset);
        EXPECT_EQ(s.Size, GetParam().size);
    }
}

// An empty name gives None even with an offset; offset -1 marks a path on disk; offset 0 or more
// marks an entry in the archive, including one at offset 0.
INSTANTIATE_TEST_SUITE_P(
    Packages, LogoSourceRule,
    ::testing::Values(LogoCase{"NoName", "", -1, 0, LogoSource::None},
                      LogoCase{"NoNameInArchive", "", 100, 10, LogoSource::None},
                      LogoCase{"PathOnDisk", "/pictures/logo.bmp", -1, 0, LogoSource::DiskFile},
                      LogoCase{"ArchiveEntry", "logo.jpg", 120, 3400, LogoSource::ArchiveEntry},
                      LogoCase{"ArchiveEntryAtStart", "logo.gif", 0, 10,
                               LogoSource::ArchiveEntry}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
