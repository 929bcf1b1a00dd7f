#pragma once
// The demo's clip and background tune, made by the tool itself so that nothing binary is kept in
// the sources: an MJPEG AVI of drawn frames and a Standard MIDI File.
#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

// An AVI file (RIFF, one MJPEG video stream, with an index) of JPEG-coded frames, each w x h.
QByteArray MjpegAvi(const std::vector<QByteArray> &jpegFrames, QSize size, int framesPerSecond);

// The demo clip: `seconds` of drawn frames at 25 frames a second.
QByteArray DrawDemoClip(QSize size, int seconds);

// The demo tune: a short melody with bass and chords, format 1 MIDI at 120 beats a minute.
QByteArray WriteDemoTune();
