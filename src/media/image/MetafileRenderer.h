#pragma once
// Replays a metafile display list onto a QPainter.
#include "media/image/metafile/Metafile.h"

#include <QImage>

class TWorkBudget;

// Draws the picture at its natural size on white; Format_RGB32. Null when the picture has no
// size, when its parse hit a limit, when drawing it (records, decoded bitmap pixels, drawn
// pixels) spends the work budget, or when its canvas and bitmaps pass the memory budget: a
// hostile list fails like a corrupt one instead of keeping the caller busy.
QImage RenderMetafile(const metafile::TPicture &picture, TWorkBudget &budget);
// The same with a fresh budget of kPictureWorkUnits.
QImage RenderMetafile(const metafile::TPicture &picture);
