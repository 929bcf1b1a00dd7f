// The settings dialog on a real package file: layout, loading, saving, cancelling, the logo,
// the links and the window's own title bar.
#include "SettingsFixture.h"
#include "app/Globe.h"
#include "app/ModeWindows.h"
#include "settings/CaptionFontDialog.h"
#include "settings/FormOption.h"
#include "settings/SkinParts.h"
#include "settings/Skins.h"
#include "settings/ZorButton.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include "common/QtPrinters.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// A missing child only records a failure and returns nullptr, so callers that dereference the
// result must check it first.
template <typename T = QWidget> T *child(QWidget &form, const char *name)
{
    T *w = form.findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

class Dialog : public ::testing::Test {
protected:
    // Writes a package file, with edit applied to its contents when given, and opens it into
    // package read-write by default. It keeps the file's bytes in before so later tests can
    // compare byte for byte. An ASSERT failure here leaves only this helper, not the test.
    void open(const std::function<void(TScreenSaverFile &)> &edit = {}, bool readWrite = true)
    {
        disk = std::make_unique<PackageOnDisk>(edit);
        ASSERT_TRUE(disk->open(package, readWrite));
        before = disk->bytes();
    }
    TFormOption &make(bool readOnly = false)
    {
        // Replacing form destroys any earlier dialog first.
        form = std::make_unique<TFormOption>(package, readOnly);
        return *form;
    }
    // Button1 is OK and Button2 is Cancel, which the Captions cases confirm.
    void clickOk() { QTest::mouseClick(child<QPushButton>(*form, "Button1"), Qt::LeftButton); }
    void clickCancel() { QTest::mouseClick(child<QPushButton>(*form, "Button2"), Qt::LeftButton); }

    std::unique_ptr<PackageOnDisk> disk;
    TMulitFile package;
    std::vector<uint8_t> before;
    // It is declared last, so it is destroyed first, before package and the file it was built
    // from.
    std::unique_ptr<TFormOption> form;
};

// ---- Places and sizes ----

struct Place {
    const char *name;
    const char *parent;
    int x, y, w, h; // w < 0: a label, sized to its text
};

std::string placeName(const ::testing::TestParamInfo<Place> &info) { return info.param.name; }

class ControlPlaces : public Dialog, public ::testing::WithParamInterface<Place> {};

// Positions are relative to the parent, which is checked by name. Labels skip the size check
// because their width follows the text and font.
TEST_P(ControlPlaces, StandWhereDesigned)
{
    open();
    TFormOption &f = make();
    const Place &p = GetParam();
    QWidget *w = child(f, p.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->objectName().toStdString(), p.parent);
    EXPECT_EQ(w->pos(), QPoint(p.x, p.y));
    if (p.w >= 0) {
        EXPECT_EQ(w->size(), QSize(p.w, p.h));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, ControlPlaces,
    ::testing::Values(Place{"Image1", "ClientArea", 0, 0, 440, 64},
                      Place{"PageControl1", "ClientArea", 0, 64, 440, 257},
                      Place{"Button1", "ClientArea", 448, 8, 75, 25},
                      Place{"Button2", "ClientArea", 448, 40, 75, 25},
                      Place{"Bevel2", "OptionSheet", 1, -16, 123, 244},
                      Place{"PageButtonGeneral", "OptionSheet", 8, 24, 120, 33},
                      Place{"Notebook1", "OptionSheet", 132, 0, 302, 228}),
    placeName);

INSTANTIATE_TEST_SUITE_P(
    General, ControlPlaces,
    ::testing::Values(Place{"chDisableMouse", "General", 24, 24, 241, 20},
                      Place{"chDisableKeyPress", "General", 24, 48, 241, 20},
                      Place{"cbMediaPlayOrder", "General", 24, 80, 249, 49},
                      Place{"Label8", "General", 24, 148, -1, -1},
                      Place{"cbCaptionLocation", "General", 136, 144, 137, 23},
                      Place{"sbtnCaptionFont", "General", 24, 176, 249, 25}),
    placeName);

INSTANTIATE_TEST_SUITE_P(
    Image, ControlPlaces,
    ::testing::Values(Place{"Label13", "Image", 24, 24, -1, -1},
                      Place{"spinImageInterval", "Image", 24, 40, 257, 33},
                      Place{"chImageEnlargeFit", "Image", 24, 88, 241, 20},
                      Place{"chImageTile", "Image", 24, 120, 241, 20},
                      Place{"chImageRandomPosition", "Image", 24, 152, 241, 20}),
    placeName);

INSTANTIATE_TEST_SUITE_P(
    Video, ControlPlaces,
    ::testing::Values(Place{"Label17", "Video", 24, 24, -1, -1},
                      Place{"cbMovieDisplaySize", "Video", 96, 24, 121, 23},
                      Place{"chMovieRandomPosition", "Video", 24, 80, 209, 20},
                      Place{"chMovieMute", "Video", 24, 112, 209, 20}),
    placeName);

INSTANTIATE_TEST_SUITE_P(
    Flash, ControlPlaces,
    ::testing::Values(Place{"Label20", "Flash", 24, 24, -1, -1},
                      Place{"cbFlashDisplaySize", "Flash", 96, 24, 121, 23},
                      Place{"chFlashRandomPosition", "Flash", 24, 64, 209, 20},
                      Place{"chFlashAllowMouse", "Flash", 24, 104, 209, 20},
                      Place{"chAutoFlip", "Flash", 24, 144, 209, 20}),
    placeName);

INSTANTIATE_TEST_SUITE_P(
    Music, ControlPlaces,
    ::testing::Values(Place{"chMusicRandomOne", "Music", 24, 24, 153, 20},
                      Place{"cbMusicPlayOrder", "Music", 24, 48, 249, 49},
                      Place{"Label27", "Music", 24, 112, -1, -1},
                      Place{"spinMusicInterval", "Music", 16, 128, 257, 33},
                      Place{"chMusicMute", "Music", 24, 176, 89, 20}),
    placeName);

INSTANTIATE_TEST_SUITE_P(
    About, ControlPlaces,
    ::testing::Values(Place{"TeThemeGroupBox1", "AboutSheet", 24, 8, 393, 105},
                      Place{"LabelAuthorName", "TeThemeGroupBox1", 24, 24, -1, -1},
                      Place{"LabelCopyright", "TeThemeGroupBox1", 24, 40, -1, -1},
                      Place{"LabelWebSite", "TeThemeGroupBox1", 24, 64, -1, -1},
                      Place{"LabelEMail", "TeThemeGroupBox1", 24, 80, -1, -1},
                      Place{"MemoNote", "AboutSheet", 16, 120, 409, 97}),
    placeName);

struct TextCase {
    const char *name;
    QString text;
};

class ControlTexts : public Dialog, public ::testing::WithParamInterface<TextCase> {};

// Reads the caption through whichever of the four types matches. A widget of any other type leaves
// text empty, and the comparison then fails.
TEST_P(ControlTexts, CarryTheirCaptions)
{
    open();
    TFormOption &f = make();
    QWidget *w = child(f, GetParam().name);
    ASSERT_NE(w, nullptr);
    QString text;
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        text = b->text();
    else if (auto *l = qobject_cast<QLabel *>(w))
        text = l->text();
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        text = g->title();
    else if (auto *z = qobject_cast<TZorRadioButton *>(w))
        text = z->Caption();
    EXPECT_EQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, ControlTexts,
    ::testing::Values(
        TextCase{"Button1", "OK"}, TextCase{"Button2", "Cancel"},
        TextCase{"chDisableMouse", "Disable mouse move/click to restore screen"},
        TextCase{"chDisableKeyPress", "Disable key press to restore screen"},
        TextCase{"cbMediaPlayOrder", "Media play order:"},
        TextCase{"Label8", "Caption location:"},
        TextCase{"sbtnCaptionFont", "Choose Caption Font..."},
        TextCase{"chImageEnlargeFit", "Enlarge fit to current screen size"},
        TextCase{"chImageTile", "Tile to current screen area"},
        TextCase{"chImageRandomPosition", "Display random position on screen"},
        TextCase{"Label17", "Display size:"}, TextCase{"chMovieMute", "Mute sound"},
        TextCase{"chFlashAllowMouse", "Allow mouse click"},
        TextCase{"chAutoFlip", "auto filp to next flash animation"},
        TextCase{"chMusicRandomOne", "Select one music randomly"},
        TextCase{"cbMusicPlayOrder", "Music play order:"},
        TextCase{"TeThemeGroupBox1", "Information"},
        TextCase{"PageButtonGeneral", "General"}, TextCase{"PageButtonMusic", "Music"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Dialog, ComboBoxesAndRadioGroupsHoldTheirItems)
{
    open();
    TFormOption &f = make();
    // Seven entries with indexes 0 to 6, which is why out-of-range sizes are clamped to 6 further
    // down.
    const QStringList sizes = {"Original",   "Double Original", "Half Original", "1/4 Screen",
                               "1/2 Screen", "3/4 Screen",      "Full Screen"};
    for (const char *name : {"cbMovieDisplaySize", "cbFlashDisplaySize"}) {
        auto *combo = child<QComboBox>(f, name);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, sizes) << name;
        EXPECT_FALSE(combo->isEditable());
    }
    auto *location = child<QComboBox>(f, "cbCaptionLocation");
    EXPECT_EQ(location->count(), 7);
    EXPECT_EQ(location->itemText(0), "None");
    EXPECT_EQ(location->itemText(6), "Bottom Right");
    auto *order = child<TRadioGroup>(f, "cbMediaPlayOrder");
    ASSERT_EQ(order->Count(), 2);
    EXPECT_EQ(order->Item(0)->text(), "Repeat");
    EXPECT_EQ(order->Item(1)->text(), "Random");
    EXPECT_EQ(order->Item(0)->y(), order->Item(1)->y()); // two columns
    EXPECT_LT(order->Item(0)->x(), order->Item(1)->x());
    for (const char *name : {"spinImageInterval", "spinMusicInterval"}) {
        auto *bar = child<QSlider>(f, name);
        EXPECT_EQ(bar->minimum(), 1);
        EXPECT_EQ(bar->maximum(), 60);
        EXPECT_EQ(bar->orientation(), Qt::Horizontal);
        EXPECT_EQ(bar->tickPosition(), QSlider::NoTicks);
    }
    EXPECT_TRUE(child<QPlainTextEdit>(f, "MemoNote")->isReadOnly());
}

TEST_F(Dialog, ClientAreaAndWindow)
{
    open();
    TFormOption &f = make();
    // 529x321 is the client area without the skin's frame and title bar.
    EXPECT_EQ(f.ClientArea()->size(), QSize(529, 321));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    const TSkin &skin = SkinAt(f.SkinIndex());
    // For example, FrameWidth 3 and TitleHeight 20 give 535x347.
    EXPECT_EQ(f.size(), QSize(529 + 2 * skin.FrameWidth, 321 + skin.TitleHeight + 2 * skin.FrameWidth));
    auto *tabs = child<QTabWidget>(f, "PageControl1");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Option");
    EXPECT_EQ(tabs->tabText(1), "About");
    EXPECT_EQ(tabs->currentWidget()->objectName(), "OptionSheet");
    EXPECT_EQ(child<QStackedWidget>(f, "Notebook1")->currentWidget()->objectName(), "General");
    // Focuse() reports which page button is lit, and General starts lit to match the page shown.
    EXPECT_TRUE(child<TZorRadioButton>(f, "PageButtonGeneral")->Focuse());
}

class SkinGeometry : public Dialog, public ::testing::WithParamInterface<int> {};

TEST_P(SkinGeometry, EverySkinKeepsEveryControlInPlace)
{
    // The design reference uses MetalLuna, the skin that unknown names fall back to.
    open([](TScreenSaverFile &p) { p.ThemeName = "MetalLuna"; });
    TFormOption design(package);
    const std::string skinName = SkinNames[size_t(GetParam())];
    package.ThemeName = skinName;
    TFormOption skinned(package);
    EXPECT_EQ(skinned.SkinIndex(), GetParam());
    EXPECT_EQ(skinned.ClientArea()->size(), QSize(529, 321));
    // Each named control must keep its geometry under every skin. Labels are compared by position
    // only, because a skin's font can change their size.
    for (QWidget *w : design.ClientArea()->findChildren<QWidget *>()) {
        // Our controls; the parts Qt makes inside them follow the skin's borders.
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
            continue;
        QWidget *twin = skinned.findChild<QWidget *>(w->objectName());
        ASSERT_NE(twin, nullptr) << w->objectName().toStdString();
        if (qobject_cast<QLabel *>(w))
            EXPECT_EQ(twin->pos(), w->pos()) << w->objectName().toStdString();
        else
            EXPECT_EQ(twin->geometry(), w->geometry()) << w->objectName().toStdString();
    }
}

// Spaces are removed because gtest parameter names may not contain them, so "Cool Flat" becomes
// CoolFlat.
INSTANTIATE_TEST_SUITE_P(AllSkins, SkinGeometry, ::testing::Range(0, int(SkinNames.size())),
                         [](const auto &info) {
                             std::string name = SkinNames[size_t(info.param)];
                             std::erase(name, ' ');
                             return name;
                         });

// ---- Creation rules ----

struct PageCase {
    const char *name;
    std::vector<uint8_t> media;
    int music;
    bool logo;
    // Indexed in PageNames order. Shown buttons stack 40 pixels apart from y 24, and hidden ones
    // sit at the client area's height.
    std::array<int, 5> tops; // -1: the dialog's height
};

class PageButtons : public Dialog, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageButtons, OfferTheKindsOfThePackage)
{
    const PageCase &c = GetParam();
    open([&](TScreenSaverFile &p) {
        p.MediaList.Clear();
        p.MusicList.Clear();
        for (uint8_t kind : c.media) {
            TItemRecord &r = p.MediaList.Add();
            r.Kind = kind;
            // Offset 0 puts the item inside the archive, and only archive items decide which pages
            // are offered.
            r.Offset = 0;
        }
        for (int i = 0; i < c.music; ++i)
            p.MusicList.Add().Kind = mkMusic;
        p.LogoVisible = c.logo;
    });
    TFormOption &f = make();
    // A hidden button is parked at the client area's height, which is 257 when there is no logo,
    // so it lies just below the visible area.
    const int hidden = f.ClientArea()->height();
    for (size_t i = 0; i < PageNames.size(); ++i) {
        const std::string name = std::string("PageButton") + PageNames[i];
        auto *b = f.findChild<TZorRadioButton *>(QString::fromStdString(name));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->y(), c.tops[i] < 0 ? hidden : c.tops[i]) << name;
        EXPECT_EQ(b->x(), 8);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Packages, PageButtons,
    ::testing::Values(
        PageCase{"EveryKind", {mkImage, mkVideo, mkFlash}, 2, true, {24, 64, 104, 144, 184}},
        PageCase{"OnlyImages", {mkImage}, 0, true, {24, 64, -1, -1, -1}},
        PageCase{"RealMediaWithoutVideo", {mkRealMedia, mkImage}, 0, true, {24, 64, 104, -1, -1}},
        PageCase{"EmptyMusicList", {mkImage, mkFlash}, 0, true, {24, 64, -1, 104, -1}},
        PageCase{"NoLogoHidesBelowTheLowerDialog", {mkFlash}, 0, false, {24, -1, -1, 64, -1}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Dialog, TitleBarCarriesTheTitle)
{
    open();
    TFormOption &f = make();
    EXPECT_EQ(f.windowTitle(), "Night Sky Properties");
    EXPECT_EQ(f.TitleBar()->Caption(), "Night Sky Properties");
}

TEST_F(Dialog, WithoutTheOptionPageOnlyAboutRemains)
{
    open([](TScreenSaverFile &p) { p.OptionPageVisible = false; });
    TFormOption &f = make();
    auto *tabs = child<QTabWidget>(f, "PageControl1");
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
    EXPECT_EQ(tabs->currentWidget()->objectName(), "AboutSheet");
}

TEST_F(Dialog, WithoutTheLogoTheDialogIs64PixelsLower)
{
    open([](TScreenSaverFile &p) { p.LogoVisible = false; });
    TFormOption &f = make();
    // 257 = 321 - 64, the height of the Image1 logo strip.
    EXPECT_EQ(f.ClientArea()->size(), QSize(529, 257));
    EXPECT_TRUE(child(f, "Image1")->isHidden());
    EXPECT_EQ(child(f, "PageControl1")->pos(), QPoint(0, 0));
    EXPECT_EQ(child(f, "Button1")->pos(), QPoint(448, 8));
    EXPECT_EQ(child(f, "Button2")->pos(), QPoint(448, 40));
}

struct ThemeCase {
    const char *name;
    std::string theme;
    const char *skin;
};

class ThemeSelection : public Dialog, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(ThemeSelection, PicksTheNamedSkinOrKeepsTheDesignSkin)
{
    open([&](TScreenSaverFile &p) { p.ThemeName = GetParam().theme; });
    TFormOption &f = make();
    EXPECT_EQ(SkinAt(f.SkinIndex()).Name, GetParam().skin);
}

// Names must match exactly, case included. "luna", an empty name and an unknown name all keep
// MetalLuna.
INSTANTIATE_TEST_SUITE_P(
    Names, ThemeSelection,
    ::testing::Values(ThemeCase{"Luna", "Luna", "Luna"}, ThemeCase{"CoolFlat", "Cool Flat", "Cool Flat"},
                      ThemeCase{"NoTheme", "No Theme", "No Theme"},
                      ThemeCase{"LowerCaseIsNoMatch", "luna", "MetalLuna"},
                      ThemeCase{"Empty", "", "MetalLuna"},
                      ThemeCase{"Unknown", "Aqua", "MetalLuna"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Loading ----

TEST_F(Dialog, LoadSettingsShowsThePackage)
{
    open();
    TFormOption &f = make();
    EXPECT_TRUE(child<QCheckBox>(f, "chDisableMouse")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(f, "chDisableKeyPress")->isChecked());
    EXPECT_EQ(child<TRadioGroup>(f, "cbMediaPlayOrder")->ItemIndex(), 1);
    EXPECT_EQ(child<QComboBox>(f, "cbCaptionLocation")->currentText(), "Bottom Middle");
    EXPECT_EQ(child<QSlider>(f, "spinImageInterval")->value(), 20);
    EXPECT_EQ(child<QLabel>(f, "Label13")->text(), "Display interval time (20 sec):");
    EXPECT_TRUE(child<QCheckBox>(f, "chImageEnlargeFit")->isChecked());
    EXPECT_EQ(child<QComboBox>(f, "cbMovieDisplaySize")->currentText(), "1/2 Screen");
    EXPECT_EQ(child<QComboBox>(f, "cbFlashDisplaySize")->currentText(), "Full Screen");
    EXPECT_TRUE(child<QCheckBox>(f, "chAutoFlip")->isChecked());
    EXPECT_EQ(child<QSlider>(f, "spinMusicInterval")->value(), 30);
    EXPECT_EQ(child<QLabel>(f, "Label27")->text(), "Play interval time (30 sec):");
    EXPECT_EQ(child<QLabel>(f, "LabelAuthorName")->text(), "Ann Author");
    EXPECT_EQ(child<QLabel>(f, "LabelCopyright")->text(), "(c) 2004 Ann Author");
    EXPECT_EQ(child<QLabel>(f, "LabelWebSite")->text(), "www.example.com");
    EXPECT_EQ(child<QLabel>(f, "LabelEMail")->text(), "ann@example.com");
    EXPECT_EQ(child<QPlainTextEdit>(f, "MemoNote")->toPlainText(),
              "First line of the note.\nSecond line.");
    EXPECT_EQ(child(f, "Image1")->toolTip(), "Visit www.example.com");
    // Ties the widgets' state to LoadOptionValues, so the dialog and the loader agree on every
    // field.
    EXPECT_EQ(f.Values(), LoadOptionValues(package));
}

TEST_F(Dialog, TextsShowInThePackagesCodePage)
{
    open([](TScreenSaverFile &p) {
        // Charset 204 picks the code page through which the package's 8-bit strings are decoded
        // for display.
        p.CaptionFont.Charset = 204; // Cyrillic
        p.Title = "\xCD\xEE\xF7\xFC";          // "Ночь"
        p.AuthorName = "\xC0\xED\xED\xE0";     // "Анна"
        p.Note = "\xCF\xF0\xE8\xE2\xE5\xF2";   // "Привет"
    });
    TFormOption &f = make();
    EXPECT_EQ(f.TitleBar()->Caption(), QString::fromUtf16(u"Ночь Properties"));
    EXPECT_EQ(child<QLabel>(f, "LabelAuthorName")->text(), QString::fromUtf16(u"Анна"));
    EXPECT_EQ(child<QPlainTextEdit>(f, "MemoNote")->toPlainText(), QString::fromUtf16(u"Привет"));
}

TEST_F(Dialog, EmptyWebSiteGivesTheBareHint)
{
    open([](TScreenSaverFile &p) { p.WebSite.clear(); });
    // An empty web site still leaves the prefix, with its trailing space.
    EXPECT_EQ(make().findChild<QWidget *>("Image1")->toolTip(), "Visit ");
}

struct ClampCase {
    const char *name;
    std::function<void(TScreenSaverFile &)> store;
    const char *control;
    int shown;
    // Checks the reread package, so clamping must reach the file as well as the control.
    std::function<bool(const TScreenSaverFile &)> savedAsShown;
};

class OutOfRange : public Dialog, public ::testing::WithParamInterface<ClampCase> {};

int controlValue(QWidget *w)
{
    if (auto *s = qobject_cast<QSlider *>(w))
        return s->value();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentIndex();
    if (auto *g = qobject_cast<TRadioGroup *>(w))
        return g->ItemIndex();
    // -100 can never equal a shown value, so an unexpected widget type fails the check.
    return -100;
}

// A stored value out of range shows as the nearest valid one, and OK writes that value back. -40
// shows as 1, and 99 as 60.
TEST_P(OutOfRange, ShowsTheNearestValueAndOkSavesIt)
{
    open(GetParam().store);
    TFormOption &f = make();
    EXPECT_EQ(controlValue(child(f, GetParam().control)), GetParam().shown);
    clickOk();
    TMulitFile reread;
    ASSERT_TRUE(reread.Open(disk->path(), false));
    EXPECT_TRUE(GetParam().savedAsShown(reread));
}

INSTANTIATE_TEST_SUITE_P(
    Values, OutOfRange,
    ::testing::Values(
        ClampCase{"ImageIntervalZero", [](auto &p) { p.ImageInterval = 0; }, "spinImageInterval", 1,
                  [](const auto &p) { return p.ImageInterval == 1; }},
        ClampCase{"ImageIntervalNegative", [](auto &p) { p.ImageInterval = -40; }, "spinImageInterval",
                  1, [](const auto &p) { return p.ImageInterval == 1; }},
        ClampCase{"MusicIntervalAbove", [](auto &p) { p.MusicInterval = 99; }, "spinMusicInterval", 60,
                  [](const auto &p) { return p.MusicInterval == 60; }},
        ClampCase{"MediaPlayOrderAbove", [](auto &p) { p.MediaPlayOrder = 4; }, "cbMediaPlayOrder", 1,
                  [](const auto &p) { return p.MediaPlayOrder == 1; }},
        ClampCase{"MusicPlayOrderAbove", [](auto &p) { p.MusicPlayOrder = 200; }, "cbMusicPlayOrder", 1,
                  [](const auto &p) { return p.MusicPlayOrder == 1; }},
        ClampCase{"CaptionLocationAbove", [](auto &p) { p.CaptionLocation = 7; }, "cbCaptionLocation",
                  6, [](const auto &p) { return p.CaptionLocation == 6; }},
        ClampCase{"MovieSizeAbove", [](auto &p) { p.MovieDisplaySize = 255; }, "cbMovieDisplaySize", 6,
                  [](const auto &p) { return p.MovieDisplaySize == 6; }},
        ClampCase{"FlashSizeAbove", [](auto &p) { p.FlashDisplaySize = 9; }, "cbFlashDisplaySize", 6,
                  [](const auto &p) { return p.FlashDisplaySize == 6; }}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Saving and closing ----

TEST_F(Dialog, OkWritesExactlyTheChangedSettings)
{
    open();
    TFormOption &f = make();
    f.show();
    child<QCheckBox>(f, "chImageTile")->setChecked(true);
    child<QSlider>(f, "spinMusicInterval")->setValue(42);
    child<QComboBox>(f, "cbCaptionLocation")->setCurrentIndex(2);
    // Only three controls changed. Serialize of the sample package with those three fields must
    // equal the file byte for byte.
    clickOk();

    TMulitFile expected;
    FillSamplePackage(expected);
    expected.ImageTile = true;
    expected.MusicInterval = 42;
    expected.CaptionLocation = 2;
    const std::vector<uint8_t> after = disk->bytes();
    EXPECT_EQ(after, expected.Serialize());
    // Three settings of four bytes each; every other byte is as it was.
    ASSERT_EQ(after.size(), before.size());
    // Each setting takes four bytes, so at least one and at most four bytes differ per setting,
    // which bounds the count between 3 and 12.
    int differing = 0;
    for (size_t i = 0; i < after.size(); ++i)
        differing += after[i] != before[i];
    EXPECT_GE(differing, 3);
    EXPECT_LE(differing, 12);

    // After saving, OK closes the package and resets its fields. The default ImageInterval is 15,
    // while the file holds 20.
    EXPECT_FALSE(package.IsOpen); // closed, and back to its defaults
    EXPECT_EQ(package.ImageInterval, 15);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Dialog, OkWithoutChangesKeepsTheFileByteForByte)
{
    open();
    make();
    clickOk();
    EXPECT_EQ(disk->bytes(), before);
}

TEST_F(Dialog, CancelAfterChangesLeavesFileAndPackageAlone)
{
    open();
    TFormOption &f = make();
    f.show();
    child<QCheckBox>(f, "chDisableKeyPress")->setChecked(true);
    child<QSlider>(f, "spinImageInterval")->setValue(3);
    clickCancel();
    EXPECT_EQ(disk->bytes(), before);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(package.IsOpen);
    // The in-memory package keeps its loaded values too, because changes reach it only through OK.
    EXPECT_FALSE(package.DisableKeyPress);
    EXPECT_EQ(package.ImageInterval, 20);
}

TEST_F(Dialog, TitleBarCloseIsCancel)
{
    open();
    TFormOption &f = make();
    f.show();
    child<QCheckBox>(f, "chMovieMute")->setChecked(false);
    QTest::mouseClick(f.TitleBar()->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(disk->bytes(), before);
    EXPECT_TRUE(package.IsOpen);
}

TEST_F(Dialog, ViewModeHasOkDisabled)
{
    open({}, false);
    std::unique_ptr<QWidget> window = CreateSettingsWindow(package, true);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto *ok = window->findChild<QPushButton *>("Button1");
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(window->findChild<QPushButton *>("Button2")->isEnabled());
    // A disabled button ignores clicks, so the handler is called directly. It must neither save
    // nor close.
    static_cast<TFormOption *>(window.get())->Button1Click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(disk->bytes(), before);
}

TEST_F(Dialog, ConfigModeShowsTheDialogWithOkEnabled)
{
    open();
    std::unique_ptr<QWidget> window = CreateSettingsWindow(package, false);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->findChild<QPushButton *>("Button1")->isEnabled());
}

TEST_F(Dialog, APackageThatCannotBeWrittenKeepsItsBytesAndTellsTheUser)
{
    // Opening read-only makes the later rewrite fail, so the error path runs with a package that
    // is otherwise valid.
    open({}, false); // the file is open read-only: rewriting it fails
    TFormOption &f = make();
    f.show();
    child<QCheckBox>(f, "chImageTile")->setChecked(true);
    clickOk();
    EXPECT_EQ(disk->bytes(), before);
    auto *box = f.findChild<QMessageBox *>("SaveFailedMessage");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains("could not be saved"));
    EXPECT_TRUE(f.isVisible()); // the user can still cancel
    EXPECT_TRUE(package.IsOpen);
}

TEST_F(Dialog, AFileMadeReadOnlyWhileOpenIsNotReplacedAndTheMessageSaysWhy)
{
    open();
    TFormOption &f = make();
    f.show();
    child<QCheckBox>(f, "chImageTile")->setChecked(true);
    std::filesystem::permissions(disk->path(), std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
    clickOk();
    EXPECT_EQ(disk->bytes(), before);
    auto *box = f.findChild<QMessageBox *>("SaveFailedMessage");
    ASSERT_NE(box, nullptr);
    // Plain text, so the path and the system's error text are shown literally and not read as
    // markup.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_TRUE(box->text().contains(QString::fromStdString(disk->path()))) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains("Permission denied")) << box->text().toStdString();
    EXPECT_TRUE(f.isVisible());
}

TEST_F(Dialog, AReadOnlyFolderIsSavedInPlace)
{
    open();
    TFormOption &f = make();
    f.show();
    child<QCheckBox>(f, "chImageTile")->setChecked(true);
    // The folder loses write permission while the file keeps it. OK must still save into the
    // existing file.
    std::filesystem::permissions(disk->dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    clickOk();
    // Write permission is restored so the temporary folder can be removed afterwards.
    std::filesystem::permissions(disk->dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(f.findChild<QMessageBox *>("SaveFailedMessage"), nullptr);
    TMulitFile reread;
    ASSERT_TRUE(reread.Open(disk->path(), false));
    EXPECT_TRUE(reread.ImageTile);
}

TEST_F(Dialog, OkKeepsItemsWhoseFilesAreMissingOnThisMachine)
{
    open([&](TScreenSaverFile &p) {
        TItemRecord &gone = p.MediaList.Add();
        gone.Kind = mkImage;
        gone.Caption = "On an unplugged drive";
        gone.FileName = "/media/unplugged/photo.jpg";
        gone.Offset = locExternal;
        TItemRecord &track = p.MusicList.Add();
        track.Kind = mkMusic;
        track.FileName = "/media/unplugged/song.mp3";
        track.Offset = locExternal;
    });
    TFormOption &f = make();
    // The dialog's page choice ignores them: only the archive items count.
    EXPECT_EQ(package.MediaList.Count(), 4);
    EXPECT_EQ(package.MusicList.Count(), 1);
    EXPECT_EQ(child(f, "PageButtonMusic")->y(), 184);
    clickOk();
    // The file is unchanged, so the external items survive the save untouched.
    EXPECT_EQ(disk->bytes(), before);
}

TEST_F(Dialog, APackageReplacedWhileOpenIsOverwrittenOnlyWhenTheUserSaysSo)
{
    open();
    TFormOption &f = make();
    f.show();
    child<QCheckBox>(f, "chImageTile")->setChecked(true);
    // Another program saves a newer package over it.
    TMulitFile newer;
    FillSamplePackage(newer);
    newer.Title = "Newer";
    WriteBytes(disk->dir.file("newer.ssp"), newer.Serialize());
    // rename replaces the file in one step, as another program's save would, so the file changes
    // under the open dialog.
    std::filesystem::rename(disk->dir.file("newer.ssp"), disk->path());
    const std::vector<uint8_t> replaced = disk->bytes();

    clickOk();
    auto *question = f.findChild<QMessageBox *>("FileChangedQuestion");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    EXPECT_TRUE(question->text().contains(QString::fromStdString(disk->path())));
    // The safe answer is the default, so pressing Enter keeps the other program's file.
    EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::No));
    QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
    // Lets the dialog handle the question's answer before the checks.
    QApplication::processEvents();
    EXPECT_EQ(disk->bytes(), replaced);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(package.IsOpen);

    clickOk();
    question = f.findChild<QMessageBox *>("FileChangedQuestion");
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(f.isVisible());
    TMulitFile reread;
    ASSERT_TRUE(reread.Open(disk->path(), false));
    EXPECT_TRUE(reread.ImageTile);
    // Yes writes the whole package as the dialog loaded it, so the newer file's title is replaced
    // by the old one.
    EXPECT_EQ(reread.Title, "Night Sky");
}

TEST_F(Dialog, AnUnchangedFileIsSavedWithoutAQuestion)
{
    open();
    TFormOption &f = make();
    f.show();
    clickOk();
    EXPECT_EQ(f.findChild<QMessageBox *>("FileChangedQuestion"), nullptr);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Dialog, AReadOnlyPackageSaysWhyOkIsDisabled)
{
    open({}, false);
    std::unique_ptr<QWidget> window = CreateSettingsWindow(
        package, true, "OK is disabled: this screensaver's file cannot be written (Permission denied).");
    auto *ok = window->findChild<QPushButton *>("Button1");
    EXPECT_FALSE(ok->isEnabled());
    auto *line = window->findChild<QLabel *>("LabelReadOnly");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->text().contains("Permission denied"));
    // Inside the client area, clear of the buttons.
    auto *form = static_cast<TFormOption *>(window.get());
    // The reason line must sit inside the client area and below the Cancel button.
    EXPECT_TRUE(form->ClientArea()->rect().contains(line->geometry()));
    EXPECT_GT(line->y(), child<QPushButton>(*form, "Button2")->geometry().bottom());
    // "V" has no such line.
    std::unique_ptr<QWidget> view = CreateSettingsWindow(package, true);
    // A package merely opened for viewing, without a reason given, shows no reason line.
    EXPECT_EQ(view->findChild<QLabel *>("LabelReadOnly"), nullptr);
}

TEST_F(Dialog, PackageTextsAreShownAsPlainText)
{
    open([](TScreenSaverFile &p) {
        p.Title = "<b>Bold</b> title";
        p.AuthorName = "<b>a</b>";
        p.Copyright = "5 < 6 <i>x</i>";
        p.WebSite = "<img src=\"/etc/passwd\">";
        p.EMail = "<u>e</u>@example.com";
    });
    TFormOption &f = make();
    f.show();
    for (const char *name : {"LabelAuthorName", "LabelCopyright", "LabelWebSite", "LabelEMail"})
        EXPECT_EQ(child<QLabel>(f, name)->textFormat(), Qt::PlainText) << name;
    EXPECT_EQ(child<QLabel>(f, "LabelAuthorName")->text(), "<b>a</b>");
    EXPECT_EQ(f.TitleBar()->Caption(), "<b>Bold</b> title Properties");
    EXPECT_EQ(f.TitleBar()->findChild<QLabel *>("TitleCaption")->textFormat(), Qt::PlainText);
    // Laid out as plain text: the label is as wide as its characters, tags included.
    auto *author = child<QLabel>(f, "LabelAuthorName");
    // Only plain text lays out every character of the tags, so the width proves that no markup was
    // applied.
    EXPECT_GE(author->width(), author->fontMetrics().horizontalAdvance("<b>a</b>"));
    // The tool tip would be taken as rich text: it carries the text escaped.
    const QString tip = child(f, "Image1")->toolTip();
    EXPECT_FALSE(tip.contains("<img")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("&lt;img")) << tip.toStdString();
}

// ---- Handlers ----

TEST_F(Dialog, PageButtonsShowTheirNotebookPage)
{
    open();
    TFormOption &f = make();
    f.show();
    auto *notebook = child<QStackedWidget>(f, "Notebook1");
    for (const char *page : {"Music", "Image", "Flash", "Video", "General"}) {
        auto *button = child<TZorRadioButton>(f, ("PageButton" + std::string(page)).c_str());
        // Clicks at (20, 15), inside the button, because buttons are 120x33.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 15));
        EXPECT_EQ(notebook->currentWidget()->objectName(), page);
        EXPECT_TRUE(button->Focuse());
    }
    int lit = 0;
    for (auto *b : f.findChildren<TZorRadioButton *>())
        lit += b->Focuse();
    // Exactly one page button may be lit after any switch.
    EXPECT_EQ(lit, 1);
}

TEST_F(Dialog, APageButtonReleasedOutsideGivesTheLightBackToTheShownPage)
{
    open();
    TFormOption &f = make();
    f.show();
    auto *notebook = child<QStackedWidget>(f, "Notebook1");
    auto *general = child<TZorRadioButton>(f, "PageButtonGeneral");
    auto *music = child<TZorRadioButton>(f, "PageButtonMusic");
    QTest::mousePress(music, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_TRUE(music->Focuse()); // lit on the press
    // Releasing at x 300, outside the 120-wide button, cancels the press. The page stays on
    // General and the light goes back to it.
    QTest::mouseRelease(music, Qt::LeftButton, {}, QPoint(300, 15));
    EXPECT_EQ(notebook->currentWidget()->objectName(), "General");
    EXPECT_TRUE(general->Focuse());
    EXPECT_FALSE(music->Focuse());
}

struct StepCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The pages list the order in which each key press moves, starting from General.
    std::vector<const char *> pages; // shown after each press, from "General"
};

class PageKeys : public Dialog, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PageKeys, StepThroughTheShownPageButtons)
{
    // Images and music only: "Video" and "Flash" are not offered and are skipped.
    open([](TScreenSaverFile &p) {
        p.MediaList.Clear();
        TItemRecord &r = p.MediaList.Add();
        r.Kind = mkImage;
        r.Offset = 0;
    });
    TFormOption &f = make();
    f.show();
    f.activateWindow();
    // The key events go to the active window, so the dialog must be active before keys are sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto *notebook = child<QStackedWidget>(f, "Notebook1");
    for (const char *page : GetParam().pages) {
        QTest::keyClick(&f, GetParam().key, GetParam().modifiers);
        EXPECT_EQ(notebook->currentWidget()->objectName(), page);
        auto *button = child<TZorRadioButton>(f, ("PageButton" + std::string(page)).c_str());
        EXPECT_TRUE(button->Focuse()) << page;
        int lit = 0;
        for (auto *b : f.findChildren<TZorRadioButton *>())
            lit += b->Focuse();
        EXPECT_EQ(lit, 1);
    }
}

// Tab and PageDown with Ctrl step forward and wrap from Music back to General. The Shift variants
// step backward. Both Tab and Backtab are listed because Shift+Tab can arrive as either key.
INSTANTIATE_TEST_SUITE_P(
    Keys, PageKeys,
    ::testing::Values(
        StepCase{"CtrlTab", Qt::Key_Tab, Qt::ControlModifier, {"Image", "Music", "General", "Image"}},
        StepCase{"CtrlPageDown", Qt::Key_PageDown, Qt::ControlModifier, {"Image", "Music", "General"}},
        StepCase{"CtrlShiftTab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier,
                 {"Music", "Image", "General"}},
        StepCase{"CtrlShiftBacktab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
                 {"Music", "Image", "General"}},
        StepCase{"CtrlPageUp", Qt::Key_PageUp, Qt::ControlModifier, {"Music", "Image"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Dialog, IntervalLabelsFollowTheTrackBars)
{
    open();
    TFormOption &f = make();
    child<QSlider>(f, "spinImageInterval")->setValue(7);
    EXPECT_EQ(child<QLabel>(f, "Label13")->text(), "Display interval time (7 sec):");
    child<QSlider>(f, "spinMusicInterval")->setValue(59);
    EXPECT_EQ(child<QLabel>(f, "Label27")->text(), "Play interval time (59 sec):");
}

TEST_F(Dialog, OneRandomTrackGreysOutThePlayOrderWhichIsStillSaved)
{
    open([](TScreenSaverFile &p) {
        p.MusicRandomOne = false;
        p.MusicPlayOrder = 1;
    });
    TFormOption &f = make();
    f.show();
    auto *order = child<TRadioGroup>(f, "cbMusicPlayOrder");
    EXPECT_TRUE(order->isEnabled());
    // Brings up the notebook page that holds chMusicRandomOne, so the mouse click reaches a
    // visible box.
    child<QStackedWidget>(f, "Notebook1")->setCurrentIndex(4);
    QTest::mouseClick(child<QCheckBox>(f, "chMusicRandomOne"), Qt::LeftButton);
    EXPECT_FALSE(order->isEnabled());
    clickOk();
    TMulitFile reread;
    ASSERT_TRUE(reread.Open(disk->path(), false));
    EXPECT_TRUE(reread.MusicRandomOne);
    // The greyed-out play order is still saved as it was, here 1.
    EXPECT_EQ(reread.MusicPlayOrder, 1);
}

TEST_F(Dialog, LoadingWithOneRandomTrackGreysOutThePlayOrder)
{
    open([](TScreenSaverFile &p) { p.MusicRandomOne = true; });
    EXPECT_FALSE(make().findChild<TRadioGroup *>("cbMusicPlayOrder")->isEnabled());
}

TEST_F(Dialog, ACaptionFontChosenInTheDialogIsSavedByOk)
{
    open();
    TFormOption &f = make();
    f.show();
    QTest::mouseClick(child<QPushButton>(f, "sbtnCaptionFont"), Qt::LeftButton);
    // The font dialog is made as a child of the form, so findChild reaches it while it is open.
    auto *dialog = f.findChild<TCaptionFontDialog *>();
    ASSERT_NE(dialog, nullptr);
    QFont chosen = dialog->CurrentFont();
    chosen.setItalic(true);
    dialog->SetCurrentFont(chosen);
    dialog->accept();
    // Accepting the font dialog changes only the dialog's own values. The package keeps the sample
    // style until OK.
    EXPECT_EQ(package.CaptionFont.Style, fsBold | fsUnderline); // not before OK
    clickOk();
    TMulitFile reread;
    ASSERT_TRUE(reread.Open(disk->path(), false));
    EXPECT_EQ(reread.CaptionFont.Style, fsBold | fsUnderline | fsItalic);
    EXPECT_EQ(reread.CaptionFont.Name, "Arial");
    EXPECT_EQ(reread.CaptionFont.Size, 14);
    EXPECT_EQ(reread.CaptionFont.Color, 0x00336699u);
}

TEST_F(Dialog, CancellingTheFontDialogChangesNothing)
{
    open();
    TFormOption &f = make();
    f.show();
    QTest::mouseClick(child<QPushButton>(f, "sbtnCaptionFont"), Qt::LeftButton);
    auto *dialog = f.findChild<TCaptionFontDialog *>();
    ASSERT_NE(dialog, nullptr);
    QFont chosen = dialog->CurrentFont();
    chosen.setPointSize(30);
    dialog->SetCurrentFont(chosen);
    dialog->reject();
    // After a rejected font dialog, the values the dialog would save still carry the package's
    // font.
    EXPECT_EQ(f.Values().CaptionFont, package.CaptionFont);
}

// ---- Tab order ----

// The named control a focusable widget belongs to (a radio item belongs to its group).
QString ownerName(QWidget *w, QWidget *top)
{
    // Walks up from w to top and returns the first name that is neither empty, a Qt internal name
    // starting with "qt_", nor a radio item. A radio item therefore reports its group.
    for (QWidget *p = w; p && p != top; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith("qt_") &&
            !qobject_cast<QRadioButton *>(p))
            return p->objectName();
    return {};
}

TEST_F(Dialog, TabOrderFollowsTheDesign)
{
    open();
    TFormOption &f = make();
    QStringList order;
    // The walk starts at the tab bar and goes once around the whole focus chain until it comes
    // back.
    QWidget *start = f.findChild<QTabWidget *>("PageControl1")->tabBar();
    QWidget *w = start;
    do {
        // What Tab can reach: a tab stop that is enabled, not hidden itself and no proxy.
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() &&
            !w->isHidden() && !w->focusProxy()) {
            const QString name = ownerName(w, &f);
            // Consecutive widgets with the same owner are merged, so a control made of several
            // focusable parts appears once.
            if (!name.isEmpty() && (order.isEmpty() || order.back() != name))
                order << name;
        }
        w = w->nextInFocusChain();
    } while (w != start);
    const QStringList expected = {
        "PageControl1",     "chDisableMouse",      "chDisableKeyPress",     "cbMediaPlayOrder",
        "cbCaptionLocation", "sbtnCaptionFont",    "spinImageInterval",     "chImageEnlargeFit",
        "chImageTile",      "chImageRandomPosition", "cbMovieDisplaySize",  "chMovieRandomPosition",
        "chMovieMute",      "cbFlashDisplaySize",  "chFlashRandomPosition", "chFlashAllowMouse",
        "chAutoFlip",       "cbMusicPlayOrder",    "spinMusicInterval",     "chMusicRandomOne",
        "chMusicMute",      "MemoNote",            "Button1",               "Button2"};
    EXPECT_EQ(order, expected);
    // Page buttons take no focus, so Tab never stops on them.
    for (auto *b : f.findChildren<TZorRadioButton *>())
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
}

TEST_F(Dialog, OnlyTheSelectedRadioItemIsATabStop)
{
    open();
    TFormOption &f = make();
    auto *order = child<TRadioGroup>(f, "cbMediaPlayOrder");
    ASSERT_EQ(order->ItemIndex(), 1);
    // Only the selected item of a radio group is a tab stop, so Tab enters the group once, and the
    // stop moves with the selection.
    EXPECT_FALSE(order->Item(0)->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(order->Item(1)->focusPolicy() & Qt::TabFocus);
    order->SetItemIndex(0);
    EXPECT_TRUE(order->Item(0)->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(order->Item(1)->focusPolicy() & Qt::TabFocus);
}

// ---- Title bar ----

TEST_F(Dialog, DraggingTheTitleBarMovesTheWindow)
{
    open();
    TFormOption &f = make();
    f.move(100, 100);
    f.show();
    const QPoint start = f.pos();
    TSkinTitleBar *bar = f.TitleBar();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(60, 8));
    QTest::mouseMove(bar, QPoint(90, 28));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(90, 28));
    // Moving from (60, 8) to (90, 28) drags the window by the same (30, 20).
    EXPECT_EQ(f.pos(), start + QPoint(30, 20));
}

// ---- Links ----

struct LinkCase {
    const char *name;
    QString text;
    std::string address;
};

class WebLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WebLinks, HandTheBrowserAnAsciiAddress)
{
    // A bare host stays as written and surrounding spaces are trimmed. An international host gains
    // the http scheme and is given in its ASCII form, and empty text gives an empty address.
    EXPECT_EQ(WebAddressOf(GetParam().text), GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WebLinks,
    ::testing::Values(LinkCase{"Bare", "www.example.com", "www.example.com"},
                      LinkCase{"Trimmed", "  http://example.com/a  ", "http://example.com/a"},
                      LinkCase{"InternationalHost", QString::fromUtf16(u"пример.рф"),
                               "http://xn--e1afmkfd.xn--p1ai"},
                      LinkCase{"Empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

class MailLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(MailLinks, AddressTheAuthorOnly)
{
    // Adds "mailto:" once, drops any query, encodes spaces as %20, and gives an empty address for
    // blank text or text that is only a query.
    EXPECT_EQ(MailAddressOf(GetParam().text), GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MailLinks,
    ::testing::Values(LinkCase{"Plain", "ann@example.com", "mailto:ann@example.com"},
                      LinkCase{"AlreadyMailto", "mailto:ann@example.com", "mailto:ann@example.com"},
                      LinkCase{"QueryDropped", "ann@example.com?attach=/etc/passwd&body=x",
                               "mailto:ann@example.com"},
                      LinkCase{"SpacesEncoded", "ann smith@example.com",
                               "mailto:ann%20smith@example.com"},
                      LinkCase{"Empty", "  ", ""},
                      LinkCase{"OnlyAQuery", "?subject=hi", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Logo ----

QByteArray pngBanner(QColor colour)
{
    // A 44x8 PNG in a single colour, small enough to check the pixel at (2, 2).
    QImage image(44, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

class Logo : public Dialog {
protected:
    // Stores data in the archive after some filler and points the logo at it.
    void openWithArchiveLogo(const QByteArray &data, const std::string &entry = "logo.png")
    {
        open([&](TScreenSaverFile &p) {
            p.LogoFile = entry;
            p.LogoOffset = 5;
            p.LogoSize = int32_t(data.size());
        });
        std::vector<uint8_t> archive(5 + size_t(data.size()), 0xAA);
        std::copy(data.begin(), data.end(), archive.begin() + 5);
        WriteBytes(ArchivePath, archive);
    }
    bool hasPicture(TFormOption &f)
    {
        auto *image = f.findChild<QLabel *>("Image1");
        return !image->pixmap().isNull();
    }
    // Everything creation does after the logo still happened.
    void expectComplete(TFormOption &f)
    {
        EXPECT_EQ(f.findChild<QWidget *>("Image1")->toolTip(), "Visit www.example.com");
        EXPECT_EQ(f.findChild<QWidget *>("PageButtonMusic")->y(), 184);
    }
};

TEST_F(Logo, FromTheArchiveIsShownAndItsCopyDeleted)
{
    openWithArchiveLogo(pngBanner(Qt::red));
    TFormOption &f = make();
    ASSERT_TRUE(hasPicture(f));
    EXPECT_EQ(f.findChild<QLabel *>("Image1")->pixmap().toImage().pixelColor(2, 2), QColor(Qt::red));
    // The extracted copy is deleted after loading, while the Temp folder itself stays.
    EXPECT_FALSE(std::filesystem::exists(disk->dir.file("Temp/logo.png")));
    EXPECT_TRUE(std::filesystem::is_directory(disk->dir.file("Temp")));
    expectComplete(f);
}

TEST_F(Logo, FromDiskIsShown)
{
    open();
    const QByteArray png = pngBanner(Qt::blue);
    const std::string path = disk->dir.file("banner.png");
    WriteBytes(path, std::vector<uint8_t>(png.begin(), png.end()));
    package.LogoFile = path;
    package.LogoOffset = -1;
    TFormOption &f = make();
    EXPECT_TRUE(hasPicture(f));
    EXPECT_TRUE(std::filesystem::exists(path)); // a file of the author's is never deleted
}

TEST_F(Logo, MissingFileOnDiskLeavesTheAreaEmpty)
{
    open([](TScreenSaverFile &p) {
        // A path that cannot exist here, so loading fails and the logo area stays empty.
        p.LogoFile = "C:\\Logos\\banner.bmp";
        p.LogoOffset = -1;
    });
    TFormOption &f = make();
    EXPECT_FALSE(hasPicture(f));
    expectComplete(f);
}

TEST_F(Logo, UndecodableDataLeavesTheAreaEmptyAndTheDialogComplete)
{
    openWithArchiveLogo(QByteArray("this is no picture at all"), "logo.jpg");
    TFormOption &f = make();
    EXPECT_FALSE(hasPicture(f));
    EXPECT_FALSE(std::filesystem::exists(disk->dir.file("Temp/logo.jpg")));
    expectComplete(f);
}

TEST_F(Logo, MissingArchiveLeavesTheAreaEmpty)
{
    openWithArchiveLogo(pngBanner(Qt::red));
    std::filesystem::remove(ArchivePath);
    TFormOption &f = make();
    EXPECT_FALSE(hasPicture(f));
    expectComplete(f);
}

TEST_F(Logo, SliceBeyondTheArchiveLeavesTheAreaEmptyAndNoCopy)
{
    openWithArchiveLogo(pngBanner(Qt::red));
    package.LogoSize += 1000;
    TFormOption &f = make();
    EXPECT_FALSE(hasPicture(f));
    EXPECT_FALSE(std::filesystem::exists(disk->dir.file("Temp/logo.png")));
}

TEST_F(Logo, AnEntryNameLeavingTheTempFolderIsRefused)
{
    // "../" would place the copy one level above Temp. The entry is refused, so no file appears
    // there.
    openWithArchiveLogo(pngBanner(Qt::red), "../escaped.png");
    TFormOption &f = make();
    EXPECT_FALSE(hasPicture(f));
    EXPECT_FALSE(std::filesystem::exists(disk->dir.file("escaped.png")));
}

TEST_F(Logo, HiddenLogoIsNotShown)
{
    openWithArchiveLogo(pngBanner(Qt::red));
    package.LogoVisible = false;
    TFormOption &f = make();
    f.show();
    EXPECT_FALSE(f.findChild<QWidget *>("Image1")->isVisible());
}

} // namespace
