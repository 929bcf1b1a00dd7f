#pragma once
// Runs the ssptool binary and captures its exit status, standard output and standard error.
#include "common/Process.h"

#include <string>
#include <vector>

struct ToolRun {
    int exitCode = -1; // -1 when ended by a signal
    std::string out;
    std::string err;
};

inline ToolRun RunTool(const std::vector<std::string> &args)
{
    const ProcessResult r = RunProcess(SSPTOOL_BIN, args, {}, {}, std::chrono::minutes(2));
    return {r.exitCode, r.out, r.err};
}
