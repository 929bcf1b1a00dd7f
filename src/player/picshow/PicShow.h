#pragma once
// TPicShow: a view that shows a picture and moves to the next one with a transition effect.
// Frames are computed on a worker thread of the view and shown on the user-interface thread.
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

class TFrameWorker;

class TPicShow : public QWidget {
    Q_OBJECT
public:
    explicit TPicShow(QWidget *parent = nullptr);
    // Stops a running transition; the worker thread is joined (at most one frame's wait).
    ~TPicShow() override;

    // The picture the next transition leads to. The view keeps its own copy; the player gives
    // a picture of exactly the view's size, which the view draws at (0, 0) without scaling.
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return picture_; }

    // Any int; only its low 8 bits count (see NormalizeStyle): 0 shows the picture at once,
    // 1..127 are the effects of TransitionTable, 128..255 repeat them.
    void SetStyle(int style) { style_ = style; }
    int Style() const { return style_; }

    // Percent of progress per frame (1..100, default 4) and milliseconds per frame (default 40).
    void SetStep(int percent);
    int Step() const { return step_; }
    void SetDelay(int ms);
    int Delay() const { return delay_; }

    // Starts the transition from what is on screen to Picture. Returns false, doing nothing,
    // while Busy or while Picture is null. OnComplete follows later on the user-interface
    // thread, also for style 0 (queued, never from inside Execute).
    bool Execute();
    // Ends a running transition showing the new picture; OnComplete is not emitted.
    void Stop();
    // Ends a running transition (without OnComplete), blanks the view to black and forgets what
    // was on screen; Picture stays, so the next Execute runs from black to it.
    void Clear();
    bool Busy() const { return busy_; }

    // What the view paints now (a null image when it is black): the current frame while a
    // transition runs, else the last picture shown.
    QImage Screen() const;

signals:
    void OnComplete();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Tick();
    void Finish();
    QSize FrameSize() const;

    QImage picture_;        // the next transition's target, as given
    QImage shown_;          // the picture on screen when no transition runs; null = black
    QImage from_, to_;      // the running transition's ends, shared read-only with the worker
    QImage display_;        // the latest frame from the worker, painted while busy
    bool haveFrame_ = false;
    bool firstShown_ = false; // the running transition's first frame has been shown
    static constexpr int kFirstFrameMs = 5; // polling period until the first frame is there
    bool busy_ = false;
    int style_ = 0;
    int step_ = 4;
    int delay_ = 40;
    uint64_t run_ = 0;      // identifies the current run; stale frames and completions are ignored
    QTimer timer_;
    QElapsedTimer clock_;
    std::unique_ptr<TFrameWorker> worker_; // created with the first effect
};
