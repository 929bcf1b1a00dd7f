#pragma once
// The views of the program's own media controls, one maker per control kind. Each is called only
// when start-up found that control available.
#include "PreviewViews.h"

std::unique_ptr<TPreviewVideoView> CreatePreviewVideoView(QWidget *panel);
std::unique_ptr<TPreviewRealView> CreatePreviewRealView(QWidget *panel);
std::unique_ptr<TPreviewFlashView> CreatePreviewFlashView(QWidget *panel);
