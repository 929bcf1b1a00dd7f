#pragma once
// Stepping through the media list: which item comes next, and which view shows each kind.
#include "package/ItemList.h"

#include <cstdint>

// CurrentIndex after one step: 0 repeats in list order (from -1 the first step gives 0),
// 1 draws at random, any other order leaves the index unchanged.
int32_t NextIndex(int32_t current, int32_t count, uint8_t playOrder);

// The views of the show, one per kind that has one.
enum class SlideView { None, Picture, Flash, Video, RealMedia };

SlideView ViewOfKind(uint8_t kind);
