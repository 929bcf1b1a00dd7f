// The show window on the offscreen platform: what it paints, how it steps, when it closes.
#include "common/Colours.h"
#include "ShowFixture.h"
#include "player/FormMain.h"
#include "player/ShowScreen.h"
#include "player/picshow/PicShow.h"
#include "media/ImageTestUtil.h"

#include <QKeyEvent>

#include <fstream>
#include <iterator>

#include <QLabel>
#include <QPainter>
#include <QWindow>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The show's screen size for one test; the window's own size does not change it.
struct ScreenSizeForTest {
    // A test that needs a fixed screen holds one of these; the destructor passes an empty size, so
    // the override lasts only as long as the object.
    explicit ScreenSizeForTest(QSize size) { OverrideShowScreenSize(size); }
    ~ScreenSizeForTest() { OverrideShowScreenSize({}); }
};

class FormMainShow : public ::testing::Test, public ShowFixture {
protected:
    // Builds the window from the fixture's package as it stands, so each test sets the package and
    // adds its items before calling this.
    std::unique_ptr<TFormMain> show()
    {
        auto window = std::make_unique<TFormMain>(package);
        window->show();
        return window;
    }
};

TEST_F(FormMainShow, FirstImageOverTheBackdropWithTheCaptionAtTheBottom)
{
    package.BackdropStyle = 0;
    package.BackdropColor = 0xFF0000; // blue (0x00BBGGRR)
    package.CaptionLocation = 5;
    package.CaptionFont = TCaptionFont{"DejaVu Sans", 0x00FFFFFF, 0, 24, fsBold};
    addArchiveImage(JpegOf(Qt::red, 200, 100), "Hello there");
    auto window = show();
    // Waits until the first item is shown and its picture composed, then until the slide timer
    // runs, so the grab sees the finished slide.
    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 0 && !window->PicShow->Busy() &&
                                     !window->PicShow->Picture().isNull(); }));
    ASSERT_TRUE(WaitFor([&] { return window->TimerPlayer.isActive(); }));
    const QImage shot = window->grab().toImage();
    // Setting SS_SHOT_DIR keeps a screenshot of the slide for inspection.
    if (const char *out = std::getenv("SS_SHOT_DIR"))
        shot.save(QString(out) + "/show-first-image.png");
    const QPoint centre = window->rect().center();
    EXPECT_TRUE(Near(shot.pixel(centre), Qt::red, 24)) << std::hex << shot.pixel(centre);
    // The 200 x 100 picture leaves the corner uncovered, so (5, 5) shows the blue backdrop.
    EXPECT_TRUE(Near(shot.pixel(5, 5), Qt::blue, 24));
    // The caption: white text centred along the bottom edge, over the backdrop.
    QLabel *caption = window->LabelCaption;
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), "Hello there");
    // Location 5 puts the caption flush with the bottom edge across the full window width.
    EXPECT_EQ(caption->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(caption->width(), window->width());
    int whiteInCaption = 0;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = caption->y(); y < window->height(); ++y)
            whiteInCaption += Near(shot.pixel(x, y), Qt::white, 40) ? 1 : 0;
    // More than 50 near-white pixels in the caption band count as rendered text.
    EXPECT_GT(whiteInCaption, 50);
    // Centred: the text lies around the middle, not at the left edge.
    for (int y = caption->y(); y < window->height(); ++y)
        EXPECT_TRUE(Near(shot.pixel(2, y), Qt::blue, 24)) << y;
}

TEST_F(FormMainShow, EscapeAlwaysEndsOtherKeysOnlyWhenAllowed)
{
    package.DisableKeyPress = true;
    addArchiveImage(JpegOf(Qt::green, 50, 50), "");
    auto window = show();
    QWindow *handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // Events go to the native window handle, as real keyboard input would.
    QCoreApplication::sendEvent(handle, &key);
    // Lets the event be handled before checking that the window is still up.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &escape);
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
}

TEST_F(FormMainShow, SystemKeysNeverEndTheShow)
{
    addArchiveImage(JpegOf(Qt::green, 50, 50), "");
    auto window = show();
    QWindow *handle = window->windowHandle();
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QKeyEvent altX(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier, "x");
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    // Alt alone, Alt with a letter, F10 and a key release must all leave the show running.
    for (QKeyEvent *e : {&alt, &altX, &f10, &release})
        QCoreApplication::sendEvent(handle, e);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    // A plain Space afterwards shows keys were not disabled, so the earlier events were refused
    // for their own kind.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(handle, &key);
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
}

TEST_F(FormMainShow, CloseThatTheShowDidNotAskForIsRefused)
{
    auto window = show();
    // close() is refused while the show has not asked to end; RequestClose is the path that closes
    // it.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    window->RequestClose();
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
}

TEST_F(FormMainShow, ItemsWithoutAViewAreSkippedWithTheirCaption)
{
    // A music item, an item of no kind and a Flash item, none of which shows a picture.
    for (uint8_t kind : {mkMusic, mkNone, mkFlash}) {
        TItemRecord &item = package.MediaList.Add();
        item.Kind = kind;
        item.Caption = "kind " + std::to_string(kind);
    }
    package.CaptionLocation = 1;
    auto window = show();
    std::set<QString> captions;
    // Polls the caption text and collects each distinct caption until all three have appeared,
    // which shows the show stepped through every item.
    ASSERT_TRUE(WaitFor([&] {
        captions.insert(window->LabelCaption->text());
        return captions.size() >= 3;
    }));
    // No item needed the picture view, so it stays hidden.
    EXPECT_TRUE(window->PicShow->isHidden());
}

TEST_F(FormMainShow, AShowOfImagesNeverLoadsTheWebEngine)
{
    // Even with the Flash back end present, only a list holding Flash starts the engine.
    FlashAvailable = true;
    addArchiveImage(JpegOf(Qt::red, 64, 48), "only images");
    auto window = show();
    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 0; }));
    // Set back to its default before the checks, so later tests do not see the Flash back end.
    FlashAvailable = false;
    EXPECT_EQ(window->FlashView, nullptr);
    // Reads the process's memory map; no mapped path may contain either name.
    std::ifstream maps("/proc/self/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_EQ(mapped.find("ssflashengine"), std::string::npos);
    EXPECT_EQ(mapped.find("WebEngine"), std::string::npos);
}

TEST_F(FormMainShow, EmptyMediaListShowsTheBackdropOnly)
{
    package.BackdropStyle = 1;
    package.GradientDirection = 2; // white at the top to black at the bottom
    auto window = show();
    QCoreApplication::processEvents();
    // With nothing to play, the slide timer never starts.
    EXPECT_FALSE(window->TimerPlayer.isActive());
    const QImage shot = window->grab().toImage();
    // Gradient direction 2 runs from white on the top row to black on the bottom row.
    EXPECT_GT(qRed(shot.pixel(10, 0)), 245);
    EXPECT_LT(qRed(shot.pixel(10, shot.height() - 1)), 10);
}

TEST_F(FormMainShow, CorruptArchiveImageBringsBackThePreviousPictureQuickly)
{
    package.ImageInterval = 30;
    addArchiveImage(JpegOf(Qt::red, 100, 100), "good");
    // Bytes that do not decode as a picture.
    addArchiveImage({0xFF, 0xD8, 0xFF, 0x00, 0x01, 0x02}, "broken");
    auto window = show();
    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 0 && window->TimerPlayer.isActive(); }));
    EXPECT_GT(window->TimerPlayer.interval(), 20000);
    // Steps the show by hand instead of waiting 30 s.
    window->TimerPlayerTimer(); // on to the broken item
    ASSERT_TRUE(WaitFor([&] { return window->TimerPlayer.isActive(); }));
    EXPECT_EQ(window->CurrentIndex, 1);
    // A failed item gets a 100 ms interval, so the show moves on almost at once, while the red
    // picture from before stays on the screen.
    EXPECT_EQ(window->TimerPlayer.interval(), 100);
    const QImage shot = window->grab().toImage();
    EXPECT_TRUE(Near(shot.pixel(window->rect().center()), Qt::red, 24));
}

TEST_F(FormMainShow, FirstImageFailingLeavesABlackScreenAndMovesOn)
{
    addArchiveImage({1, 2, 3}, "broken");
    auto window = show();
    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 0 && window->TimerPlayer.isActive(); }));
    // Even with nothing shown before it, the failed first item gets the short 100 ms interval.
    EXPECT_EQ(window->TimerPlayer.interval(), 100);
}

TEST_F(FormMainShow, FifoImageItemFailsAndTheShowMovesOn)
{
    // Nobody ever writes to the FIFO: opening it for reading the usual way blocks for good.
    const std::string fifo = dir.file("pipe.jpg");
    // The test only needs the file to exist as a FIFO; mode 0600 is enough for that.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TItemRecord &item = package.MediaList.Add();
    item.Kind = mkImage;
    item.FileName = fifo;
    // locExternal makes the item read from FileName on disk instead of from the archive.
    item.Offset = locExternal;
    addArchiveImage(JpegOf(Qt::red, 100, 100), "after");
    auto window = show();
    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 0 && window->TimerPlayer.isActive(); }));
    EXPECT_EQ(window->TimerPlayer.interval(), 100);
    // Steps past the failed FIFO item to the archive image.
    window->TimerPlayerTimer();
    EXPECT_TRUE(WaitFor([&] { return window->CurrentIndex == 1; }));
}

TEST_F(FormMainShow, HugeArchivePayloadIsReadAsItIsDecodedNotCopiedWhole)
{
    // A payload that claims 2 GB - 1: a small JPEG, then a sparse tail of zeros. Only the bytes
    // the decoder reads are ever in memory.
    TItemRecord &item = addArchiveImage(JpegOf(Qt::red, 100, 100), "huge");
    // The record claims 0x7FFFFFFF bytes, and the archive file is grown to match, sparse past the
    // real JPEG.
    item.Size = 0x7FFFFFFF;
    std::filesystem::resize_file(ArchivePath, uint64_t(0x7FFFFFFF));
    auto window = show();
    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 0 && window->TimerPlayer.isActive(); }));
    // An interval above 100 ms shows the image decoded and did not fail.
    EXPECT_GT(window->TimerPlayer.interval(), 100);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so this bounds peak memory at 400 MB, far below the
    // claimed payload.
    EXPECT_LT(usage.ru_maxrss / 1024, 400);
}

TEST_F(FormMainShow, BackdropPictureFromTheArchiveIsPaintedAndItsCopyRemoved)
{
    const auto jpeg = JpegOf(QColor(0, 200, 0), 64, 48);
    // The archive holds only this JPEG, so the backdrop sits at offset 0 with the JPEG's full
    // size.
    archive = jpeg;
    WriteBytes(ArchivePath, archive);
    package.BackdropStyle = 2;
    package.BackdropFile = "back.jpg";
    package.BackdropOffset = 0;
    package.BackdropSize = int32_t(jpeg.size());
    package.BackdropLayout = 0; // stretched
    auto window = show();
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    EXPECT_TRUE(Near(shot.pixel(window->rect().center()), QColor(0, 200, 0), 24));
    // No copy of the backdrop may be left in the Temp folder afterwards.
    EXPECT_FALSE(std::filesystem::exists(dir.file("Temp/back.jpg")));
}

TEST_F(FormMainShow, BackdropNameThatWouldLeaveTheTempFolderIsNotWritten)
{
    const auto jpeg = JpegOf(QColor(0, 200, 0), 64, 48);
    WriteBytes(ArchivePath, jpeg);
    package.BackdropStyle = 2;
    package.BackdropFile = "../escaped.jpg";
    package.BackdropOffset = 0;
    package.BackdropSize = int32_t(jpeg.size());
    auto window = show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(dir.file("escaped.jpg")));
    // A backdrop picture that cannot be had is black.
    EXPECT_TRUE(Near(window->grab().toImage().pixel(5, 5), Qt::black, 4));
}

TEST_F(FormMainShow, CaptionsArePlainText)
{
    package.CaptionLocation = 7; // the design place: the label is as wide as its text
    package.CaptionFont = TCaptionFont{"DejaVu Sans", 0x00FFFFFF, 0, 16, 0};
    addArchiveImage(JpegOf(Qt::red, 64, 48), "<b>a</b> <img src=\"/etc/passwd\">");
    auto window = show();
    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 0; }));
    QLabel *caption = window->LabelCaption;
    // The markup must stay literal text and never be taken as rich text with an image.
    EXPECT_EQ(caption->textFormat(), Qt::PlainText);
    EXPECT_EQ(caption->text(), "<b>a</b> <img src=\"/etc/passwd\">");
    // Laid out as the characters they are, tags included.
    EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
}

TEST_F(FormMainShow, MultiLineCaptionsShowEveryLine)
{
    package.BackdropStyle = 0;
    package.BackdropColor = 0; // black
    package.CaptionLocation = 5;
    package.CaptionFont = TCaptionFont{"DejaVu Sans", 0x00FFFFFF, 0, 16, 0};
    // Both CR LF and a lone CR mark a line break.
    addArchiveImage(JpegOf(Qt::black, 64, 48), "First line\r\nSecond line\rThird line");
    auto window = show();
    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 0 && window->TimerPlayer.isActive(); }));
    QLabel *caption = window->LabelCaption;
    // Each break becomes a single newline.
    EXPECT_EQ(caption->text(), "First line\nSecond line\nThird line");
    const QFontMetrics fm = caption->fontMetrics();
    // Three lines need at least two line spacings plus one line height.
    EXPECT_GE(caption->height(), 2 * fm.lineSpacing() + fm.height());
    EXPECT_EQ(caption->geometry().bottom(), window->height() - 1);
    // White text in each of the three line bands.
    const QImage shot = window->grab().toImage();
    if (const char *out = std::getenv("SS_SHOT_DIR"))
        shot.save(QString(out) + "/show-multi-line-caption.png");
    for (int line = 0; line < 3; ++line) {
        int white = 0;
        // Each line's band starts one line spacing below the previous one and is one font height
        // tall.
        const int top = caption->y() + line * fm.lineSpacing();
        for (int y = top; y < top + fm.height() && y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                white += Near(shot.pixel(x, y), Qt::white, 60) ? 1 : 0;
        EXPECT_GT(white, 20) << "line " << line;
    }
}

TEST_F(FormMainShow, AReducedJpegDecodeIsFittedFromThePicturesNaturalSize)
{
    // 3000 x 1999 on 1024 x 768 is decoded at 3/8 (1125 x 750): fitted from that it would be
    // 683 rows high, from its natural size it is 682.
    package.ImageEnlargeFit = true;
    package.BackdropStyle = 0;
    package.BackdropColor = 0;
    // The record is copied before the list is cleared, so the window starts with nothing to play
    // and the test composes this one item by hand.
    TItemRecord item = addArchiveImage(JpegOf(Qt::white, 3000, 1999), "");
    package.MediaList.Clear();
    const ScreenSizeForTest screen({1024, 768});
    auto window = std::make_unique<TFormMain>(package);
    // The window is never shown, so the backdrop is set up by hand before composing.
    window->SetupBackdrop();
    // -1 means composing failed.
    ASSERT_NE(window->ComposeImage(item), -1);
    const QImage picture = window->PicShow->Picture();
    ASSERT_EQ(picture.size(), QSize(1024, 768));
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y)
        rows += Near(picture.pixel(512, y), Qt::white, 60) ? 1 : 0;
    // 1024 * 1999 / 3000 = 682.3, so 682 rows. From the reduced 1125 x 750 it would be 1024 * 750
    // / 1125 = 682.7, that is 683.
    EXPECT_EQ(rows, 682);
}

TEST_F(FormMainShow, ACameraPhotoHeldSidewaysIsShownUpright)
{
    // Stored 80 x 40, red left and blue right, with EXIF orientation 6: upright 40 x 80, red
    // at the top.
    QImage stored(80, 40, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    // The left 40 x 40 square is red and the right one is blue.
    QPainter(&stored).fillRect(0, 0, 40, 40, Qt::red);
    package.BackdropStyle = 0;
    package.BackdropColor = 0;
    // Orientation 6 turns the stored picture a quarter turn, so its left half ends up on top.
    TItemRecord item = addArchiveImage(WithExifOrientation(Encode(stored, "JPG"), 6), "");
    package.MediaList.Clear();
    const ScreenSizeForTest screen({400, 300});
    auto window = std::make_unique<TFormMain>(package);
    window->SetupBackdrop();
    ASSERT_NE(window->ComposeImage(item), -1);
    const QImage picture = window->PicShow->Picture();
    // Centred: x 180..219, y 110..189.
    EXPECT_TRUE(Near(picture.pixel(200, 115), Qt::red, 60));
    EXPECT_TRUE(Near(picture.pixel(200, 185), Qt::blue, 60));
    // Points just outside each edge are still backdrop black, so the upright picture was neither
    // scaled nor shifted.
    EXPECT_TRUE(Near(picture.pixel(175, 150), Qt::black, 10));
    EXPECT_TRUE(Near(picture.pixel(200, 105), Qt::black, 10));
    EXPECT_TRUE(Near(picture.pixel(200, 192), Qt::black, 10));
}

} // namespace
