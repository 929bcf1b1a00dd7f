#include "FramePainter.h"

#include "MpvEngine.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

void PaintEngineFrame(QWidget &widget, MpvEngine &engine, const QPaintEvent &event, bool hasFrame)
{
    QPainter painter(&widget);
    if (!hasFrame) {
        painter.fillRect(widget.rect(), Qt::black);
        return;
    }
    QPaintEngine *paintEngine = painter.paintEngine();
    QPaintDevice *device = paintEngine ? paintEngine->paintDevice() : nullptr;
    const QTransform toDevice = painter.deviceTransform();
    // Widgets stacked above keep their pixels only when they are repainted too, which Qt does
    // for the whole-widget updates the frames cause.
    if (device && device->devType() == QInternal::Image &&
        toDevice.type() <= QTransform::TxTranslate && event.region() == QRegion(widget.rect())) {
        auto *buffer = static_cast<QImage *>(device);
        const QRect target = toDevice.mapRect(QRectF(widget.rect())).toAlignedRect();
        // The engine leaves the fourth byte unset: a buffer with alpha is fit only for a window
        // without it, whose buffer Qt keeps in that form merely to blend faster.
        const QWindow *window = widget.window()->windowHandle();
        const bool opaqueWindow = window && !window->format().hasAlpha() &&
                                  !widget.window()->testAttribute(Qt::WA_TranslucentBackground);
        const bool fits = buffer->format() == QImage::Format_RGB32 ||
                          (buffer->format() == QImage::Format_ARGB32_Premultiplied && opaqueWindow);
        if (fits && buffer->rect().contains(target) &&
            qFuzzyCompare(buffer->devicePixelRatio(), 1.0)) {
            uchar *pixels = buffer->bits() + qsizetype(target.y()) * buffer->bytesPerLine() +
                            qsizetype(target.x()) * 4;
            if (engine.RenderInto(pixels, target.size(), buffer->bytesPerLine()))
                return;
        }
    }
    const QImage frame = engine.RenderFrame(widget.size() * widget.devicePixelRatioF());
    if (frame.isNull())
        painter.fillRect(widget.rect(), Qt::black);
    else
        painter.drawImage(widget.rect(), frame);
}
