#pragma once
// Hands a decoded DIB to Qt without copying its pixels.
#include "media/image/metafile/Dib.h"

#include <QImage>

// The bitmap as a QImage that owns the pixel vector (moved out of dib): Format_ARGB32 when the
// bitmap has alpha (Format_ARGB32_Premultiplied when premultiplied is set), else Format_RGB32.
QImage DibToImage(TDibImage &&dib, bool premultiplied = false);
