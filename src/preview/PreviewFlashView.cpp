// The preview's Flash view on the program's Flash control (Ruffle in the web engine).
#include "PreviewMediaViews.h"

#include "media/ShockwaveFlash.h"

#include <QResizeEvent>

namespace {

// The web engine costs seconds and much memory: it starts only when a movie is loaded, so that a
// preview of a picture never starts it.
class FlashHolder : public QWidget {
public:
    using QWidget::QWidget;
    TShockwaveFlash *movie = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        if (movie)
            movie->setGeometry(0, 0, event->size().width(), event->size().height());
    }
};

class FlashView : public TPreviewFlashView {
public:
    explicit FlashView(QWidget *panel) : holder_(new FlashHolder(panel)) { holder_->hide(); }
    ~FlashView() override { delete holder_; }

    QWidget *Widget() override { return holder_; }
    void SetMovie(const QString &path) override
    {
        if (!holder_->movie) {
            holder_->movie = new TShockwaveFlash(holder_);
            holder_->movie->SetMenu(false);
            holder_->movie->setGeometry(0, 0, holder_->width(), holder_->height());
            holder_->movie->show();
        }
        holder_->movie->SetMovie(path);
    }
    void Play() override
    {
        if (holder_->movie)
            holder_->movie->Play();
    }
    void Stop() override
    {
        if (holder_->movie)
            holder_->movie->Stop();
    }

private:
    FlashHolder *holder_;
};

} // namespace

std::unique_ptr<TPreviewFlashView> CreatePreviewFlashView(QWidget *panel)
{
    return std::make_unique<FlashView>(panel);
}
