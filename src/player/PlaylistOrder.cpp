/*
 * Maps play orders and media kinds to show steps; random order draws from the shared generator.
 */
#include "PlaylistOrder.h"
#include "PlayerRandom.h"

int32_t NextIndex(int32_t current, int32_t count, uint8_t playOrder)
{
    if (count <= 0)
        return current;
    switch (playOrder) {
    case 0:
        // Wraps after the last item, e.g. current 4 of 5 gives 0.
        return current + 1 >= count ? 0 : current + 1;
    case 1:
        return RandomBelow(count);
    default:
        // Unknown orders keep the current item.
        return current;
    }
}

SlideView ViewOfKind(uint8_t kind)
{
    switch (kind) {
    case mkImage: return SlideView::Picture;
    case mkFlash: return SlideView::Flash;
    case mkVideo: return SlideView::Video;
    case mkRealMedia: return SlideView::RealMedia;
    default: return SlideView::None;
    }
}
