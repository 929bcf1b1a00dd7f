#pragma once
// A contact sheet of the transition styles: one frame of every style 1..127, labelled with its
// number and name, so that a person can look at all of them at once.
#include <QImage>
#include <QSize>

// Two pictures that make every effect visible: warm shapes with a large "A" and cool stripes
// with a large "B", both of the given size.
QImage ContactSheetOldPicture(QSize size);
QImage ContactSheetNewPicture(QSize size);

// The frame at progress t of every style from `from` to `to` (same size), laid out `columns`
// to a row, each cell scaled to cellSize with its label underneath.
QImage RenderContactSheet(const QImage &from, const QImage &to, double t, QSize cellSize,
                          int columns = 8);
