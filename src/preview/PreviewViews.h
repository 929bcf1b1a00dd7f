#pragma once
// The back-end views the preview panel shows, one table of operations per control kind. The panel
// talks to a view only through these operations, so it does not matter which engine is behind it.
// Every operation and callback runs on the UI thread.
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Common to every view. The view owns its widget; the widget's parent is the panel given to the
// factory. Destroying the view stops playback and releases its engine; no child process and no
// open file stay behind.
class TPreviewView {
public:
    virtual ~TPreviewView() = default;
    // The widget to place, show and hide; valid for the view's whole life.
    virtual QWidget *Widget() = 0;
};

// The Flash control. Created hidden with its context menu off.
class TPreviewFlashView : public TPreviewView {
public:
    virtual void SetMovie(const QString &path) = 0; // loads the movie; may throw
    virtual void Play() = 0;
    virtual void Stop() = 0; // the current frame stays
};

// The media player control, for video and music. Created hidden, not starting on its own, with no
// status line, no context menu, no click-to-play, no automatic size and no position controls.
class TPreviewVideoView : public TPreviewView {
public:
    virtual int PlayState() const = 0; // 2: playing
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Opens the file; the open state then moves on through OnOpenStateChange. May throw.
    virtual void SetFileName(const QString &path) = 0;
    virtual bool ErrorFlag() const = 0; // set when the last file could not be opened
    virtual QString ErrorText() const = 0;
    virtual void SetShowStatusBar(bool show) = 0;
    virtual void SetShowControls(bool show) = 0;

    // Set by the panel; called with the new open state (6: open) after SetFileName. Never called
    // from inside SetFileName itself.
    std::function<void(int newState)> OnOpenStateChange;
};

// The RealPlayer control. Created hidden, not starting on its own, never following addresses in
// clips, its error messages kept to itself.
class TPreviewRealView : public TPreviewView {
public:
    virtual void SetSource(const QString &path) = 0; // loads the clip; may throw
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Which parts are visible, as a comma-separated list of "ImageWindow", "ControlPanel",
    // "StatusBar".
    virtual void SetControls(const QString &controls) = 0;
};

// How the panel gets its views. Each factory returns nullptr when its back end is not available
// on this machine; a missing factory counts as not available. The panel makes every view when it
// is created, so making one must be cheap: an engine starts when its first file is loaded.
struct TPreviewBackEnds {
    std::function<std::unique_ptr<TPreviewFlashView>(QWidget *panel)> CreateFlash;
    std::function<std::unique_ptr<TPreviewVideoView>(QWidget *panel)> CreateVideo;
    std::function<std::unique_ptr<TPreviewRealView>(QWidget *panel)> CreateReal;
};

// The views of the back ends this program has, each created only when start-up found its back
// end available (FlashAvailable, MediaPlayerAvailable, RealPlayerAvailable).
TPreviewBackEnds DefaultPreviewBackEnds();
