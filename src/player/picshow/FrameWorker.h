#pragma once
// The worker thread of a transition view: computes transition frames off the user-interface
// thread. One persistent thread per view; frames rotate through two buffers (the one the view
// shows, and the one being computed or waiting to be shown), so neither side ever waits for the
// other and no frame is copied; buffers are freed when a run ends.
#include "player/picshow/Transition.h"

#include <QImage>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class TFrameWorker {
public:
    TFrameWorker();
    // Stops the thread; waits for at most the frame being computed.
    ~TFrameWorker();
    TFrameWorker(const TFrameWorker &) = delete;
    TFrameWorker &operator=(const TFrameWorker &) = delete;

    // All calls below come from the user-interface thread.

    // Starts transition run `run` between two pictures of the same size (Format_RGB32). The
    // images are shared read-only with the worker until the run ends; the caller must not
    // write into them. Any earlier run is dropped.
    void Start(uint64_t run, int style, const QImage &from, const QImage &to);
    // Asks for the frame at progress t of the current run; replaces a request not yet taken up,
    // so a slow worker skips frames instead of falling behind.
    void Request(uint64_t run, double t);
    // Drops the current run; a frame being computed for it is thrown away.
    void Cancel();
    // If a finished frame of `run` waits, swaps it into *display and returns true. The buffer
    // that *display held goes back to the worker for reuse.
    bool TakeFrame(uint64_t run, QImage *display, double *t = nullptr);

private:
    struct Job {
        uint64_t run = 0;
        int style = 0;
        QImage from, to;                          // read-only on both threads
        std::unique_ptr<TTransition> transition;  // created and used on the worker only
    };

    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by mutex_:
    bool quit_ = false;
    std::shared_ptr<Job> job_;
    bool pending_ = false;
    double requestT_ = 0;
    QImage ready_;          // a finished frame, or the buffer given back when !hasReady_
    bool hasReady_ = false;
    uint64_t readyRun_ = 0;
    double readyT_ = 0;
    std::thread thread_;    // last: started after everything above exists
};
