#pragma once
// The web engine behind TShockwaveFlash, as a table of operations. It lives in a module of its
// own (the engine file FlashEngineWeb.cpp, built as libssflashengine.so) that is loaded the first
// time a Flash view is made, so that a show without Flash never loads the web engine.
//
// Every operation and every event runs on the UI thread. The module and the program share only
// this header and plain Qt value types: no signals cross it.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

struct FlashEngineEvents {
    // The movie of the latest Load is ready to show its first frame. Called once per Load, never
    // for a movie that is not a playable Flash movie; never from inside an operation.
    std::function<void()> Loaded;
    // The frame on show changed; frame counts from 1 as the movie does. Called any number of
    // times after Loaded, for the latest Load only.
    std::function<void(int32_t frame)> FrameShown;
};

struct FlashEngineSetup {
    QWidget *Parent = nullptr; // the view is made as a child of it and lives as long as it
    QString RuffleFolder;      // the folder holding ruffle.js and its core and wasm files
    FlashEngineEvents Events;
};

class FlashEngine {
public:
    // Stops the movie and closes the page, the view and the engine's private files.
    virtual ~FlashEngine() = default;
    // The view to place and show; owned by the engine.
    virtual QWidget *View() = 0;
    // Hands a checked movie to the page; report is an SwfFrameReport value. A movie handed over
    // while the page is still starting is loaded once it has started.
    virtual void Load(const QByteArray &swf, int report, double frameRate, int frameCount) = 0;
    // Drops the current movie: it stops, its events are no longer given, and Play, Stop and
    // Rewind do nothing until the next Load.
    virtual void Unload() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;   // the frame on show stays
    virtual void Rewind() = 0; // back to the first frame, stopped
};

// The module's one entry point; nullptr when the engine cannot be made.
using CreateFlashEngineFn = FlashEngine *(*)(const FlashEngineSetup &setup);
inline constexpr const char *kCreateFlashEngineSymbol = "SsCreateFlashEngine";
