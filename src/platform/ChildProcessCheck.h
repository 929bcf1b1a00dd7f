#pragma once
// Runs a check in a child process of this one, so that whatever the check loads (libraries,
// threads) goes with the child and never stays in this process.
#include <functional>

// True when check() returned true in the child within timeoutMs. A child that crashes, hangs or
// cannot be made counts as false; a hung child is killed.
bool PassesInChildProcess(const std::function<bool()> &check, int timeoutMs);
