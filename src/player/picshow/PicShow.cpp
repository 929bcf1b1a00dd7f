#include "player/picshow/PicShow.h"

#include "player/picshow/FrameWorker.h"
#include "player/picshow/TransitionTable.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The picture as a Format_RGB32 frame of exactly `size`: drawn at (0, 0), black where it does
// not reach, cut where it overhangs. A null picture gives a black frame.
QImage AsFrame(const QImage &picture, QSize size)
{
    if (picture.size() == size && picture.format() == QImage::Format_RGB32)
        return picture;
    QImage frame(size, QImage::Format_RGB32);
    if (frame.isNull())
        return frame;
    frame.fill(Qt::black);
    if (!picture.isNull()) {
        QPainter p(&frame);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, picture);
    }
    return frame;
}

} // namespace

TPicShow::TPicShow(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TPicShow::Tick);
}

TPicShow::~TPicShow()
{
    timer_.stop();
    worker_.reset();
}

void TPicShow::SetPicture(const QImage &picture)
{
    picture_ = picture;
}

void TPicShow::SetStep(int percent)
{
    step_ = std::clamp(percent, 1, 100);
}

void TPicShow::SetDelay(int ms)
{
    delay_ = std::max(ms, 1);
}

QSize TPicShow::FrameSize() const
{
    return size().isEmpty() ? picture_.size() : size();
}

bool TPicShow::Execute()
{
    if (busy_ || picture_.isNull())
        return false;
    const QSize size = FrameSize();
    QImage to = AsFrame(picture_, size);
    if (to.isNull())
        return false;
    const int style = NormalizeStyle(style_);
    const uint64_t run = ++run_;
    busy_ = true;
    haveFrame_ = false;

    if (style == 0) {
        shown_ = to;
        to_ = std::move(to);
        update();
        // Completion is queued to this object on the user-interface thread; a Stop, Clear or
        // newer run in between makes it stale.
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                if (run_ == run && busy_) {
                    busy_ = false;
                    emit OnComplete();
                }
            },
            Qt::QueuedConnection);
        return true;
    }

    from_ = AsFrame(shown_, size);
    to_ = std::move(to);
    if (from_.isNull()) {
        busy_ = false;
        return false;
    }
    if (!worker_)
        worker_ = std::make_unique<TFrameWorker>();
    worker_->Start(run, style, from_, to_);
    // The first frame is the one due when it can be there: the view polls briefly until it is,
    // so the transition starts within a frame's computation of Execute instead of a whole
    // frame period later; from then on one frame per period, as the clock says.
    worker_->Request(run, std::min(double(kFirstFrameMs) * step_ / delay_, 100.0) / 100.0);
    firstShown_ = false;
    clock_.start();
    timer_.start(std::min(kFirstFrameMs, delay_));
    return true;
}

void TPicShow::Tick()
{
    if (!busy_)
        return;
    // Progress follows the clock, so a late tick or a slow frame skips ahead instead of
    // stretching the transition.
    const double percent = double(clock_.elapsed()) * step_ / delay_;
    if (percent >= 100.0) {
        Finish();
        emit OnComplete();
        return;
    }
    if (worker_->TakeFrame(run_, &display_)) {
        haveFrame_ = true;
        update();
        if (!firstShown_) {
            firstShown_ = true;
            timer_.setInterval(delay_);
        }
    } else if (!firstShown_) {
        return; // the first frame is still being computed
    }
    const double next = percent + step_;
    if (next < 100.0)
        worker_->Request(run_, next / 100.0);
}

void TPicShow::Finish()
{
    timer_.stop();
    if (worker_)
        worker_->Cancel();
    shown_ = to_;
    from_ = QImage();
    to_ = QImage();
    display_ = QImage(); // frame buffers are made again by the next transition
    haveFrame_ = false;
    busy_ = false;
    update();
}

void TPicShow::Stop()
{
    if (!busy_)
        return;
    ++run_; // a queued style-0 completion becomes stale
    Finish();
}

void TPicShow::Clear()
{
    Stop();
    shown_ = QImage();
    update();
}

QImage TPicShow::Screen() const
{
    return busy_ && haveFrame_ ? display_ : shown_;
}

void TPicShow::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QImage &frame = busy_ && haveFrame_ ? display_ : shown_;
    const QRect area = event->rect();
    if (frame.isNull() || frame.width() < width() || frame.height() < height())
        p.fillRect(area, Qt::black);
    if (!frame.isNull())
        p.drawImage(area.topLeft(), frame, area);
}
