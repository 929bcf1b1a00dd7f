#pragma once
// Background threads give way to the user-interface thread: on a machine with few cores, input
// and painting must not wait behind a picture being decoded or a transition frame being made.

// Lowers the calling thread's scheduling priority by `steps` nice levels (1..19).
void LowerThisThreadsPriority(int steps);
