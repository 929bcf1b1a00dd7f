#pragma once
// TShockwaveFlash: the Flash movie control of the show and the preview. A plain widget that the
// owner places, shows, hides and gives a cursor and the focus; inside it the web engine plays
// the movie with Ruffle. The engine module is loaded when the first control is made.
//
// Every call and every event happens on the UI thread.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class FlashEngine;

class TShockwaveFlash : public QWidget {
    Q_OBJECT
public:
    // Made hidden, as a child of parent. EngineStarted() tells whether the web engine came up.
    explicit TShockwaveFlash(QWidget *parent);
    // Stops the movie and releases the engine; no engine process or file stays behind.
    ~TShockwaveFlash() override;

    bool EngineStarted() const { return engine_ != nullptr; }

    // The control's own context menu: none is ever shown; kept for the callers' set-up.
    void SetMenu(bool on) { menu_ = on; }
    // The colour around the movie's stage (0x00BBGGRR); only black is used.
    void SetBackgroundColor(int32_t colour);
    // Loads the movie from a file. A file that is not a playable Flash movie is not loaded, and
    // the ready state then never reaches 4.
    void SetMovie(const QString &path);
    QString Movie() const { return movie_; }
    void Play();
    void Stop();             // the frame on show stays
    void GotoFrame(int32_t frame); // 0 is the first frame; the movie stays stopped
    // The frame on show, counted from 0: it grows while the movie runs and stands still or falls
    // back when the movie stops or loops.
    int32_t CurrentFrame() const;

    // Whether the movie receives mouse moves and clicks.
    void SetMouseInput(bool on);

    // Event slot, attached and detached by the owner. Arrives on the UI thread, never from inside
    // one of the calls above; newState 4 means the movie is completely loaded.
    std::function<void(int32_t newState)> OnReadyStateChange;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fireReadyState(int32_t state);

    std::unique_ptr<FlashEngine> engine_;
    QString movie_;
    bool menu_ = false;
    bool mouseInput_ = false;
    int32_t frameShown_ = 0; // counted from 1 as the movie counts; 0 before the first report
};
