// Feeds arbitrary bytes to the metafile reader and draws what it accepts with the renderer (and
// the DIB decoder behind it). The reader must stay within its limits; drawing must end within
// its budget, with a picture of the reader's size or none.
#include "media/image/MetafileRenderer.h"
#include "media/image/WorkBudget.h"
#include "media/image/metafile/Metafile.h"

#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Fonts for the text records need an application; no display is used.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    metafile::TPicture picture;
    if (!metafile::ParseMetafile(data, size, &picture))
        return 0;
    if (picture.width <= 0 || picture.height <= 0 || picture.width > metafile::kMaxEdge ||
        picture.height > metafile::kMaxEdge || picture.commands.size() > metafile::kMaxCommands)
        std::abort();
    // A small budget keeps runs fast: large pictures fail at once, small ones are drawn.
    TWorkBudget budget(1 << 22);
    const QImage img = RenderMetafile(picture, budget);
    if (!img.isNull() && (img.width() != picture.width || img.height() != picture.height))
        std::abort();
    return 0;
}
