#include "MpvEngine.h"

#include "FailedStart.h"
#include "ModuleFiles.h"
#include "PlaybackBackend.h"
#include "platform/ChildProcessCheck.h"


#include <cstdlib>

namespace {

QString backendModulePath()
{
    return FindBackendFile("media", "libssmpvengine.so", QStringLiteral(SS_PLAYBACK_MODULE), IsFile);
}

CreatePlaybackBackendFn backendFactory()
{
    static const auto factory = reinterpret_cast<CreatePlaybackBackendFn>(
        ResolveBackendEntry(backendModulePath(), kCreatePlaybackBackendSymbol));
    return factory;
}

void freeAligned(void *p) { std::free(p); }

// Loading libmpv and starting a core takes about 0.1 s; a machine that takes far longer is not
// one to play clips on.
constexpr int kProbeTimeoutMs = 5000;

} // namespace

MpvEngine::MpvEngine(Role role, QObject *parent) : QObject(parent)
{
    qRegisterMetaType<EngineEvent>();
    const CreatePlaybackBackendFn create = backendFactory();
    if (!create)
        return;
    PlaybackBackendEvents events;
    events.Event = [this](const EngineEvent &event) { emit Event(event); };
    events.FrameReady = [this] { emit FrameReady(); };
    backend_.reset(create(role, events));
}

MpvEngine::~MpvEngine() = default;

bool MpvEngine::CanCreate()
{
    const QString path = backendModulePath();
    if (path.isEmpty())
        return false;
    // Asked in a child process: libmpv and the codec libraries behind it are then never mapped
    // here, so a show without clips or music never pays for them. They cannot be unloaded after
    // an answer given in this process, as some of them leave threads of their own running.
    return PassesInChildProcess(
        [&path] {
            const auto starts = reinterpret_cast<PlaybackBackendStartsFn>(
                ResolveBackendEntry(path, kPlaybackBackendStartsSymbol));
            return starts && starts();
        },
        kProbeTimeoutMs);
}

void MpvEngine::Load(const QString &address, bool paused)
{
    ++generation_;
    if (backend_)
        backend_->Load(address, paused);
    else
        failLater("the playback engine is not available");
}

void MpvEngine::Apply(EngineOrder order, const QString &address)
{
    switch (order) {
    case EngineOrder::None:
        break;
    case EngineOrder::LoadPaused:
        Load(address, true);
        break;
    case EngineOrder::LoadPlaying:
        Load(address, false);
        break;
    case EngineOrder::Resume:
        SetPaused(false);
        break;
    case EngineOrder::Unload:
        Stop();
        break;
    }
}

void MpvEngine::failLater(const std::string &why)
{
    const uint64_t generation = generation_;
    ReportFailedStartLater(
        this, [this, generation] { return generation == generation_; },
        [this](const EngineEvent &event) { emit Event(event); }, why);
}

void MpvEngine::SetPaused(bool paused)
{
    if (backend_)
        backend_->SetPaused(paused);
}

void MpvEngine::Stop()
{
    ++generation_;
    if (backend_)
        backend_->Stop();
}

void MpvEngine::SetMute(bool mute)
{
    if (backend_)
        backend_->SetMute(mute);
}

void MpvEngine::SetVolume(int percent)
{
    if (backend_)
        backend_->SetVolume(percent);
}

void MpvEngine::SetKeepAspect(bool keep)
{
    if (backend_)
        backend_->SetKeepAspect(keep);
}

int64_t MpvEngine::DroppedFrames()
{
    return backend_ ? backend_->DroppedFrames() : 0;
}

QImage MpvEngine::RenderFrame(QSize size)
{
    if (!backend_ || size.width() <= 0 || size.height() <= 0)
        return {};
    // Rows 64-byte aligned in 64-byte aligned memory, as the software renderer prefers.
    const size_t stride = (size_t(size.width()) * 4 + 63) & ~size_t(63);
    const size_t bytes = stride * size_t(size.height());
    if (!frameMemory_ || bytes > frameCapacity_) {
        frameMemory_ = {static_cast<uint8_t *>(std::aligned_alloc(64, bytes)), freeAligned};
        frameCapacity_ = frameMemory_ ? bytes : 0;
        if (!frameMemory_)
            return {};
    }
    if (!RenderInto(frameMemory_.get(), size, qsizetype(stride)))
        return {};
    // The image borrows the engine's memory: paint it before the next RenderFrame.
    return QImage(frameMemory_.get(), size.width(), size.height(), qsizetype(stride),
                  QImage::Format_RGB32);
}

bool MpvEngine::RenderInto(uchar *pixels, QSize size, qsizetype stride)
{
    if (!backend_ || !pixels || size.width() <= 0 || size.height() <= 0 ||
        stride < size.width() * 4)
        return false;
    return backend_->RenderInto(pixels, size, stride); // checked here, not again in the back end
}
