#include "PreviewViews.h"

// No Flash, video or RealMedia back end is built into the program yet: every factory answers
// "not available", and the panel shows its messages for those kinds.
TPreviewBackEnds DefaultPreviewBackEnds() { return {}; }
