#pragma once
// Loading a package for inspection and writing one back, and printing it as JSON.
#include "package/ScreenSaverFile.h"

#include <string>

// A package object that keeps every stored record. The player leaves out external items whose
// file is missing on its machine; the tool shows and rewrites the package as it was authored.
class StoredPackage : public TScreenSaverFile {
protected:
    bool ExternalFileExists(const std::string &) const override { return true; }
};

// Reads the package at path (read-only) into pkg, which must be freshly created.
// Throws ToolError naming the file and the reason: cannot be read, not a package, truncated.
void LoadPackage(const std::string &path, TScreenSaverFile &pkg);

// The package's settings and both item lists as JSON, texts decoded from Windows-1252.
std::string PackageToJson(const TScreenSaverFile &pkg);
