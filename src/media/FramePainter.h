#pragma once
// Paints an engine's newest frame over a whole widget from its paintEvent. When the widget is
// painted straight into a 32-bit window buffer and the whole widget is to be painted, the engine
// renders into that buffer, which saves one copy of every frame; otherwise it renders into its
// own image, which is then drawn.
class MpvEngine;
class QPaintEvent;
class QWidget;

void PaintEngineFrame(QWidget &widget, MpvEngine &engine, const QPaintEvent &event, bool hasFrame);
