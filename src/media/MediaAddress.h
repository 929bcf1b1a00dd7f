#pragma once
// Which addresses the media controls hand to their engine, and the RealMedia ".ram" files that
// point at a clip. Free of Qt and of the engine.
#include <string>

enum class AddressKind { Refused, LocalFile, Web };

// An absolute path naming a regular file, or an http, https or rtsp address. Everything else
// (other schemes, relative names, folders, devices, empty text) is refused, so that a name from a
// package never selects one of the engine's own protocols.
AddressKind ClassifyAddress(const std::string &address);

// True for a name ending in ".ram", in any case.
bool IsRamName(const std::string &name);

// The first address line of a ".ram" text: blank lines and "#" comments are skipped, and reading
// stops at "--stop--". Empty when there is none.
std::string FirstRamAddress(const std::string &text);

// The address a ".ram" file on disk points at: http, https and rtsp addresses as they stand;
// "file://" addresses and absolute paths as local paths; a relative name beside the ".ram" file
// (never above it). Empty when the file cannot be read or names anything else.
std::string ResolveRamFile(const std::string &ramPath);
