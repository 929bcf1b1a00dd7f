#pragma once
// The one failure type of ssptool: its message is shown to the user as it is.
#include <stdexcept>
#include <string>

struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
