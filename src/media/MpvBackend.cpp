// The playback back end on libmpv: the only file that includes libmpv. Built with the MIDI
// synthesiser into the module libssmpvengine.so, which the program loads the first time it makes
// a playback engine, so that a show without clips or music never maps libmpv and the codec
// libraries behind it.
//
// Threads: every operation runs on the UI thread, and the events are called there. libmpv calls
// two functions from its own threads (wakeup and render update); they only post a queued call to
// the UI thread, to an object of the back end that goes with it. Events of a file that was
// replaced or stopped are dropped, so an event always concerns the file of the latest Load.
#include "FailedStart.h"
#include "MediaAddress.h"
#include "MidiSynth.h"
#include "PlaybackBackend.h"

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Reply tags: the generation of the request in the high bits, what was asked in the low byte.
enum Ask : uint64_t { AskLoad = 1, AskDuration, AskVideo, AskWidth, AskHeight };

uint64_t tag(uint64_t generation, Ask ask) { return (generation << 8) | ask; }

const char *const kMidiProtocol = "sspmidi";

// The options every core starts with: no configuration, scripts, terminal or key bindings of
// its own; opened files start paused; no playlist or side file is followed.
const char *const kCommonOptions[][2] = {
    {"config", "no"},
    {"terminal", "no"},
    {"load-scripts", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osc", "no"},
    {"ytdl", "no"},
    {"idle", "yes"},
    {"keep-open", "no"},
    {"pause", "yes"},
    {"audio-display", "no"},
    {"access-references", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"stop-screensaver", "no"},
    {"hwdec", "no"},
    {"network-timeout", "30"},
    // A screensaver needs little read-ahead: keep the packet cache far below the default 150 MB.
    {"demuxer-max-bytes", "32MiB"},
    {"demuxer-max-back-bytes", "8MiB"},
    // Without a sound device a clip still plays and ends normally, silent.
    {"ao", "pipewire,pulse,alsa,null"},
    // The render call must not wait for the frame's display time on the UI thread.
    {"video-timing-offset", "0"},
    // The frame's conversion to RGB runs inside the render call on the UI thread. swscale's fast
    // path converts a 1080p frame in about 1 ms; its exact path (full chroma interpolation, no
    // SIMD) took about 30 ms, and zimg cost twice the CPU of the fast path.
    {"sws-allow-zimg", "no"},
    {"sws-fast", "yes"},
};

mpv_handle *createCore(PlaybackRole role)
{
    if (mpv_client_api_version() >> 16 != MPV_CLIENT_API_VERSION >> 16)
        return nullptr;
    mpv_handle *h = mpv_create();
    if (!h)
        return nullptr;
    for (const auto &option : kCommonOptions)
        mpv_set_option_string(h, option[0], option[1]);
    if (role == PlaybackRole::Picture) {
        mpv_set_option_string(h, "vo", "libmpv");
    } else {
        mpv_set_option_string(h, "vid", "no");
        mpv_set_option_string(h, "vo", "null");
    }
    if (mpv_initialize(h) < 0) {
        mpv_terminate_destroy(h);
        return nullptr;
    }
    return h;
}

// The MIDI stream: PCM rendered by fluidsynth on the engine's stream thread.
struct MidiStream {
    std::unique_ptr<MidiSynth> synth;
    std::atomic<bool> cancelled{false};
};

int64_t midiRead(void *cookie, char *buf, uint64_t nbytes)
{
    auto *stream = static_cast<MidiStream *>(cookie);
    if (stream->cancelled)
        return -1;
    const int frames = int(std::min<uint64_t>(nbytes / 4, 4096));
    if (frames == 0)
        return 0;
    int16_t samples[4096 * 2];
    const int done = stream->synth->Render(samples, frames);
    std::memcpy(buf, samples, size_t(done) * 4);
    return done * 4;
}

void midiClose(void *cookie) { delete static_cast<MidiStream *>(cookie); }

void midiCancel(void *cookie) { static_cast<MidiStream *>(cookie)->cancelled = true; }

// Called by libmpv on its own thread for a "sspmidi://<path>" address.
int midiOpen(void *, char *uri, mpv_stream_cb_info *info)
{
    const std::string prefix = std::string(kMidiProtocol) + "://";
    if (std::strncmp(uri, prefix.c_str(), prefix.size()) != 0)
        return MPV_ERROR_LOADING_FAILED;
    auto synth = MidiSynth::Open(uri + prefix.size());
    if (!synth)
        return MPV_ERROR_LOADING_FAILED;
    auto *stream = new MidiStream;
    stream->synth = std::move(synth);
    info->cookie = stream;
    info->read_fn = midiRead;
    info->seek_fn = nullptr;
    info->size_fn = nullptr;
    info->close_fn = midiClose;
    info->cancel_fn = midiCancel;
    return 0;
}

} // namespace

class MpvBackend final : public PlaybackBackend {
public:
    MpvBackend(PlaybackRole role, PlaybackBackendEvents events);
    ~MpvBackend() override; // stops playback; no thread, file or callback outlives it

    bool IsValid() const { return handle_ != nullptr; }
    void Load(const QString &address, bool paused) override;
    void SetPaused(bool paused) override;
    void Stop() override;
    void SetMute(bool mute) override;
    void SetVolume(int percent) override;
    void SetKeepAspect(bool keep) override;
    bool RenderInto(uchar *pixels, QSize size, qsizetype stride) override;
    int64_t DroppedFrames() override;

private:
    void drainEvents();
    void handleEvent(void *event);
    void emitEvent(const EngineEvent &event);
    // PictureSize, once per file, when the size is known.
    void sendPictureSizeOnce();
    void failLater(const std::string &why);

    mpv_handle *handle_ = nullptr;         // never null once made (see SsCreatePlaybackBackend)
    mpv_render_context *render_ = nullptr; // Picture role only
    PlaybackRole role_;
    PlaybackBackendEvents events_;
    uint64_t generation_ = 0;     // grows with every Load and Stop
    int64_t liveEntry_ = -1;      // playlist entry of the latest Load, once known
    int64_t currentEntry_ = -1;   // entry of the latest START_FILE
    bool loadedSent_ = false;
    double duration_ = 0;
    int32_t pendingWidth_ = 0;
    int32_t pendingHeight_ = 0;
    bool sizeSent_ = false;
    std::atomic<bool> wakeupPosted_{false};
    std::atomic<bool> framePosted_{false};
    // Queued calls go to this UI-thread object; those still waiting when the back end goes are
    // dropped with it. Last, so that it goes after libmpv has stopped calling.
    QObject context_;
};

MpvBackend::MpvBackend(PlaybackRole role, PlaybackBackendEvents events)
    : role_(role), events_(std::move(events))
{
    auto *h = createCore(role);
    if (!h)
        return;
    handle_ = h;
    mpv_stream_cb_add_ro(h, kMidiProtocol, nullptr, midiOpen);
    // libmpv thread: only posts the drain to the UI thread, once until it has run.
    mpv_set_wakeup_callback(
        h,
        [](void *self) {
            auto *backend = static_cast<MpvBackend *>(self);
            if (!backend->wakeupPosted_.exchange(true))
                QMetaObject::invokeMethod(
                    &backend->context_, [backend] { backend->drainEvents(); },
                    Qt::QueuedConnection);
        },
        this);
    if (role == PlaybackRole::Picture) {
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context *render = nullptr;
        if (mpv_render_context_create(&render, h, params) < 0) {
            mpv_set_wakeup_callback(h, nullptr, nullptr);
            mpv_terminate_destroy(h);
            handle_ = nullptr;
            return;
        }
        render_ = render;
        // libmpv thread: only posts FrameReady to the UI thread, once until it has been called.
        mpv_render_context_set_update_callback(
            render,
            [](void *self) {
                auto *backend = static_cast<MpvBackend *>(self);
                if (!backend->framePosted_.exchange(true))
                    QMetaObject::invokeMethod(
                        &backend->context_,
                        [backend] {
                            backend->framePosted_ = false;
                            // A copy: the call may end this back end.
                            if (const auto frameReady = backend->events_.FrameReady)
                                frameReady();
                        },
                        Qt::QueuedConnection);
            },
            this);
    }
}

MpvBackend::~MpvBackend()
{
    if (!handle_)
        return;
    // No callback may run into a half-destroyed engine: detach both first.
    if (render_) {
        mpv_render_context_set_update_callback(render_, nullptr, nullptr);
        mpv_render_context_free(render_);
    }
    mpv_set_wakeup_callback(handle_, nullptr, nullptr);
    mpv_terminate_destroy(handle_);
}

void MpvBackend::Load(const QString &address, bool paused)
{
    mpv_handle *h = handle_;
    ++generation_;
    liveEntry_ = -1;
    const std::string text = address.toStdString();
    const AddressKind kind = ClassifyAddress(text);
    if (kind == AddressKind::Refused) {
        const char *stop[] = {"stop", nullptr};
        mpv_command_async(h, 0, stop);
        failLater(text.empty() ? "no file name" : "cannot open " + text);
        return;
    }
    const bool midi = kind == AddressKind::LocalFile && LooksLikeMidi(text);
    const std::string url = midi ? std::string(kMidiProtocol) + "://" + text : text;

    int pause = paused ? 1 : 0;
    mpv_set_property_async(h, 0, "pause", MPV_FORMAT_FLAG, &pause);

    mpv_node_list optionList{};
    mpv_node optionValues[4];
    char *optionKeys[4] = {const_cast<char *>("demuxer"),
                           const_cast<char *>("demuxer-rawaudio-format"),
                           const_cast<char *>("demuxer-rawaudio-rate"),
                           const_cast<char *>("demuxer-rawaudio-channels")};
    const char *optionTexts[4] = {"rawaudio", "s16le", "44100", "stereo"};
    for (int i = 0; i < 4; ++i) {
        optionValues[i].format = MPV_FORMAT_STRING;
        optionValues[i].u.string = const_cast<char *>(optionTexts[i]);
    }
    optionList.num = midi ? 4 : 0;
    optionList.values = optionValues;
    optionList.keys = optionKeys;

    mpv_node values[4];
    char *keys[4] = {const_cast<char *>("name"), const_cast<char *>("url"),
                     const_cast<char *>("flags"), const_cast<char *>("options")};
    values[0].format = MPV_FORMAT_STRING;
    values[0].u.string = const_cast<char *>("loadfile");
    values[1].format = MPV_FORMAT_STRING;
    values[1].u.string = const_cast<char *>(url.c_str());
    values[2].format = MPV_FORMAT_STRING;
    values[2].u.string = const_cast<char *>("replace");
    values[3].format = MPV_FORMAT_NODE_MAP;
    values[3].u.list = &optionList;
    mpv_node_list args{midi ? 4 : 3, values, keys};
    mpv_node command;
    command.format = MPV_FORMAT_NODE_MAP;
    command.u.list = &args;
    if (mpv_command_node_async(h, tag(generation_, AskLoad), &command) < 0)
        failLater("cannot open " + text);
}

void MpvBackend::failLater(const std::string &why)
{
    const uint64_t generation = generation_;
    ReportFailedStartLater(
        &context_, [this, generation] { return generation == generation_; },
        [this](const EngineEvent &event) { emitEvent(event); }, why);
}

void MpvBackend::SetPaused(bool paused)
{
    int flag = paused ? 1 : 0;
    mpv_set_property_async(handle_, 0, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvBackend::Stop()
{
    ++generation_;
    liveEntry_ = -1;
    const char *command[] = {"stop", nullptr};
    mpv_command_async(handle_, 0, command);
}

void MpvBackend::SetMute(bool mute)
{
    int flag = mute ? 1 : 0;
    mpv_set_property_async(handle_, 0, "mute", MPV_FORMAT_FLAG, &flag);
}

void MpvBackend::SetVolume(int percent)
{
    double volume = std::clamp(percent, 0, 100);
    mpv_set_property_async(handle_, 0, "volume", MPV_FORMAT_DOUBLE, &volume);
}

void MpvBackend::SetKeepAspect(bool keep)
{
    int flag = keep ? 1 : 0;
    mpv_set_property_async(handle_, 0, "keepaspect", MPV_FORMAT_FLAG, &flag);
}

int64_t MpvBackend::DroppedFrames()
{
    int64_t dropped = 0;
    mpv_get_property(handle_, "frame-drop-count", MPV_FORMAT_INT64, &dropped);
    return dropped;
}

bool MpvBackend::RenderInto(uchar *pixels, QSize size, qsizetype stride)
{
    if (!render_)
        return false;
    mpv_render_context_update(render_);
    int renderSize[2] = {size.width(), size.height()};
    size_t renderStride = size_t(stride);
    int noWait = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, renderSize},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgr0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &renderStride},
        {MPV_RENDER_PARAM_SW_POINTER, pixels},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
        {MPV_RENDER_PARAM_INVALID, nullptr}};
    return mpv_render_context_render(render_, params) >= 0;
}

void MpvBackend::drainEvents()
{
    wakeupPosted_ = false;
    // A handler may destroy this engine: stop as soon as that happens.
    QPointer<QObject> alive(&context_);
    while (alive) {
        mpv_event *event = mpv_wait_event(handle_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(event);
    }
}

void MpvBackend::sendPictureSizeOnce()
{
    if (sizeSent_ || pendingWidth_ <= 0 || pendingHeight_ <= 0)
        return;
    sizeSent_ = true;
    EngineEvent picture = EngineEvent::Of(EngineEvent::PictureSize);
    picture.width = pendingWidth_;
    picture.height = pendingHeight_;
    emitEvent(picture);
}

void MpvBackend::emitEvent(const EngineEvent &event)
{
    // A copy: the call may end this back end.
    if (const auto call = events_.Event)
        call(event);
}

void MpvBackend::handleEvent(void *raw)
{
    auto *event = static_cast<mpv_event *>(raw);
    mpv_handle *h = handle_;
    const uint64_t generation = event->reply_userdata >> 8;
    const auto ask = Ask(event->reply_userdata & 0xFF);
    const bool current = liveEntry_ >= 0 && currentEntry_ == liveEntry_;
    switch (event->event_id) {
    case MPV_EVENT_COMMAND_REPLY: {
        if (ask != AskLoad || generation != generation_)
            return;
        const auto *reply = static_cast<mpv_event_command *>(event->data);
        if (event->error < 0) {
            failLater(mpv_error_string(event->error));
            return;
        }
        if (reply->result.format == MPV_FORMAT_NODE_MAP) {
            const mpv_node_list *map = reply->result.u.list;
            for (int i = 0; i < map->num; ++i)
                if (std::strcmp(map->keys[i], "playlist_entry_id") == 0 &&
                    map->values[i].format == MPV_FORMAT_INT64)
                    liveEntry_ = map->values[i].u.int64;
        }
        return;
    }
    case MPV_EVENT_START_FILE: {
        currentEntry_ = static_cast<mpv_event_start_file *>(event->data)->playlist_entry_id;
        if (currentEntry_ != liveEntry_)
            return;
        loadedSent_ = sizeSent_ = false;
        pendingWidth_ = pendingHeight_ = 0;
        duration_ = 0;
        emitEvent(EngineEvent::Of(EngineEvent::Started));
        return;
    }
    case MPV_EVENT_FILE_LOADED:
        if (!current)
            return;
        mpv_get_property_async(h, tag(generation_, AskDuration), "duration", MPV_FORMAT_DOUBLE);
        mpv_get_property_async(h, tag(generation_, AskVideo), "vid", MPV_FORMAT_INT64);
        return;
    case MPV_EVENT_VIDEO_RECONFIG:
        if (!current || sizeSent_)
            return;
        mpv_get_property_async(h, tag(generation_, AskWidth), "dwidth", MPV_FORMAT_INT64);
        mpv_get_property_async(h, tag(generation_, AskHeight), "dheight", MPV_FORMAT_INT64);
        return;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        if (generation != generation_ || !current)
            return;
        const auto *property = static_cast<mpv_event_property *>(event->data);
        const bool has = event->error >= 0 && property->data;
        const int64_t value =
            has && property->format == MPV_FORMAT_INT64 ? *static_cast<int64_t *>(property->data) : 0;
        switch (ask) {
        case AskDuration:
            duration_ = has && property->format == MPV_FORMAT_DOUBLE
                            ? *static_cast<double *>(property->data)
                            : 0;
            return;
        case AskVideo: {
            EngineEvent loaded = EngineEvent::Of(EngineEvent::Loaded);
            loaded.hasVideo = role_ == PlaybackRole::Picture && has && value > 0;
            loaded.duration = duration_ > 0 ? duration_ : 0;
            loadedSent_ = true;
            QPointer<QObject> self(&context_);
            emitEvent(loaded);
            if (self)
                sendPictureSizeOnce();
            return;
        }
        case AskWidth:
            pendingWidth_ = int32_t(std::clamp<int64_t>(value, 0, INT32_MAX));
            return;
        case AskHeight:
            pendingHeight_ = int32_t(std::clamp<int64_t>(value, 0, INT32_MAX));
            if (loadedSent_)
                sendPictureSizeOnce();
            return;
        default:
            return;
        }
    }
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<mpv_event_end_file *>(event->data);
        if (end->playlist_entry_id != liveEntry_ || liveEntry_ < 0)
            return;
        liveEntry_ = -1;
        EngineEvent ended = EngineEvent::Of(EngineEvent::Ended);
        switch (end->reason) {
        case MPV_END_FILE_REASON_EOF:
            ended.reason = EndReason::Finished;
            break;
        case MPV_END_FILE_REASON_STOP:
        case MPV_END_FILE_REASON_QUIT:
            ended.reason = EndReason::Stopped;
            break;
        case MPV_END_FILE_REASON_ERROR:
            ended.reason = EndReason::Failed;
            ended.error = mpv_error_string(end->error);
            break;
        default: // a playlist: its entries are not followed
            ended.reason = EndReason::Failed;
            ended.error = "the file is a list of other files";
            break;
        }
        emitEvent(ended);
        return;
    }
    default:
        return;
    }
}

extern "C" Q_DECL_EXPORT bool SsPlaybackBackendStarts()
{
    mpv_handle *h = createCore(PlaybackRole::Sound);
    if (h)
        mpv_terminate_destroy(h);
    return h != nullptr;
}

extern "C" Q_DECL_EXPORT PlaybackBackend *SsCreatePlaybackBackend(PlaybackRole role,
                                                                  const PlaybackBackendEvents &events)
{
    auto backend = std::make_unique<MpvBackend>(role, events);
    return backend->IsValid() ? backend.release() : nullptr;
}
