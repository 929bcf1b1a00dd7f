#pragma once
// A small screensaver on disk for show tests: a package, its archive and the shared paths set
// as start-up sets them.
#include "app/StartUp.h"
#include "common/TempDir.h"
#include "package/ScreenSaverFile.h"
#include "player/ExitRules.h"
#include "player/FormMain.h"
#include "player/SlideLayout.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QThread>

#include <filesystem>
#include <functional>

inline std::vector<uint8_t> JpegOf(const QColor &color, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return {bytes.begin(), bytes.end()};
}

class ShowFixture {
public:
    ShowFixture()
    {
        std::filesystem::create_directory(dir.path() / "Temp");
        ProgramFile = dir.file("Show");
        ProgramFolder = dir.path().string();
        TempFolder = dir.file("Temp");
        ArchivePath = dir.file("Show.mda");
        // The show's process-wide state starts fresh for each test, as in a new process.
        CurrentKind = mkNone;
        MouseReference = {};
        TransitionCursor = 0;
    }

    // Appends a payload to the archive and returns an item of list pointing at it.
    TItemRecord &addArchiveItem(TItemList &list, uint8_t kind, const std::vector<uint8_t> &bytes,
                                const std::string &name, const std::string &caption)
    {
        TItemRecord &item = list.Add();
        item.Kind = kind;
        item.Caption = caption;
        item.FileName = name;
        item.Offset = int32_t(archive.size());
        item.Size = int32_t(bytes.size());
        archive.insert(archive.end(), bytes.begin(), bytes.end());
        WriteBytes(ArchivePath, archive);
        return item;
    }

    TItemRecord &addArchiveImage(const std::vector<uint8_t> &jpeg, const std::string &caption)
    {
        TItemRecord &item =
            addArchiveItem(package.MediaList, mkImage, jpeg,
                           "pic" + std::to_string(package.MediaList.Count() + 1) + ".jpg", caption);
        item.FileExt = ".jpg";
        return item;
    }

    TempDir dir;
    TMulitFile package;
    std::vector<uint8_t> archive;
};

// Runs the event loop until done() holds or the time is up.
inline bool WaitFor(const std::function<bool()> &done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}
