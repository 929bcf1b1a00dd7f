#pragma once
// Drawing a picture made in device pixels onto a widget, one picture pixel to one screen pixel
// whatever the desktop's scale factor. Only the exposed part is drawn.
#include <QImage>
#include <QPainter>
#include <QRect>

inline void DrawDevicePixels(QPainter &painter, const QRect &exposed, const QImage &picture,
                             qreal pixelRatio)
{
    const QRectF target(exposed);
    const QRectF source(exposed.x() * pixelRatio, exposed.y() * pixelRatio,
                        exposed.width() * pixelRatio, exposed.height() * pixelRatio);
    painter.drawImage(target, picture, source);
}
