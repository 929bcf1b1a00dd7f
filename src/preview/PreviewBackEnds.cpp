/*
 * Each factory reads its start-up flag when it is called, not when the table is built, and returns
 * nullptr when that back end was not found, so the panel treats the view as absent.
 */
#include "PreviewMediaViews.h"

#include "app/StartUp.h"

TPreviewBackEnds DefaultPreviewBackEnds()
{
    TPreviewBackEnds backEnds;
    backEnds.CreateFlash = [](QWidget *panel) {
        return FlashAvailable ? CreatePreviewFlashView(panel) : nullptr;
    };
    backEnds.CreateVideo = [](QWidget *panel) {
        return MediaPlayerAvailable ? CreatePreviewVideoView(panel) : nullptr;
    };
    backEnds.CreateReal = [](QWidget *panel) {
        return RealPlayerAvailable ? CreatePreviewRealView(panel) : nullptr;
    };
    return backEnds;
}
