#pragma once
// Where the Flash back end's files are: the engine module and the Ruffle player files. Looked up
// without loading anything, so that the start-up probe costs nothing.
#include <QString>

// The engine module's path, or empty when it is missing.
QString FlashEngineModulePath();
// The folder holding ruffle.js and its core and wasm files, or empty when they are missing.
QString RuffleFolder();
// Whether the engine module, the Ruffle files and the web engine's helper process are all there.
bool FlashBackendPresent();
