#include "ShockwaveFlash.h"

#include "flash/FlashEngine.h"
#include "ModuleFiles.h"
#include "flash/FlashFiles.h"
#include "flash/SwfRewriter.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

namespace {

// Loaded once, when a Flash view is first made: Chromium cannot be started a second time in one
// process.
CreateFlashEngineFn engineFactory()
{
    static const auto factory = reinterpret_cast<CreateFlashEngineFn>(
        ResolveBackendEntry(FlashEngineModulePath(), kCreateFlashEngineSymbol));
    return factory;
}

bool isMouseInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

TShockwaveFlash::TShockwaveFlash(QWidget *parent) : QWidget(parent)
{
    hide();
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    const QString ruffle = RuffleFolder();
    CreateFlashEngineFn create = engineFactory();
    if (!create || ruffle.isEmpty())
        return;
    FlashEngineSetup setup;
    setup.Parent = this;
    setup.RuffleFolder = ruffle;
    setup.Events.Loaded = [this] { fireReadyState(4); };
    setup.Events.FrameShown = [this](int32_t frame) { frameShown_ = frame; };
    engine_.reset(create(setup));
    if (!engine_)
        return;
    QWidget *view = engine_->View();
    view->setGeometry(rect());
    view->show();
    // The view's input widgets come and go with the page: watch every child as it appears.
    qApp->installEventFilter(this);
    SetMouseInput(false);
}

TShockwaveFlash::~TShockwaveFlash()
{
    qApp->removeEventFilter(this);
    OnReadyStateChange = nullptr;
    if (engine_)
        engine_->Stop();
    engine_.reset();
}

void TShockwaveFlash::SetBackgroundColor(int32_t colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    setPalette(p);
}

void TShockwaveFlash::SetMovie(const QString &path)
{
    movie_ = path;
    frameShown_ = 0;
    if (!engine_)
        return;
    QFile file(path);
    // The size is checked before anything is read: a package may name any file. A file that
    // cannot be played leaves no movie: the one before must not go on in its place.
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(kMaxSwfBytes)) {
        engine_->Unload();
        return;
    }
    const QByteArray data = file.readAll();
    SwfMovie swf;
    if (RewriteSwf(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()), swf) !=
        SwfError::None) {
        engine_->Unload();
        return;
    }
    engine_->Load(QByteArray(reinterpret_cast<const char *>(swf.Bytes.data()), qsizetype(swf.Bytes.size())),
                  int(swf.Report), swf.FrameRate, swf.FrameCount);
}

void TShockwaveFlash::Play()
{
    if (engine_)
        engine_->Play();
}

void TShockwaveFlash::Stop()
{
    if (engine_)
        engine_->Stop();
}

void TShockwaveFlash::GotoFrame(int32_t frame)
{
    if (!engine_)
        return;
    // Only the jump back to the start is used.
    if (frame <= 0) {
        engine_->Rewind();
        frameShown_ = 1;
    }
}

int32_t TShockwaveFlash::CurrentFrame() const
{
    return frameShown_ > 0 ? frameShown_ - 1 : 0;
}

void TShockwaveFlash::SetMouseInput(bool on)
{
    mouseInput_ = on;
}

void TShockwaveFlash::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (engine_)
        engine_->View()->setGeometry(rect());
}

bool TShockwaveFlash::eventFilter(QObject *watched, QEvent *event)
{
    // Without mouse input, pointer events meant for the movie end here; the window-level copy
    // that the show's input rules read has been delivered already.
    if (mouseInput_ || !isMouseInput(event->type()) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    return widget != this && isAncestorOf(widget);
}

void TShockwaveFlash::fireReadyState(int32_t state)
{
    // Delivered from the event loop, never from inside a call of the owner.
    QTimer::singleShot(0, this, [this, state] {
        if (OnReadyStateChange)
            OnReadyStateChange(state);
    });
}
