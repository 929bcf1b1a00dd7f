#pragma once
// The settings dialog's logo banner, loaded from disk or out of the media archive.
#include "package/ScreenSaverFile.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <string>

// Decodes a picture held in memory; fileName's extension names the expected format. Uses the
// player's picture loader when the program has one (so the logo reads every format the show
// reads), Qt's image readers otherwise. A null image when the data cannot be decoded.
QImage DecodePicture(const QByteArray &data, const QString &fileName);

// Reads and decodes a picture file; a missing, unreadable, oversized or undecodable file gives a
// null image.
QImage LoadPictureFile(const std::string &path);

// The logo picture of a package: loaded from its path on disk, or extracted from the media
// archive into tempFolder under its entry name, loaded, and deleted again. Any failure (no logo,
// missing file, archive errors, undecodable data) gives a null image.
QImage LoadLogoPicture(const TScreenSaverFile &package, const std::string &archivePath,
                       const std::function<std::string()> &tempFolder);
