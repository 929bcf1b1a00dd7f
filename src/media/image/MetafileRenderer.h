#pragma once
// Replays a metafile display list onto a QPainter.
#include "media/image/metafile/Metafile.h"

#include <QImage>

// Draws the picture at its natural size on white; Format_RGB32, null when the picture has no
// size. Drawing stops early (keeping what it has) once the shapes have covered the picture
// area many times over, so a hostile list cannot keep the caller busy.
QImage RenderMetafile(const metafile::TPicture &picture);
