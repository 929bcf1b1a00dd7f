// Fetching web images from a server on 127.0.0.1 that the test runs.
#include "EndlessHttpServer.h"
#include "ShowFixture.h"
#include "TestHttpServer.h"
#include "player/FormMain.h"
#include "player/WebFetcher.h"
#include "player/picshow/PicShow.h"

#include <QDir>
#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

struct FetchOutcome {
    bool done = false, failed = false;
    QString file;
};

// Connects to OnDoneFile and OnError, starts the fetch, then runs the event loop until either
// signal fires or ms pass. If neither fires in time, both flags stay false.
FetchOutcome fetch(WebFetcher &fetcher, const QString &url, int ms = 10000)
{
    FetchOutcome outcome;
    QObject::connect(&fetcher, &WebFetcher::OnDoneFile, [&](const QString &f, qint64) {
        outcome.done = true;
        outcome.file = f;
    });
    QObject::connect(&fetcher, &WebFetcher::OnError, [&] { outcome.failed = true; });
    fetcher.URL = url;
    fetcher.GetFile();
    WaitFor([&] { return outcome.done || outcome.failed; }, ms);
    return outcome;
}

class WebFetch : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so the folder path is built from the temporary directory that already
    // exists.
    QString folder = QString::fromStdString(dir.file("Temp"));
    TestHttpServer server;
    WebFetcher fetcher;

    void SetUp() override
    {
        QDir().mkpath(folder);
        // FileName names the folder that stores the answer. The file name inside it comes from the
        // content type.
        fetcher.FileName = folder;
    }
};

TEST_F(WebFetch, ImageAnswerIsStoredInsideTheFolder)
{
    server.body = QByteArray(5000, 'x');
    const FetchOutcome r = fetch(fetcher, server.url());
    ASSERT_TRUE(r.done);
    // A "image/jpeg" answer is stored as image.jpeg in the folder, byte for byte as sent.
    EXPECT_EQ(r.file, QDir(folder).filePath("image.jpeg"));
    QFile file(r.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), server.body);
}

TEST_F(WebFetch, NonImageAnswersAndServerErrorsFail)
{
    server.contentType = "text/html";
    server.body = "<html></html>";
    EXPECT_TRUE(fetch(fetcher, server.url()).failed);
    server.contentType = "image/png";
    server.status = 404;
    EXPECT_TRUE(fetch(fetcher, server.url()).failed);
    // Neither failed answer may leave a file in the folder.
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(WebFetch, HostileContentTypeCannotLeaveTheFolder)
{
    server.contentType = "image/../../escaped";
    server.body = "data";
    const FetchOutcome r = fetch(fetcher, server.url());
    ASSERT_TRUE(r.done);
    // "image/../../escaped" still gives a file directly inside the folder. No file named escaped
    // may appear beside the folder or one level above it.
    EXPECT_EQ(QFileInfo(r.file).absolutePath(), QDir(folder).absolutePath());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.file("escaped"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path().parent_path() / "escaped")));
}

TEST_F(WebFetch, ServerThatNeverAnswersIsAbandoned)
{
    server.silent = true;
    // These limits bound how long a silent server is waited for: 300 ms without progress, 600 ms
    // in all.
    fetcher.StallTimeoutMs = 300;
    fetcher.TotalTimeoutMs = 600;
    EXPECT_TRUE(fetch(fetcher, server.url()).failed);
}

TEST_F(WebFetch, EndlessBodyStopsAtTheCapWithBoundedMemory)
{
    // The body never ends: the fetch fails once the cap is passed, nothing is kept, and the
    // bytes are counted as they arrive, so the process never holds much more than the cap's
    // worth of unread data (here: it holds far less).
    EndlessHttpServer endless;
    const FetchOutcome r = fetch(fetcher, endless.url(), 60000);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.done);
    // The server sent past kMaxBytes, yet the peak resident size (ru_maxrss, in kilobytes on
    // Linux) must stay below 150 MiB.
    EXPECT_GT(endless.sent(), WebFetcher::kMaxBytes);
    EXPECT_TRUE(QDir(folder).isEmpty());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss / 1024, 150);
}

TEST_F(WebFetch, OnlyHttpAddressesAreFetched)
{
    EXPECT_TRUE(fetch(fetcher, "file:///etc/passwd").failed);
    EXPECT_TRUE(fetch(fetcher, "ftp://127.0.0.1/x.jpg").failed);
    EXPECT_TRUE(fetch(fetcher, "not a url").failed);
    // None of these addresses may reach the local server.
    EXPECT_EQ(server.requests, 0);
}

TEST(WebFetcherNames, StoredNamesAreOnePlainFileName)
{
    // The stored name is "image." plus the subtype in lower case, cut at ';', with dots and both
    // kinds of slash removed. A type that is not an image, or an empty type, gives "".
    EXPECT_EQ(WebFetcher::StoredNameFor("image/jpeg"), "image.jpeg");
    EXPECT_EQ(WebFetcher::StoredNameFor("IMAGE/GIF; charset=x"), "image.gif");
    EXPECT_EQ(WebFetcher::StoredNameFor("image/../../x"), "image.x");
    EXPECT_EQ(WebFetcher::StoredNameFor("image/\\..\\evil"), "image.evil");
    EXPECT_EQ(WebFetcher::StoredNameFor("text/html"), "");
    EXPECT_EQ(WebFetcher::StoredNameFor(""), "");
}

class WebSlides : public ::testing::Test, public ShowFixture {};

TEST_F(WebSlides, ImageThenTextAnswerGivesThePictureThenABlackSlide)
{
    TestHttpServer server;
    const auto jpeg = JpegOf(Qt::red, 80, 60);
    server.body = QByteArray(reinterpret_cast<const char *>(jpeg.data()), qsizetype(jpeg.size()));
    package.ImageInterval = 20;
    // A web item: Offset is locWeb and FileName holds the address to fetch.
    TItemRecord &item = package.MediaList.Add();
    item.Kind = mkImage;
    item.Offset = locWeb;
    item.FileName = server.url().toStdString();
    TFormMain window(package);
    window.show();
    ASSERT_TRUE(WaitFor([&] { return window.CurrentIndex == 0 && window.TimerPlayer.isActive(); }));
    // Most of the 20 s interval remains once the fetched picture is shown.
    EXPECT_GT(window.TimerPlayer.interval(), 15000);
    QImage shot = window.grab().toImage();
    EXPECT_GT(qRed(shot.pixel(window.rect().center())), 200);
    // The fetched file is gone once the slide is composed.
    EXPECT_TRUE(QDir(QString::fromStdString(TempFolder)).isEmpty());

    // The next fetch of the same address gets a text answer, which is rejected. The step then
    // shows a black slide for the whole interval.
    server.contentType = "text/html";
    window.TimerPlayerTimer();
    ASSERT_TRUE(WaitFor([&] { return window.TimerPlayer.isActive(); }));
    EXPECT_GT(window.TimerPlayer.interval(), 15000); // the whole interval
    shot = window.grab().toImage();
    EXPECT_LT(qRed(shot.pixel(window.rect().center())), 10);
}

} // namespace
