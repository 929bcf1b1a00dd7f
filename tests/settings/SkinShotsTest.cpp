// Renders the dialog in every skin to PNG files when SS_SETTINGS_SHOTS names a folder, so that
// the skins can be looked at. Skipped otherwise.
#include "SettingsFixture.h"
#include "app/Globe.h"
#include "settings/FormOption.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include "settings/ZorButton.h"
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SkinShots : public ::testing::TestWithParam<int> {};

TEST_P(SkinShots, RenderDialog)
{
    // Without the variable the test is skipped, so normal runs write no files.
    const char *folder = std::getenv("SS_SETTINGS_SHOTS");
    if (!folder)
        GTEST_SKIP() << "set SS_SETTINGS_SHOTS to a folder to render the skins";
    // The parameter indexes SkinNames; the Range below covers every entry once.
    const std::string skin = SkinNames[size_t(GetParam())];
    PackageOnDisk disk([&](TScreenSaverFile &p) { p.ThemeName = skin; });
    // A banner in the media archive, as an author's logo.
    QImage banner(440, 64, QImage::Format_RGB32);
    QPainter painter(&banner);
    QLinearGradient sky(0, 0, 440, 64);
    sky.setColorAt(0, QColor(10, 20, 60));
    sky.setColorAt(1, QColor(60, 90, 170));
    painter.fillRect(banner.rect(), sky);
    painter.setPen(Qt::white);
    QFont big = painter.font();
    big.setPixelSize(30);
    big.setBold(true);
    painter.setFont(big);
    painter.drawText(banner.rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter, "Night Sky");
    // Painting is finished before the banner is encoded into PNG below.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    banner.save(&buffer, "PNG");
    // The PNG bytes form the whole media archive, so the logo entry starts at offset 0 and its
    // size is the PNG size.
    WriteBytes(ArchivePath, std::vector<uint8_t>(png.begin(), png.end()));
    {
        // This handle lives only in the inner scope, so it is closed before the package is opened
        // again for the dialog.
        TMulitFile p;
        ASSERT_TRUE(disk.open(p));
        p.LogoFile = "logo.png";
        p.LogoOffset = 0;
        p.LogoSize = int32_t(png.size());
        ASSERT_TRUE(p.Rewrite());
    }
    TMulitFile package;
    ASSERT_TRUE(disk.open(package));
    // Every page once, in view mode so that the disabled OK button is seen too.
    TFormOption form(package, GetParam() % 2 == 1);
    if (GetParam() % 2 == 1)
        form.SetReadOnlyReason("OK is disabled: this screensaver's file cannot be written "
                               "(Permission denied).");
    form.show();
    QApplication::processEvents();
    // Spaces are removed so the skin name can form part of a file name, for example
    // folder/MetalLuna-general.png.
    const QString name = QString::fromStdString(skin).remove(' ');
    const auto shoot = [&](const QString &what) {
        // Pending events are processed before each grab so that repaints are in the shot.
        QApplication::processEvents();
        form.grab().save(QString("%1/%2-%3.png").arg(folder, name, what));
    };
    shoot("general");
    auto *randomOne = form.findChild<QCheckBox *>("chMusicRandomOne");
    // Checking the random-one box before the music page is shot shows its play order group greyed
    // out.
    randomOne->click();
    for (const char *page : {"Image", "Video", "Flash", "Music"}) {
        auto *button = form.findChild<TZorRadioButton *>(QString("PageButton") + page);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 15));
        // Moving the mouse onto the General button takes the hover off the clicked button, so it
        // is shot checked rather than hovered.
        QTest::mouseMove(form.findChild<TZorRadioButton *>("PageButtonGeneral"), QPoint(20, 15));
        shoot(QString(page).toLower());
    }
    auto *tabs = form.findChild<QTabWidget *>("PageControl1");
    tabs->setCurrentIndex(1);
    shoot("about");
    form.findChild<QPushButton *>("sbtnCaptionFont")->click();
    // The font dialog is shot only if a child named FontDlg exists; reject closes it afterwards.
    if (auto *dialog = form.findChild<QDialog *>("FontDlg")) {
        QApplication::processEvents();
        dialog->grab().save(QString("%1/%2-fontdialog.png").arg(folder, name));
        dialog->reject();
    }
}

std::string skinCaseName(const ::testing::TestParamInfo<int> &info)
{
    std::string name = SkinNames[size_t(info.param)];
    // std::erase removes every space, since a gtest parameter name may not contain one.
    std::erase(name, ' ');
    return name;
}

INSTANTIATE_TEST_SUITE_P(AllSkins, SkinShots, ::testing::Range(0, int(SkinNames.size())),
                         skinCaseName);

} // namespace
