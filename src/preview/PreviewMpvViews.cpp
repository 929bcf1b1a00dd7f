// The preview's video, music and RealMedia views on the program's libmpv controls. Each control,
// and with it its engine, is made when the first file is loaded: a preview of a picture starts
// no engine, and ends as fast as without one.
#include "PreviewMediaViews.h"

#include "media/RealAudio.h"
#include "media/WindowsMediaPlayer.h"

#include <QObject>
#include <QResizeEvent>

namespace {

// The view's widget, which keeps the control it holds at its own size.
class ControlHolder : public QWidget {
public:
    using QWidget::QWidget;
    // Null until the first file is loaded; resizeEvent ignores size changes until then.
    QWidget *control = nullptr;

    // Sizes the new control to the holder at once, since resizeEvent fires only on later size
    // changes.
    void take(QWidget *made)
    {
        control = made;
        control->setGeometry(0, 0, width(), height());
        control->show();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        if (control)
            control->setGeometry(0, 0, event->size().width(), event->size().height());
    }
};

class MediaPlayerView : public TPreviewVideoView {
public:
    // The holder is a child of the panel and starts hidden; the player made later is its child, so
    // deleting the holder in the destructor also removes the player.
    explicit MediaPlayerView(QWidget *panel) : holder_(new ControlHolder(panel)) { holder_->hide(); }
    ~MediaPlayerView() override { delete holder_; }

    QWidget *Widget() override { return holder_; }
    // With no file loaded yet there is no player and 0 is reported, never the playing value 2, so
    // the panel skips Stop.
    int PlayState() const override { return player_ ? player_->PlayState() : 0; }
    void Play() override
    {
        if (player_)
            player_->Play();
    }
    void Stop() override
    {
        if (player_)
            player_->Stop();
    }
    // The first file creates the player and with it the engine.
    void SetFileName(const QString &path) override
    {
        if (!player_)
            make();
        player_->SetFileName(path);
    }
    // No player means nothing was opened, so no error is reported.
    bool ErrorFlag() const override { return player_ && player_->HasError(); }
    QString ErrorText() const override { return player_ ? player_->ErrorDescription() : QString(); }
    // The wish is stored as well as passed on, so a player made later starts with it:
    // HideControls(true) before any load leaves controls_ false, and make() then creates the
    // player with its controls hidden.
    void SetShowStatusBar(bool show) override
    {
        statusBar_ = show;
        if (player_)
            player_->SetShowStatusBar(show);
    }
    void SetShowControls(bool show) override
    {
        controls_ = show;
        if (player_)
            player_->SetShowControls(show);
    }

private:
    void make()
    {
        // Settings are applied before take() shows the control, so it never appears with its own
        // defaults.
        player_ = new TWindowsMediaPlayer(holder_);
        player_->SetAutoStart(false);
        player_->SetShowStatusBar(statusBar_);
        player_->SetShowControls(controls_);
        player_->SetEnableContextMenu(false);
        player_->SetClickToPlay(false);
        player_->SetAutoSize(false);
        player_->SetShowPositionControls(false);
        // The player is the connection's context, so the connection ends with it; the old state is
        // dropped and the panel's callback is checked because ReleaseViews clears it.
        QObject::connect(player_, &TWindowsMediaPlayer::OnOpenStateChange, player_,
                         [this](int32_t, int32_t newState) {
                             if (OnOpenStateChange)
                                 OnOpenStateChange(newState);
                         });
        holder_->take(player_);
    }

    ControlHolder *holder_;
    TWindowsMediaPlayer *player_ = nullptr;
    bool statusBar_ = false;
    // Until the panel says otherwise the status line is off and the controls are on.
    bool controls_ = true;
};

class RealPlayerView : public TPreviewRealView {
public:
    explicit RealPlayerView(QWidget *panel) : holder_(new ControlHolder(panel)) { holder_->hide(); }
    ~RealPlayerView() override { delete holder_; }

    QWidget *Widget() override { return holder_; }
    // As with the video view, the first clip creates the control.
    void SetSource(const QString &path) override
    {
        if (!player_)
            make();
        player_->SetSource(path);
    }
    void Play() override
    {
        if (player_)
            player_->DoPlay();
    }
    void Stop() override
    {
        if (player_)
            player_->DoStop();
    }
    void SetControls(const QString &controls) override
    {
        controls_ = controls;
        if (player_)
            player_->SetControls(controls);
    }

private:
    void make()
    {
        player_ = new TRealAudio(holder_);
        player_->SetAutoStart(false);
        player_->SetAutoGotoURL(false);
        player_->SetStartupSwitch(false);
        // The stored controls list is applied; the panel sets it right after creating the view, so
        // it is never the empty default here.
        player_->SetControls(controls_);
        // Error messages stay with the control; the preview shows nothing for them.
        holder_->take(player_);
    }

    ControlHolder *holder_;
    TRealAudio *player_ = nullptr;
    QString controls_;
};

} // namespace

// Only the hidden holder is made here; the engine waits for the first file.
std::unique_ptr<TPreviewVideoView> CreatePreviewVideoView(QWidget *panel)
{
    return std::make_unique<MediaPlayerView>(panel);
}

std::unique_ptr<TPreviewRealView> CreatePreviewRealView(QWidget *panel)
{
    return std::make_unique<RealPlayerView>(panel);
}
