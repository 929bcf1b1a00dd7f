/*
 * Draws the stored picture stretched over the whole widget, resampling only when the device-pixel
 * size or the picture changes and keeping the result in scaled_.
 */
#include "StretchImage.h"

#include "media/image/Resample.h"

#include <QPainter>

TStretchImage::TStretchImage(QWidget *parent) : QWidget(parent)
{
    // Pixels outside the picture are the panel's colour.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TStretchImage::SetPicture(const QImage &picture)
{
    picture_ = picture;
    scaled_ = QImage();
    update();
}

void TStretchImage::paintEvent(QPaintEvent *)
{
    if (picture_.isNull() || width() <= 0 || height() <= 0)
        return;
    // Resampled in device pixels: a 200x100 widget at ratio 1.5 gives 300x150, marked with the
    // ratio so it draws at 200x100.
    const QSize target = size() * devicePixelRatioF();
    if (scaled_.size() != target) {
        scaled_ = ResampleImage(picture_, target);
        scaled_.setDevicePixelRatio(devicePixelRatioF());
    }
    QPainter(this).drawImage(QPoint(0, 0), scaled_);
}
