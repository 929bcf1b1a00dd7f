#pragma once
// Loading pictures for the settings dialog: the logo banner, from disk or out of the media
// archive.
#include "package/ScreenSaverFile.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <string>

// Decodes a picture held in memory; fileName's extension names the expected format. A null
// image means the data could not be decoded.
using PictureDecoder = std::function<QImage(const QByteArray &data, const QString &fileName)>;

// Replaces the decoder the dialog uses (the player registers its own picture loader here, so that
// the logo reads every format the show reads). An empty function restores the default.
void SetPictureDecoder(PictureDecoder decoder);

// The default decoder: Qt's image readers, the format chosen by the extension and, when that
// fails, by the content.
QImage DecodePictureWithQt(const QByteArray &data, const QString &fileName);

// Reads and decodes a picture file; a missing, unreadable, oversized or undecodable file gives a
// null image.
QImage LoadPictureFile(const std::string &path);

// The logo picture of a package: loaded from its path on disk, or extracted from the media
// archive into tempFolder under its entry name, loaded, and deleted again. Any failure (no logo,
// missing file, archive errors, undecodable data) gives a null image.
QImage LoadLogoPicture(const TScreenSaverFile &package, const std::string &archivePath,
                       const std::function<std::string()> &tempFolder);
