#pragma once
// The built-in demo screensaver "Demo": pictures drawn by the tool, packed by the same code as
// any manifest.
#include "Pack.h"

#include <filesystem>

// Draws the demo's pictures into a scratch folder, builds its manifest and packs it into outDir.
PackResult WriteDemo(const std::filesystem::path &outDir, const std::filesystem::path &player);
