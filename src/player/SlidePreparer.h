#pragma once
// Makes image slides on a worker thread: the picture of the next item while the current one is
// on screen, and the step's own picture when none was prepared for it. Lives on the
// user-interface thread; results come back there. At most one picture is kept.
#include "JobThread.h"
#include "SlideComposer.h"
#include "SlidePlan.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

class TSlidePreparer : public QObject {
    Q_OBJECT
public:
    // Stage one of a picture; runs on the worker. A null image is a failed picture.
    using FitFunction = std::function<QImage(const TSlideJob &, const TCancelFlag &)>;
    // Receives the step's picture on the user-interface thread; null after a failure.
    using Done = std::function<void(const QImage &picture)>;

    explicit TSlidePreparer(QObject *parent = nullptr);
    // Cancels the worker's job and never waits for it: a decode still running finishes on its
    // own thread and its result is dropped.
    ~TSlidePreparer() override;

    // The backdrop every picture is laid on, and the placing rules. A picture's key carries the
    // backdrop's painting, so one laid on an older backdrop is not used.
    void SetCanvas(const QImage &backdrop, bool tile, bool randomPosition);

    // Starts making the picture of `key` ahead, dropping the picture kept so far. Ignored while
    // a step waits for its picture.
    void Prepare(const TSlideKey &key, const TSlideJob &job);
    // The step's picture: the prepared one when it was made for `key`, else made now on the
    // worker. `done` runs once, on this thread, when it is there (at once when it was ready).
    // A newer Request replaces the older one, whose `done` is then never called.
    void Request(const TSlideKey &key, const TSlideJob &job, Done done);
    // Drops every picture and job; nothing is delivered afterwards.
    void CancelAll();

    TPreparedState State() const { return state_; }
    const TSlideKey &Key() const { return key_; }
    // Replaces stage one (tests and benchmarks); the default is LoadFittedPicture.
    void SetFitFunction(FitFunction fit) { fit_ = std::move(fit); }
    // A web file to delete once stage one has read it, or once the job is dropped.
    void RemoveAfterLoad(const QString &path) { removeAfterLoad_ = path; }

private:
    struct Mailbox;
    void start(const TSlideKey &key, const TSlideJob &job);
    void fitted(uint64_t run, const QImage &scaled);
    void composed(uint64_t run, const QImage &picture);
    void deliver();

    std::shared_ptr<Mailbox> mailbox_;
    std::unique_ptr<TJobThread> worker_;
    FitFunction fit_;
    QImage backdrop_;
    bool tile_ = false;
    bool randomPosition_ = false;
    QString removeAfterLoad_;

    // The one picture in the making or kept.
    uint64_t run_ = 0;
    TSlideKey key_;
    QSize screen_;
    TPreparedState state_ = TPreparedState::None;
    QImage picture_;
    std::shared_ptr<TCancelFlag> cancel_;
    Done waiting_; // set while a step waits for this picture
};
