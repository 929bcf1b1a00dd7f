// The ten skins: complete, parseable, legible and each with a look of its own.
#include "SettingsFixture.h"
#include "app/Globe.h"
#include "settings/FormOption.h"
#include "settings/Skins.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include "settings/SkinParts.h"
#include "common/QtPrinters.h"
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Greyed-out text stands back from the enabled text but stays readable (what most skins
// draw: about 2.3 to 2.7 to one).
constexpr double kDisabledContrast = 2.2;

// Same naming as the shots test: the skin name with its spaces removed.
std::string skinCase(const ::testing::TestParamInfo<int> &info)
{
    std::string name = SkinNames[size_t(info.param)];
    std::erase(name, ' ');
    return name;
}

QString resourceText(const QString &path)
{
    QFile f(path);
    // A missing resource is reported with its path, and an empty text is returned so the test goes
    // on.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

class EachSkin : public ::testing::TestWithParam<int> {};

TEST_P(EachSkin, IsRegisteredUnderItsName)
{
    EXPECT_EQ(SkinAt(GetParam()).Name.toStdString(), SkinNames[size_t(GetParam())]);
    EXPECT_FALSE(SkinAt(GetParam()).StyleSheet.isEmpty());
}

TEST_P(EachSkin, GivesEveryValueItsRulesUse)
{
    (void)SkinAt(0); // loads the resources
    // The resource file name is the skin name without spaces, for example ":/skins/MetalLuna.qss".
    QString file = QString::fromLatin1(SkinNames[size_t(GetParam())]).remove(' ');
    const QString text = resourceText(":/skins/" + file + ".qss");
    const QString common = resourceText(":/skins/Common.qss");
    // Every @name used by the skin's own rules or the common rules must be defined by the skin;
    // the list of missing names must be empty.
    EXPECT_EQ(MissingSkinValues(text, common), QStringList());
    // After parsing, no "@" followed by a letter may remain, which would be a value left
    // unsubstituted.
    EXPECT_FALSE(SkinAt(GetParam()).StyleSheet.contains(QRegularExpression("@[A-Za-z]")));
}

// Set only while StyleSheetParsesWithoutWarnings runs; while it is null the handler drops every
// message.
QStringList *g_warnings = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info messages are ignored; every other message type is collected.
    if (g_warnings && type != QtDebugMsg && type != QtInfoMsg)
        g_warnings->append(message);
}

TEST_P(EachSkin, StyleSheetParsesWithoutWarnings)
{
    QStringList warnings;
    g_warnings = &warnings;
    // The previous handler is kept and reinstalled below so that later tests log as before.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    {
        // The form lives in an inner scope, so it is destroyed, and any warnings it raises are
        // collected, before the handler is restored.
        PackageOnDisk disk([&](TScreenSaverFile &p) { p.ThemeName = SkinNames[size_t(GetParam())]; });
        TMulitFile package;
        ASSERT_TRUE(disk.open(package));
        TFormOption form(package);
        form.show();
        (void)form.grab(); // every rule is applied when the widgets are polished and painted
    }
    qInstallMessageHandler(previous);
    g_warnings = nullptr;
    EXPECT_EQ(warnings, QStringList());
}

// Relative luminance and contrast ratio as the web accessibility guidelines define them.
double luminance(const QColor &c)
{
    const auto linear = [](double v) {
        // Converts an sRGB channel from 0..1 to linear light, as the guidelines' formula does.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    // Adding 0.05 to both keeps the ratio finite for black; ratios run from 1 for equal colours to
    // 21 for black on white.
    const double la = luminance(a) + 0.05, lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

TEST_P(EachSkin, TextIsLegibleOnItsSurfaces)
{
    const TSkin &skin = SkinAt(GetParam());
    const QPalette &p = skin.Palette;
    // This test requires at least 4.5 for normal text and at least 3.0 for highlighted text.
    EXPECT_GE(contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)), 4.5);
    EXPECT_GE(contrast(p.color(QPalette::Text), p.color(QPalette::Base)), 4.5);
    EXPECT_GE(contrast(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)), 3.0);
    // Any ratio is at least 1, so this only checks that both colours can be looked up in the skin.
    EXPECT_GE(contrast(skin.Colour("titleText"), skin.Colour("face")), 1.0); // defined at all
}

// The contrast of what is drawn in area of image: the colour most pixels have (the surface)
// against the pixel that differs most from it (the strongest stroke of the text).
double renderedContrast(const QImage &image, const QRect &area)
{
    // Pixels are counted per exact colour; anti-aliased edges add many colours that occur rarely.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb surface = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            surface = it.key();
        }
    // Starts at 1, the surface's contrast with itself, so an area of one colour returns 1.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(QColor(it.key()), QColor(surface)));
    return best;
}

TEST_P(EachSkin, DisabledTextIsReadable)
{
    // "Select one music randomly" greys out the play order group.
    PackageOnDisk disk([&](TScreenSaverFile &p) {
        p.ThemeName = SkinNames[size_t(GetParam())];
        p.MusicRandomOne = true;
    });
    TMulitFile package;
    ASSERT_TRUE(disk.open(package));
    TFormOption form(package);
    // Index 4 shows the page holding cbMusicPlayOrder, so the group is painted in the shot.
    form.findChild<QStackedWidget *>("Notebook1")->setCurrentIndex(4);
    form.show();
    auto *group = form.findChild<TRadioGroup *>("cbMusicPlayOrder");
    ASSERT_NE(group, nullptr);
    // The group must be disabled, otherwise this would measure enabled text.
    ASSERT_FALSE(group->isEnabled());
    // RGB32 drops alpha, so pixel() values compare only by colour.
    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const char *out = std::getenv("SS_SETTINGS_SHOTS"))
        shot.save(QString("%1/%2-disabled.png").arg(out, QString::number(GetParam())));

    // The group's title and each item's text.
    const QFontMetrics fm = group->fontMetrics();
    // The title area starts 8 pixels into the group and is 8 wider than the text; this is where
    // the test expects the style to draw it.
    const QRect title(group->mapTo(&form, QPoint(8, 0)),
                      QSize(fm.horizontalAdvance(group->title()) + 8, fm.height()));
    std::vector<std::pair<std::string, QRect>> texts = {{"title", title}};
    for (int i = 0; i < group->Count(); ++i) {
        QRadioButton *item = group->Item(i);
        QStyleOptionButton option;
        option.initFrom(item);
        option.text = item->text();
        // The style's own contents rectangle for each radio button, mapped into form coordinates,
        // covers the item's label.
        const QRect contents = item->style()->subElementRect(QStyle::SE_RadioButtonContents,
                                                             &option, item);
        texts.push_back({item->text().toStdString(),
                         QRect(item->mapTo(&form, contents.topLeft()), contents.size())});
    }
    for (const auto &[what, area] : texts) {
        // Each area must lie inside the shot, since renderedContrast reads every pixel of it.
        ASSERT_TRUE(shot.rect().contains(area)) << what;
        const double c = renderedContrast(shot, area);
        EXPECT_GE(c, kDisabledContrast) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(AllSkins, EachSkin, ::testing::Range(0, int(SkinNames.size())), skinCase);

TEST(SkinChoice, MetalLunaIsTheDesignSkin)
{
    EXPECT_EQ(SkinAt(DesignSkinIndex()).Name, "MetalLuna");
    // An empty theme name gives the design skin, as does "kde", while "Luna" gives index 3.
    EXPECT_EQ(SkinIndexForTheme(""), DesignSkinIndex());
    EXPECT_EQ(SkinIndexForTheme("Luna"), 3);
    EXPECT_EQ(SkinIndexForTheme("kde"), DesignSkinIndex());
}

TEST(SkinLook, NoTwoSkinsLookAlike)
{
    std::vector<QImage> shots;
    for (size_t i = 0; i < SkinNames.size(); ++i) {
        PackageOnDisk disk([&](TScreenSaverFile &p) { p.ThemeName = SkinNames[i]; });
        TMulitFile package;
        ASSERT_TRUE(disk.open(package));
        TFormOption form(package);
        form.show();
        shots.push_back(form.ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
    for (size_t a = 0; a < shots.size(); ++a)
        for (size_t b = a + 1; b < shots.size(); ++b) {
            // Sizes must match because both images are read at the same coordinates.
            ASSERT_EQ(shots[a].size(), shots[b].size());
            long differing = 0;
            for (int y = 0; y < shots[a].height(); ++y)
                for (int x = 0; x < shots[a].width(); ++x)
                    differing += shots[a].pixel(x, y) != shots[b].pixel(x, y);
            const double share = double(differing) / double(shots[a].width() * shots[a].height());
            // More than a tenth of the pixels must differ for every pair, for example more than
            // 12000 of a 400 by 300 area.
            EXPECT_GT(share, 0.10) << SkinNames[a] << " and " << SkinNames[b] << " look alike";
        }
}

TEST(SkinParsing, ValuesAreSubstitutedAndOwnRulesFollowTheCommonOnes)
{
    // Each "@name: value;" line defines a value that replaces "@name" in the rules; frameWidth
    // sets FrameWidth, face sets the Window colour, and TitleHeight stays 24 when not given.
    const TSkin skin = ParseSkin("Test", "@face: #123456;\n@frameWidth: 7;\n#Own { color: @face; }\n",
                                 "#Common { background: @face; }");
    EXPECT_EQ(skin.FrameWidth, 7);
    EXPECT_EQ(skin.TitleHeight, 24);
    EXPECT_EQ(skin.Palette.color(QPalette::Window), QColor("#123456"));
    EXPECT_TRUE(skin.StyleSheet.contains("#Common { background: #123456; }"));
    // The skin's own rules must follow the common ones so they win at equal specificity.
    EXPECT_GT(skin.StyleSheet.indexOf("#Own { color: #123456; }"),
              skin.StyleSheet.indexOf("#Common"));
    // The result lists names used in the second text but not defined in the first, without the
    // "@".
    EXPECT_EQ(MissingSkinValues("@face: red;", "#X { color: @text; border: @face; }"),
              QStringList{"text"});
}

TEST(SkinParsing, ASkinMayLeaveTheCommonRulesOut)
{
    // "@commonRules: no" drops the common rules, so their undefined @missing raises no complaint.
    const TSkin skin = ParseSkin("Test", "@commonRules: no;\n#Own { color: red; }",
                                 "#Common { color: @missing; }");
    EXPECT_FALSE(skin.StyleSheet.contains("#Common"));
    EXPECT_TRUE(skin.StyleSheet.contains("#Own"));
}

} // namespace
