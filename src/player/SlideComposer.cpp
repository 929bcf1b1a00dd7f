#include "SlideComposer.h"

#include "SlidePlan.h"
#include "media/image/JpegDecoder.h"
#include "media/image/PictureLoader.h"
#include "media/image/Resample.h"
#include "package/ScreenSaverFile.h"
#include "platform/FileSlice.h"
#include "platform/FileSystem.h"

namespace {

QImage LoadSlidePicture(const TSlideJob &job)
{
    const TItemRecord &item = job.Item;
    if (item.Offset >= 0) {
        // The payload is mapped, not copied: whatever its Size, it is read as it is decoded.
        TFileSlice data;
        if (!data.Map(job.ArchivePath, item.Offset, item.Size))
            return {};
        QSize natural;
        if (!ReadJpegSize(data.data(), data.size(), &natural))
            return {};
        // Decoding at a reduced scale is only worth it when the picture will be shrunk.
        QSize atLeast;
        if (job.EnlargeFit) {
            const SlideSize target = TargetSize(natural.width(), natural.height(),
                                                job.Screen.width(), job.Screen.height(), true);
            atLeast = QSize(target.Width, target.Height);
        }
        return DecodeJpeg(data.data(), data.size(), atLeast);
    }
    // Files on disk: a full path, or (a code the show otherwise ignores) a name beside the
    // program, resolved as clips resolve it.
    const std::string path = SlideFilePath(item.Offset, item.FileName, job.ProgramFolder);
    if (!PathExists(path)) {
        QImage black(job.Screen, QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }
    return LoadPicture(QString::fromStdString(path));
}

} // namespace

QImage LoadFittedPicture(const TSlideJob &job)
{
    QImage loaded = LoadSlidePicture(job);
    if (loaded.isNull())
        return {};
    const SlideSize target = TargetSize(loaded.width(), loaded.height(), job.Screen.width(),
                                        job.Screen.height(), job.EnlargeFit);
    QImage scaled = ResampleImage(loaded, QSize(target.Width, target.Height));
    return scaled; // the loaded picture is freed before the screen picture is made
}

QImage ComposeScreenPicture(const QImage &backdrop, QSize screen, const QImage &scaled, bool tile,
                            SlidePoint at)
{
    if (scaled.isNull())
        return {};
    QImage picture = backdrop.isNull() ? QImage(screen, QImage::Format_RGB32) : backdrop.copy();
    if (picture.isNull())
        return {};
    if (backdrop.isNull())
        picture.fill(Qt::black);
    if (tile)
        TileImage(picture, scaled);
    else
        PlaceImage(picture, scaled, at.X, at.Y);
    return picture;
}

SlidePoint SlidePlacement(QSize scaled, QSize screen, bool randomPosition)
{
    return randomPosition
               ? RandomPlacement(scaled.width(), scaled.height(), screen.width(), screen.height())
               : CentredPlacement(scaled.width(), scaled.height(), screen.width(), screen.height());
}
