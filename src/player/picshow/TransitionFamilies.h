/*
 * Each factory gets the style's table entry, whose kind and a, b, c fields pick the variant within
 * the family, together with the frame size.
 */
#pragma once
// Constructors of the transition families; CreateTransition picks one from the style table.
#include "player/picshow/Transition.h"
#include "player/picshow/TransitionTable.h"

// Only the reveal family uses the size, building its per-pixel ranks for it; the move, blend and
// mosaic factories ignore it.
std::unique_ptr<TTransition> MakeRevealTransition(const TTransitionInfo &info, int width,
                                                  int height);
std::unique_ptr<TTransition> MakeMoveTransition(const TTransitionInfo &info, int width, int height);
std::unique_ptr<TTransition> MakeZoomTransition(const TTransitionInfo &info, int width, int height);
std::unique_ptr<TTransition> MakeBlendTransition(const TTransitionInfo &info, int width,
                                                 int height);
std::unique_ptr<TTransition> MakeMosaicTransition(const TTransitionInfo &info, int width,
                                                  int height);
