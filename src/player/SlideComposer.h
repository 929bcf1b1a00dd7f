#pragma once
// Making the screen picture of an image slide, in two stages that run on any thread: the picture
// loaded and fitted, then laid on a copy of the backdrop. The random placement, which needs the
// fitted size, is drawn between the two by the caller.
#include "SlideLayout.h"
#include "package/ItemList.h"

#include <QImage>
#include <QSize>

#include <string>

// Everything the first stage reads, copied, so that it needs nothing from the window.
struct TSlideJob {
    TItemRecord Item;
    std::string ArchivePath;
    std::string ProgramFolder;
    QSize Screen;
    bool EnlargeFit = false;
};

// The item's picture resampled to its target size. Archive payloads are decoded as JPEG
// whatever their extension; a disk file that does not exist (or an empty name) gives a black
// picture of the screen's size. A null image when reading, decoding or resampling fails.
QImage LoadFittedPicture(const TSlideJob &job);

// A copy of the backdrop (a black picture of the screen's size when there is none) with the scaled
// picture tiled from the top-left corner or placed at `at`. Null when memory runs out.
QImage ComposeScreenPicture(const QImage &backdrop, QSize screen, const QImage &scaled, bool tile,
                            SlidePoint at);

// Where the scaled picture goes when it is not tiled: drawn at random or centred. Draws from
// the show's generator, so it runs on the user-interface thread only.
SlidePoint SlidePlacement(QSize scaled, QSize screen, bool randomPosition);
