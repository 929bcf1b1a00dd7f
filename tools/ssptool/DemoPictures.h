#pragma once
// The pictures of the built-in demo screensaver, drawn with QPainter at any size. Each slide
// carries its name in large letters, and a smaller line under it, so that a viewer sees at once
// which item is on screen.
#include <QImage>
#include <QSize>
#include <QString>

QImage DrawAurora(QSize size, const QString &title, const QString &subtitle);
QImage DrawSunset(QSize size, const QString &title, const QString &subtitle);
QImage DrawOcean(QSize size, const QString &title, const QString &subtitle);
QImage DrawGeometry(QSize size, const QString &title, const QString &subtitle);
QImage DrawCityLights(QSize size, const QString &title, const QString &subtitle);
QImage DrawSpectrum(QSize size, const QString &title, const QString &subtitle);

// The backdrop behind the slides, the settings dialog's logo banner.
QImage DrawBackdrop(QSize size);
QImage DrawLogo(QSize size, const QString &text);
