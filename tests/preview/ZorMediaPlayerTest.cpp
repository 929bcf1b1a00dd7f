// The preview panel inside one of our own widgets (offscreen), with stand-in back ends.
#include "FakeViews.h"
#include "common/TempDir.h"
#include "preview/PreviewMessages.h"
#include "preview/StretchImage.h"
#include "preview/ZorMediaPlayer.h"

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The panel's background colour, which the pixel checks expect around and instead of pictures.
constexpr TColor kBlack = 0x000000;

// QImage::save picks the file format from the name's extension, so the same helper writes BMP and
// JPEG files.
std::string writePicture(const TempDir &dir, const std::string &name, QColor colour, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const std::string path = dir.file(name);
    image.save(QString::fromStdString(path));
    return path;
}

// A summed channel difference below 40 allows for the small colour shifts from scaling and lossy
// JPEG.
bool near(QRgb a, QColor b) { return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue()) < 40; }

class PreviewPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(200, 100);
        // WA_DontShowOnScreen lets the host count as shown, so child visibility and grabs work
        // without a real window on screen.
        host.setAttribute(Qt::WA_DontShowOnScreen);
        host.show();
    }
    // Renders the host and its children as the panel would paint them.
    QImage shot() { return host.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    bool contains(const std::string &call) const
    {
        return std::find(fakes.log.begin(), fakes.log.end(), call) != fakes.log.end();
    }

    TempDir dir;
    QWidget host;
    FakeBackEnds fakes;
};

TEST_F(PreviewPanel, PictureIsFittedAndEnlargedAndACorruptOneLeavesItBlack)
{
    TZorMediaPlayer panel(&host, 0, 0, 200, 100, kBlack);
    EXPECT_EQ(panel.ShownKind, mkNone);
    EXPECT_FALSE(panel.AutoPlay);
    EXPECT_EQ(panel.Panel->geometry(), QRect(0, 0, 200, 100));

    ASSERT_TRUE(panel.PlayFile(writePicture(dir, "small.bmp", Qt::red, 40, 30)));
    EXPECT_EQ(panel.ShownKind, mkImage);
    EXPECT_EQ(panel.LastError, "");
    // Trace: 40x30 fitted into 200x100 scales by 100/30, which gives 133x100; centred, (200-133)/2
    // leaves x at 33.
    EXPECT_EQ(panel.ImageView->geometry(), QRect(33, 0, 133, 100)); // enlarged, centred
    QImage image = shot();
    image.save(QString::fromStdString(::testing::TempDir() + "preview-fitted.png"));
    EXPECT_TRUE(near(image.pixel(100, 50), Qt::red));
    // These points lie just inside the picture's edges at x 33 and 165, while x 10 and 190 lie in
    // the black margins on either side.
    EXPECT_TRUE(near(image.pixel(35, 2), Qt::red));
    EXPECT_TRUE(near(image.pixel(164, 97), Qt::red));
    EXPECT_TRUE(near(image.pixel(10, 50), Qt::black));
    EXPECT_TRUE(near(image.pixel(190, 50), Qt::black));

    WriteBytes(dir.file("corrupt.jpg"), {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3});
    // The file has a .jpg name but content the picture loader rejects; the panel then shows only
    // its background.
    EXPECT_FALSE(panel.PlayFile(dir.file("corrupt.jpg")));
    image = shot();
    EXPECT_TRUE(near(image.pixel(100, 50), Qt::black));
    EXPECT_TRUE(near(image.pixel(35, 2), Qt::black));

    // An existing file of no media kind: nothing shown, the picture view put away.
    WriteBytes(dir.file("notes.txt"), {'h', 'i'});
    EXPECT_FALSE(panel.PlayFile(dir.file("notes.txt")));
    EXPECT_EQ(panel.ShownKind, mkNone);
    EXPECT_FALSE(panel.ImageView->isVisible());
}

TEST_F(PreviewPanel, MissingPlayersShowTheirMessageUntilAPictureComes)
{
    // Empty factories give no views, so each player kind falls back to its message or to nothing.
    TZorMediaPlayer panel(&host, 0, 0, 200, 100, kBlack, TPreviewBackEnds{});
    EXPECT_EQ(panel.FlashView, nullptr);
    EXPECT_EQ(panel.VideoView, nullptr);
    EXPECT_EQ(panel.RealView, nullptr);
    WriteBytes(dir.file("clip.avi"), {0});
    WriteBytes(dir.file("tune.mp3"), {0});
    WriteBytes(dir.file("clip.rm"), {0});
    WriteBytes(dir.file("movie.swf"), {0});

    EXPECT_FALSE(panel.PlayFile(dir.file("clip.avi")));
    ASSERT_TRUE(panel.MessageLabel->isVisible());
    EXPECT_EQ(panel.MessageLabel->text(), QString::fromUtf8(kNoVideoPlayerMessage));
    EXPECT_EQ(panel.MessageLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel.MessageLabel->geometry(), QRect(0, 0, 200, 100));
    // Readable on the black panel.
    const QImage image = shot();
    image.save(QString::fromStdString(::testing::TempDir() + "preview-message.png"));
    // Counts pixels brighter than mid-grey; more than 100 means the message text is drawn light on
    // the black panel.
    int light = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            light += qGray(image.pixel(x, y)) > 128;
    EXPECT_GT(light, 100);

    EXPECT_FALSE(panel.PlayFile(dir.file("tune.mp3")));
    EXPECT_EQ(panel.MessageLabel->text(), QString::fromUtf8(kNoVideoPlayerMessage));
    EXPECT_FALSE(panel.PlayFile(dir.file("clip.rm")));
    EXPECT_EQ(panel.MessageLabel->text(), QString::fromUtf8(kNoRealPlayerMessage));
    EXPECT_NE(panel.MessageLabel->text().indexOf(QStringLiteral("libmpv2")), -1);
    // No message for Flash: the last one stays.
    EXPECT_FALSE(panel.PlayFile(dir.file("movie.swf")));
    EXPECT_EQ(panel.ShownKind, mkFlash);
    EXPECT_TRUE(panel.MessageLabel->isVisible());
    EXPECT_EQ(panel.LastError, "");

    EXPECT_TRUE(panel.PlayFile(writePicture(dir, "p.bmp", Qt::blue, 20, 20)));
    EXPECT_FALSE(panel.MessageLabel->isVisible());
}

TEST_F(PreviewPanel, MissingFileAndEmptyName)
{
    TZorMediaPlayer panel(&host, 0, 0, 200, 100, kBlack);
    ASSERT_TRUE(panel.PlayFile(writePicture(dir, "a.jpg", Qt::green, 20, 10)));
    EXPECT_FALSE(panel.PlayFile(dir.file("gone.jpg")));
    // The same kind with a missing file keeps the picture view shown and only records the error.
    EXPECT_EQ(panel.LastError, dir.file("gone.jpg") + " was no found.");
    EXPECT_EQ(panel.ShownKind, mkImage);
    EXPECT_TRUE(panel.ImageView->isVisible()); // same kind: nothing put away

    EXPECT_FALSE(panel.PlayFile(dir.file("gone.avi")));
    EXPECT_EQ(panel.ShownKind, mkVideo);
    EXPECT_FALSE(panel.ImageView->isVisible());

    // An empty name leaves LastError untouched, as the preset value shows.
    panel.LastError = "earlier";
    EXPECT_FALSE(panel.PlayFile(""));
    EXPECT_EQ(panel.LastError, "earlier");
    EXPECT_EQ(panel.ShownKind, mkNone);
}

TEST_F(PreviewPanel, ViewsComeFromTheBackEndsAndAreSetUpForThePreview)
{
    {
        TZorMediaPlayer panel(&host, 0, 0, 200, 100, kBlack, fakes.all());
        ASSERT_NE(fakes.video, nullptr);
        // Every view is created hidden, as a child of the panel, sized to the whole panel.
        for (QWidget *view : {fakes.flash->Widget(), fakes.video->Widget(), fakes.real->Widget()}) {
            EXPECT_EQ(view->parentWidget(), panel.Panel.get());
            EXPECT_EQ(view->geometry(), QRect(0, 0, 200, 100));
            EXPECT_TRUE(view->isHidden());
        }
        EXPECT_TRUE(contains("real.controls ImageWindow,ControlPanel,StatusBar"));
        EXPECT_TRUE(contains("video.statusbar off"));

        // Hiding controls turns off the video controls and cuts the RealMedia controls down to
        // ImageWindow; showing them again turns the video controls back on.
        panel.HideControls(true);
        EXPECT_EQ(fakes.log.back(), "video.controls off");
        EXPECT_TRUE(contains("real.controls ImageWindow"));
        panel.HideControls(false);
        EXPECT_EQ(fakes.log.back(), "video.controls on");

        WriteBytes(dir.file("a.avi"), {0});
        ASSERT_TRUE(panel.PlayFile(dir.file("a.avi")));
        // Marking the video as playing and clearing the log leaves only the destruction calls to
        // be checked.
        fakes.video->playState = 2;
        fakes.log.clear();
    }
    // Freed in order: RealMedia, video (stopped while playing), Flash.
    EXPECT_EQ(fakes.log, (CallLog{"real.stop", "real.free", "video.stop", "video.free",
                                  "flash.stop", "flash.free"}));
}

TEST_F(PreviewPanel, SameKindTwiceKeepsTheViewAndOnlyLoads)
{
    TZorMediaPlayer panel(&host, 0, 0, 200, 100, kBlack, fakes.all());
    WriteBytes(dir.file("a.avi"), {0});
    WriteBytes(dir.file("b.wmv"), {0});
    ASSERT_TRUE(panel.PlayFile(dir.file("a.avi")));
    fakes.video->playState = 2;
    fakes.log.clear();
    ASSERT_TRUE(panel.PlayFile(dir.file("b.wmv")));
    // The same kind repeated only sets the status line and loads the file: no stop, no hide, no
    // show.
    EXPECT_EQ(fakes.log, (CallLog{"video.statusbar off", "video.file " + dir.file("b.wmv")}));
    EXPECT_TRUE(fakes.video->Widget()->isVisible());
    EXPECT_EQ(panel.ShownKind, mkVideo);
}

TEST_F(PreviewPanel, KindChangesPutTheOldViewAway)
{
    TZorMediaPlayer panel(&host, 0, 0, 200, 100, kBlack, fakes.all());
    for (const char *name : {"a.swf", "a.rm", "a.mp3", "a.mpg"})
        WriteBytes(dir.file(name), {0});
    const std::string picture = writePicture(dir, "p.jpg", Qt::red, 10, 10);

    ASSERT_TRUE(panel.PlayFile(dir.file("a.swf")));
    EXPECT_TRUE(fakes.flash->Widget()->isVisible());
    EXPECT_EQ(fakes.log.back(), "flash.play");
    ASSERT_TRUE(panel.PlayFile(dir.file("a.rm")));
    EXPECT_TRUE(contains("flash.stop"));
    EXPECT_FALSE(fakes.flash->Widget()->isVisible());
    EXPECT_TRUE(fakes.real->Widget()->isVisible());
    // With AutoPlay off, Flash still plays on load, while RealMedia only gets its source.
    EXPECT_EQ(fakes.log.back(), "real.source " + dir.file("a.rm")); // AutoPlay off: no play

    // Music: the video view 70 pixels high at the top, with its status line.
    ASSERT_TRUE(panel.PlayFile(dir.file("a.mp3")));
    EXPECT_TRUE(contains("real.stop"));
    EXPECT_FALSE(fakes.real->Widget()->isVisible());
    // The music layout gives the video view the top 70 of the panel's 100 pixels.
    EXPECT_EQ(fakes.video->Widget()->geometry(), QRect(0, 0, 200, 70));
    EXPECT_TRUE(fakes.video->statusBar);
    EXPECT_TRUE(fakes.video->Widget()->isVisible());

    // From music to video: not playing, so not stopped; full height, no status line.
    fakes.log.clear();
    ASSERT_TRUE(panel.PlayFile(dir.file("a.mpg")));
    // The state is not 2 after loading the music, so the change to video does not stop the view.
    EXPECT_FALSE(contains("video.stop"));
    EXPECT_EQ(fakes.video->Widget()->geometry(), QRect(0, 0, 200, 100));
    EXPECT_FALSE(fakes.video->statusBar);

    fakes.video->playState = 2;
    ASSERT_TRUE(panel.PlayFile(picture));
    EXPECT_TRUE(contains("video.stop"));
    EXPECT_FALSE(fakes.video->Widget()->isVisible());
    EXPECT_TRUE(panel.ImageView->isVisible());
}

TEST_F(PreviewPanel, AutoPlayStartsOnOpenAndErrorsComeBack)
{
    TZorMediaPlayer panel(&host, 0, 0, 200, 100, kBlack, fakes.all());
    WriteBytes(dir.file("a.avi"), {0});
    WriteBytes(dir.file("bad.avi"), {0});
    WriteBytes(dir.file("throws.avi"), {0});
    WriteBytes(dir.file("a.rm"), {0});

    ASSERT_TRUE(panel.PlayFile(dir.file("a.avi")));
    // Calls the view's own open-state notification as a back end would. Of the values tried, only
    // 6 starts playback, and only once AutoPlay is on.
    fakes.video->OnOpenStateChange(6);
    EXPECT_FALSE(contains("video.play")); // AutoPlay off
    panel.AutoPlay = true;
    fakes.video->OnOpenStateChange(3);
    EXPECT_FALSE(contains("video.play"));
    fakes.video->OnOpenStateChange(6);
    EXPECT_EQ(fakes.log.back(), "video.play");

    EXPECT_FALSE(panel.PlayFile(dir.file("bad.avi")));
    // The view's error flag turns into a false result, with LastError set from the view's
    // ErrorText.
    EXPECT_EQ(panel.LastError, "cannot play this clip");
    EXPECT_FALSE(panel.PlayFile(dir.file("throws.avi")));
    // An exception from the engine gives a false result and leaves the video view shown.
    EXPECT_TRUE(fakes.video->Widget()->isVisible()); // stays shown

    ASSERT_TRUE(panel.PlayFile(dir.file("a.rm")));
    // With AutoPlay on, RealMedia plays right after its source is set.
    EXPECT_EQ(fakes.log.back(), "real.play");
}

TEST_F(PreviewPanel, TinyPanelNeverBreaks)
{
    // A 1x1 panel fits a 300x200 picture to a width of 1. The grab and the music layout must still
    // work at that size.
    TZorMediaPlayer panel(&host, 0, 0, 1, 1, kBlack, fakes.all());
    EXPECT_TRUE(panel.PlayFile(writePicture(dir, "p.jpg", Qt::red, 300, 200)));
    EXPECT_EQ(panel.ImageView->width(), 1);
    shot();
    WriteBytes(dir.file("a.mp3"), {0});
    EXPECT_TRUE(panel.PlayFile(dir.file("a.mp3")));
}

} // namespace
