#include "PreviewMediaViews.h"

#include "app/StartUp.h"

// No video or RealMedia back end is built into the program yet: those factories answer "not
// available", and the panel shows its messages for those kinds.
TPreviewBackEnds DefaultPreviewBackEnds()
{
    TPreviewBackEnds backEnds;
    backEnds.CreateFlash = [](QWidget *panel) {
        return FlashAvailable ? CreatePreviewFlashView(panel) : nullptr;
    };
    return backEnds;
}
