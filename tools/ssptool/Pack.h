#pragma once
// Building a screensaver from a manifest: OUTDIR/<Name>.ssp (the package), OUTDIR/<Name>.mda
// (the media archive), files stored beside the package, and OUTDIR/<Name>, a link to the player
// (a copy where links cannot be made).
//
// A manifest is a JSON object. Its settings keys are exactly the keys `ssptool info` prints
// (Title, CaptionFont, Transitions, ...; absent keys keep the package defaults), plus:
//   Name                        base name of the outputs; a plain file name without a dot
//   Media, Music                lists of entries, each with
//       Caption                 text (optional)
//       Store                   "archive" | "external" | "beside" | "web"
//       Source                  the media file, relative to the manifest's folder (not for web)
//       FileName                web: the address; archive, beside: the stored name (optional,
//                               the Source's file name by default); not for external
//       Kind, Width, Height, FileExt, Reserved   optional; Kind comes from the extension,
//                               Width and Height are read from images
//   Backdrop, Logo, Preview     optional pictures: Source, Store "archive" or "external", and
//                               for the archive an optional FileName; they fill the picture's
//                               file, offset and size settings
#include <QJsonObject>

#include <filesystem>
#include <string>
#include <vector>

struct PackResult {
    std::filesystem::path package, archive, program;
    bool programIsCopy = false;
    std::vector<std::string> warnings;
};

// Reads a manifest file; throws ToolError when it is not a JSON object.
QJsonObject LoadManifest(const std::filesystem::path &path);

// Builds the screensaver described by manifest. Source paths are relative to baseDir. Every
// check is made before any output is written; outputs replace existing files of the same name
// only once all of them are complete. Throws ToolError on failure.
PackResult PackManifest(const QJsonObject &manifest, const std::filesystem::path &baseDir,
                        const std::filesystem::path &outDir, const std::filesystem::path &player);

// Throws ToolError when player is not a file that can be linked to.
void CheckPlayer(const std::filesystem::path &player);

// Whether name can be used as a file name inside a folder without leaving it.
bool IsPlainFileName(const std::string &name);
