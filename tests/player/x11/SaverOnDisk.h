#pragma once
// A screensaver as it is installed: a link named after it to the real program, with its package
// and archive beside it.
#include "../ShowFixture.h"
#include "common/Colours.h"

#include <QColor>

#include <filesystem>

class SaverOnDisk : public ShowFixture {
public:
    // One archive image of the given colour and size; no transition, a long interval.
    void addPicture(const QColor &color, int w, int h, const std::string &caption = "")
    {
        addArchiveImage(JpegOf(color, w, h), caption);
        package.ImageInterval = 60;
    }
    // A backdrop picture stored in the archive, stretched over the screen.
    void addBackdrop(const QColor &color)
    {
        const std::vector<uint8_t> jpeg = JpegOf(color, 64, 48);
        package.BackdropStyle = 2;
        package.BackdropLayout = 0;
        package.BackdropFile = "back.jpg";
        package.BackdropOffset = int32_t(archive.size());
        package.BackdropSize = int32_t(jpeg.size());
        archive.insert(archive.end(), jpeg.begin(), jpeg.end());
        WriteBytes(ArchivePath, archive);
    }
    // Writes the package and the link; the path of the link.
    std::string write()
    {
        WriteBytes(dir.file("Show.ssp"), package.Serialize());
        std::filesystem::remove(dir.file("Show"));
        std::filesystem::create_symlink(SCREENSAVER_BIN, dir.file("Show"));
        return dir.file("Show");
    }
};

// True when every pixel of the image is near colour.
inline bool AllNear(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!Near(image.pixel(x, y), color, 24))
                return false;
    return true;
}
