#pragma once
// Our one playback engine: plays one file at a time, paused or playing, reports what happens to
// that file as EngineEvents and, for pictures, renders frames in software for a plain widget to
// paint. The work is done by the back end on libmpv (PlaybackBackend.h), loaded the first time
// an engine is made; without it every file fails as a missing one does.
//
// Threads: everything here is called on the UI thread, and Event and FrameReady arrive on it.
// Events of a file that was replaced or stopped are dropped, so an Event always concerns the
// file of the latest Load.
#include "ControlStates.h"
#include "EngineEvent.h"
#include "PlaybackBackend.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>


class MpvEngine : public QObject {
    Q_OBJECT
public:
    using Role = PlaybackRole;

    explicit MpvEngine(Role role, QObject *parent = nullptr);
    ~MpvEngine() override; // stops playback; no thread, file or callback outlives it

    // Whether the back end loads and libmpv initialises on this machine. Needs no window; asked
    // in a child process, so that nothing of libmpv stays in this one.
    static bool CanCreate();

    bool IsValid() const { return backend_ != nullptr; }

    // Plays address (see ClassifyAddress) from its start, replacing any file; a refused address
    // reports Started and Ended(Failed) as a missing file does.
    void Load(const QString &address, bool paused);
    void SetPaused(bool paused);
    // Unloads the file; no event follows for it.
    void Stop();
    void SetMute(bool mute);
    void SetVolume(int percent); // 0..100
    // false stretches the picture over the whole target, true keeps its aspect ratio.
    void SetKeepAspect(bool keep);

    // Carries out what a control's state rules ask of the engine; address is the file to load.
    void Apply(EngineOrder order, const QString &address);

    // Renders the newest frame at size (device pixels); a null image when there is none yet.
    QImage RenderFrame(QSize size);
    // Renders the newest frame into 32-bit pixels (blue, green, red, unused; rows `stride` bytes
    // apart); false when nothing was rendered.
    bool RenderInto(uchar *pixels, QSize size, qsizetype stride);

    // Dropped and delayed frames so far (for measurements).
    int64_t DroppedFrames();

signals:
    // UI thread; concerns the file of the latest Load.
    void Event(const EngineEvent &event);
    // UI thread; a new frame can be rendered (Picture role only).
    void FrameReady();

private:
    void failLater(const std::string &why);

    std::unique_ptr<PlaybackBackend> backend_;
    uint64_t generation_ = 0; // grows with every Load and Stop
    std::unique_ptr<uint8_t[], void (*)(void *)> frameMemory_{nullptr, nullptr};
    size_t frameCapacity_ = 0;
};

Q_DECLARE_METATYPE(EngineEvent)
