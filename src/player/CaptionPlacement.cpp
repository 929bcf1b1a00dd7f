/*
 * Maps each CaptionLocation byte to a dock edge and an alignment with a fixed table; any value
 * above 6 keeps the label at its design place.
 */
#include "CaptionPlacement.h"

CaptionPlace CaptionPlaceFor(uint8_t captionLocation)
{
    switch (captionLocation) {
    case 0: return {CaptionDock::Hidden, CaptionAlign::Left};
    case 1: return {CaptionDock::Top, CaptionAlign::Left};
    case 2: return {CaptionDock::Top, CaptionAlign::Centre};
    case 3: return {CaptionDock::Top, CaptionAlign::Right};
    case 4: return {CaptionDock::Bottom, CaptionAlign::Left};
    case 5: return {CaptionDock::Bottom, CaptionAlign::Centre};
    case 6: return {CaptionDock::Bottom, CaptionAlign::Right};
    default: return {CaptionDock::DesignPlace, CaptionAlign::Left};
    }
}
