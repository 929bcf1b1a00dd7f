// Hostile pictures through the program's picture loader: each fails or shows within the work
// and memory budgets of one picture.
#include "media/image/MetafileRenderer.h"
#include "media/image/PictureLoader.h"
#include "media/image/WorkBudget.h"

#include "common/TempDir.h"
#include "media/HostileFixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace metafile;

namespace {

int64_t PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

class HostilePicture : public ::testing::TestWithParam<hostile::THostileFile> {};

TEST_P(HostilePicture, FailsOrShowsWithinTheMemoryBudget)
{
    TempDir dir;
    const std::string path = dir.file(GetParam().name);
    WriteBytes(path, GetParam().make());
    const QImage img = LoadPicture(QString::fromStdString(path));
    if (!img.isNull()) {
        EXPECT_EQ(img.format(), QImage::Format_RGB32);
    }
    // Each case runs in a process of its own: its peak is this picture's.
    EXPECT_LT(PeakRssMb(), 400);
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePicture, ::testing::ValuesIn(hostile::HostileFiles()),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             for (char &c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

Bytes SmallProgressiveJpeg()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return {bytes.begin(), bytes.end()};
}

TEST(HostileJpeg, HugeProgressiveJpegIsRefusedWithinTheMemoryBudget)
{
    // 10000 x 10000: the pixels alone (400 MB) pass the budget at full size, and at the size a
    // 1280 x 1024 screen needs the coefficients of a progressive picture (300 MB) still do.
    TempDir dir;
    const Bytes jpeg = hostile::WithJpegSize(SmallProgressiveJpeg(), 10000, 10000);
    ASSERT_FALSE(jpeg.empty());
    WriteBytes(dir.file("huge.jpg"), jpeg);
    const QString path = QString::fromStdString(dir.file("huge.jpg"));
    EXPECT_TRUE(LoadPicture(path).isNull());
    EXPECT_TRUE(LoadPicture(path, QSize(1024, 1024)).isNull());
    EXPECT_LT(PeakRssMb(), 400);
    // Claiming 2000 x 2000 only: inside the budget, so the decoder starts, and the short scans
    // are refused as truncated data; memory stays far below the budget either way.
    const Bytes modest = hostile::WithJpegSize(SmallProgressiveJpeg(), 2000, 2000);
    WriteBytes(dir.file("modest.jpg"), modest);
    LoadPicture(QString::fromStdString(dir.file("modest.jpg")));
    EXPECT_LT(PeakRssMb(), 400);
}

TEST(HostileJpeg, EndlessScansOfALargePictureAreGivenUp)
{
    // 4000 x 4000 with 1000 scans of a few bytes each: every scan is a pass over the picture's
    // blocks. The decoder gives up (on the scans' warnings or on its budget of block visits)
    // instead of making all the passes.
    const Bytes small = SmallProgressiveJpeg();
    const Bytes jpeg = hostile::WithRepeatedLastScan(hostile::WithJpegSize(small, 4000, 4000), 1000);
    ASSERT_GT(jpeg.size(), small.size() * 10);
    EXPECT_TRUE(LoadPictureData(jpeg.data(), jpeg.size(), "jpg").isNull());
    // A few repeats of the same scan are harmless and still decode.
    const Bytes few = hostile::WithRepeatedLastScan(small, 20);
    EXPECT_FALSE(LoadPictureData(few.data(), few.size(), "jpg").isNull());
}

QImage Render(const Bytes &bytes, TWorkBudget &budget)
{
    TPicture p;
    if (!ParseMetafile(bytes.data(), bytes.size(), &p))
        return {};
    return RenderMetafile(p, budget);
}

TEST(HostileMetafile, PatternBrushBitmapIsDecodedOncePerObject)
{
    // One 4096 x 4096 brush used by 2000 rectangles: decoded once, the drawing fits a budget of
    // one decode and a little more; decoded per rectangle it would need 2000 times as much.
    const Bytes f = hostile::EmfPatternBrushFlood(2000);
    TWorkBudget budget(4096LL * 4096 * 3 + 2'000'000);
    const QImage img = Render(f, budget);
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(budget.Left(), 0);
    // The rectangles carry the brush's colour (palette entry 0x3366CC, stored as B, G, R).
    EXPECT_EQ(img.pixel(0, 0), qRgb(0x33, 0x66, 0xCC));
    EXPECT_EQ(img.pixel(1020, 1020), qRgb(255, 255, 255));
}

TEST(HostileMetafile, SpentBudgetFailsThePicture)
{
    const Bytes f = hostile::EmfPatternBrushFlood(2000);
    TWorkBudget budget(4096LL * 4096); // not even all three brushes
    EXPECT_TRUE(Render(f, budget).isNull());
    EXPECT_TRUE(budget.Spent());
}

TEST(HostileMetafile, PictureOfACancelledJobStopsAtOnce)
{
    // A show that closes cancels the job making its next picture: the budget of that job counts
    // as spent from then on, whatever was left of it.
    const Bytes f = hostile::EmfPatternBrushFlood(2000);
    std::atomic<bool> cancelled{true};
    const TPictureCancelScope scope(cancelled);
    TWorkBudget budget;
    EXPECT_TRUE(Render(f, budget).isNull());
    EXPECT_TRUE(budget.Spent());
}

TEST(HostileMetafile, BitmapsBeyondTheMemoryBudgetFailThePicture)
{
    // Every STRETCHDIB brings its own 64 MB bitmap: a few fit the budget, 300 do not.
    const Bytes f = hostile::WmfStretchDibFlood();
    TWorkBudget budget;
    EXPECT_TRUE(Render(f, budget).isNull());
    EXPECT_FALSE(budget.Spent());
    const QImage few = Render(hostile::WmfStretchDibFlood(2), budget);
    EXPECT_FALSE(few.isNull());
}

TEST(HostileMetafile, ParseLimitsFailThePicture)
{
    TPicture p;
    const Bytes f = hostile::WmfPenFlood();
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    EXPECT_TRUE(RenderMetafile(p).isNull());
}

} // namespace
