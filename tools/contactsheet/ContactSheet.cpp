// Writes a contact sheet PNG of all transition styles: one frame (the middle one by default) of
// every style between two pictures, labelled with number and name.
//   contactsheet OUT.png [--progress 0.5] [--size 1920x1080] [--cell 240x135] [OLD NEW]
// Without OLD and NEW two built-in test pictures are used.
#include "player/picshow/ContactSheet.h"

#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <cstdio>

namespace {

QSize ParseSize(const QString &text, QSize fallback)
{
    const QStringList parts = text.split('x');
    if (parts.size() != 2)
        return fallback;
    bool okW = false, okH = false;
    const QSize s(parts[0].toInt(&okW), parts[1].toInt(&okH));
    return okW && okH && !s.isEmpty() ? s : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    double t = 0.5;
    QSize frameSize(960, 540), cellSize(240, 135);
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--progress" && i + 1 < args.size())
            t = args[++i].toDouble();
        else if (args[i] == "--size" && i + 1 < args.size())
            frameSize = ParseSize(args[++i], frameSize);
        else if (args[i] == "--cell" && i + 1 < args.size())
            cellSize = ParseSize(args[++i], cellSize);
        else
            files << args[i];
    }
    if (files.size() != 1 && files.size() != 3) {
        std::fprintf(stderr, "usage: contactsheet OUT.png [--progress T] [--size WxH] "
                             "[--cell WxH] [OLD NEW]\n");
        return 2;
    }
    QImage from = ContactSheetOldPicture(frameSize), to = ContactSheetNewPicture(frameSize);
    if (files.size() == 3) {
        from = QImage(files[1]).scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        to = QImage(files[2]).scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (from.isNull() || to.isNull()) {
            std::fprintf(stderr, "contactsheet: cannot read the pictures\n");
            return 1;
        }
    }
    const QImage sheet = RenderContactSheet(from, to, t, cellSize);
    if (!sheet.save(files[0], "PNG")) {
        std::fprintf(stderr, "contactsheet: cannot write %s\n", qPrintable(files[0]));
        return 1;
    }
    return 0;
}
