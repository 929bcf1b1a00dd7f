#include "LogoPicture.h"

#include "OptionModel.h"
#ifdef SS_HAVE_PICTURE_LOADER
#include "media/image/PictureLoader.h"
#endif
#include "app/StartUp.h"
#include "platform/FileSystem.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <filesystem>

#include <unistd.h>

namespace {

// A logo larger than this is not a banner; reading it would only waste memory.
constexpr std::uintmax_t kMaxPictureBytes = 64u * 1024u * 1024u;

QString extensionOf(const QString &fileName)
{
    const int slash = int(std::max(fileName.lastIndexOf('/'), fileName.lastIndexOf('\\')));
    const int dot = int(fileName.lastIndexOf('.'));
    if (dot <= slash)
        return {};
    QString ext = fileName.mid(dot + 1).toLower();
#ifndef SS_HAVE_PICTURE_LOADER
    // Qt's readers know these under their family's name.
    if (ext == "jpe" || ext == "jfif")
        ext = "jpeg";
    else if (ext == "rle" || ext == "dib")
        ext = "bmp";
#endif
    return ext;
}

// An entry name that stays inside the folder it is extracted to.
bool isPlainEntryName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

QImage DecodePicture(const QByteArray &data, const QString &fileName)
{
    const QString ext = extensionOf(fileName);
#ifdef SS_HAVE_PICTURE_LOADER
    return LoadPictureData(reinterpret_cast<const uchar *>(data.constData()), size_t(data.size()),
                           ext);
#else
    if (!ext.isEmpty()) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, ext.toLatin1());
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    // The extension does not say what the data is (or names a format Qt lacks): let the
    // readers recognise the content.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.read();
#endif
}

QImage LoadPictureFile(const std::string &path)
{
    // Regular files only, opened without blocking (a FIFO would hang the open for good).
    const int fd = OpenRegularFile(path);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    const qint64 size = file.size();
    if (size <= 0 || std::uintmax_t(size) > kMaxPictureBytes)
        return {};
    const QByteArray data = file.read(size);
    if (data.size() != size)
        return {};
    return DecodePicture(data, QString::fromLocal8Bit(path.data(), qsizetype(path.size())));
}

QImage LoadLogoPicture(const TScreenSaverFile &package, const std::string &archivePath,
                       const std::function<std::string()> &tempFolder)
{
    const LogoSource source = LogoSourceOf(package);
    switch (source.Where) {
    case LogoSource::None:
        return {};
    case LogoSource::DiskFile:
        return PathExists(source.Path) ? LoadPictureFile(source.Path) : QImage();
    case LogoSource::ArchiveEntry:
        break;
    }
    // The copy keeps the entry's name, so its extension still tells the format. Names that
    // could leave the Temp folder are refused by the extraction.
    if (!isPlainEntryName(source.Path) || source.Size <= 0 ||
        std::uintmax_t(source.Size) > kMaxPictureBytes)
        return {};
    const std::string folder = tempFolder();
    std::string copy;
    try {
        copy = TScreenSaverFile::ExtractEntryToFolder(archivePath, folder, source.Path,
                                                      source.Offset, source.Size);
    } catch (const ArchiveError &) {
        // A missing archive or an unwritable Temp folder: nothing was created.
        return {};
    }
    const std::string target = JoinPath(folder, source.Path);
    const QImage image = copy.empty() ? QImage() : LoadPictureFile(copy);
    // A failed copy may leave a partial file behind; the copy is never kept.
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    return image;
}
