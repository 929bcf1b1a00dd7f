#pragma once
// Camera photos store their pixels as the sensor saw them and say in their EXIF block how to
// turn them upright. These helpers read that orientation (through Qt's JPEG header reader) and
// apply it, so that every JPEG is decoded upright before it is fitted.
#include <QImage>
#include <QImageIOHandler>
#include <QSize>

#include <cstddef>
#include <cstdint>

// The turn and mirroring the JPEG data's EXIF orientation asks for; none without one.
QImageIOHandler::Transformations JpegOrientation(const uint8_t *data, size_t size);
// The image as it stands after the transformation.
QImage ApplyOrientation(QImage image, QImageIOHandler::Transformations transformation);
// A size as it stands after the transformation (width and height swap for quarter turns).
QSize OrientedSize(QSize size, QImageIOHandler::Transformations transformation);

// DecodeJpeg and ReadJpegSize for the upright picture: atLeast and the size read are in the
// upright picture's terms.
QImage DecodeUprightJpeg(const uint8_t *data, size_t size, QSize atLeast = {});
bool ReadUprightJpegSize(const uint8_t *data, size_t size, QSize *out);
