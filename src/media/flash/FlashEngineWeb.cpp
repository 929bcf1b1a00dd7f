// The Flash engine: Ruffle inside a Qt WebEngine view. The only file that talks to the web engine.
//
// A movie is untrusted code, and ExternalInterface.call lets it run script in the page, so the
// page is treated as untrusted too: it may load nothing but its own host page and the Ruffle
// files (every other request, file or network, is blocked), it cannot navigate, open windows,
// download, ask for permissions or show dialogs, its content security policy forbids eval, and
// what it reports back is parsed as plain numbers. (Ruffle's own allowNetworking switch cannot be
// used: any value but "all" also turns off the ExternalInterface that reports the frame.)
#include "FlashEngine.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

#include <memory>

namespace {

// Page -> engine messages travel as console lines with this prefix.
constexpr char kMessagePrefix[] = "\x01ssp ";
// A page that has loaded this many movies is reloaded before the next, which keeps its memory
// from creeping up.
constexpr int kMoviesPerPage = 50;

// The page handed to the web engine; @RUFFLE@ is replaced by the Ruffle folder's URL. It offers
// sspLoad, sspPlay, sspStop and sspRewind, and reports "page", "ready id", "failed id" and "frame
// id f" as prefixed console lines. The frame comes from the movie through ExternalInterface in
// report mode 0, from its trace lines in mode 1, and otherwise from play time: at rate 12 after
// 2500 ms, floor(2500*12/1000)+1 = 31, capped at the frame count. A rewind in modes other than 0
// reloads the movie and suspends it once it is loaded again.
const char kHostPage[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src file: 'unsafe-inline' 'wasm-unsafe-eval'; connect-src file: data: blob:; style-src 'unsafe-inline'; img-src data: blob:; media-src data: blob:; font-src data:; worker-src blob:">
<style>html,body,#stage{margin:0;padding:0;width:100%;height:100%;background:#000;overflow:hidden}</style>
<script src="@RUFFLE@/ruffle.js"></script>
</head><body><div id="stage"></div>
<script>
"use strict";
(() => {
  const say = (m) => console.log("\u0001ssp " + m);
  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.config = {
    publicPath: "@RUFFLE@/", polyfills: false, autoplay: "off", unmuteOverlay: "hidden",
    splashScreen: false, contextMenu: "off", menu: false, letterbox: "on",
    warnOnUnsupportedContent: false, favorFlash: false, allowScriptAccess: true,
    openUrlMode: "deny", allowFullscreen: false, scale: "showAll",
    preferredRenderer: "canvas", logLevel: "error", showSwfDownload: false
  };
  let player = null, r = null;
  let id = 0, mode = 2, rate = 12, frames = 1;
  let loaded = false, wantPlay = false, rewinding = false;
  let shown = 0, traced = 0, playedMs = 0, since = 0;

  function makePlayer() {
    player = window.RufflePlayer.newest().createPlayer();
    player.style.width = "100%";
    player.style.height = "100%";
    document.getElementById("stage").appendChild(player);
    if (player.shadowRoot) {
      const s = document.createElement("style");
      s.textContent = "#play-button,#unmute-overlay,#splash-screen,#message-overlay," +
                      "#context-menu-overlay{display:none !important}";
      player.shadowRoot.appendChild(s);
    }
    r = player.ruffle();
    player.addEventListener("loadedmetadata", () => {
      if (mode === 1) r.traceObserver = (m) => {
        if (typeof m === "string" && m.startsWith("sspframe ")) traced = parseInt(m.slice(9), 10) || 0;
      };
    });
    player.addEventListener("loadeddata", () => {
      loaded = true;
      if (rewinding) { rewinding = false; r.suspend(); return; }
      if (id === 0) { announce(); return; }
      say("ready " + id);
      if (wantPlay) start();
    });
  }
  function start() { r.resume(); if (!since) since = performance.now(); }
  function playTime() { return playedMs + (since ? performance.now() - since : 0); }

  window.sspLoad = (loadId, b64, report, frameRate, frameCount) => {
    if (!player) makePlayer();
    id = loadId; mode = report; rate = frameRate > 0 ? frameRate : 12;
    frames = Math.max(1, frameCount);
    loaded = false; wantPlay = false; rewinding = false;
    shown = 0; traced = 0; playedMs = 0; since = 0;
    const bin = atob(b64);
    const data = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; ++i) data[i] = bin.charCodeAt(i);
    r.load({data: data, swfFileName: "movie.swf"}).catch(() => say("failed " + id));
  };
  window.sspPlay = () => { wantPlay = true; if (loaded) start(); };
  window.sspStop = () => {
    wantPlay = false;
    if (!loaded) return;
    r.suspend();
    if (since) { playedMs += performance.now() - since; since = 0; }
  };
  window.sspRewind = () => {
    window.sspStop();
    playedMs = 0; traced = 0;
    if (!loaded) return;
    if (mode === 0) { try { r.callExternalInterface("sspGoto", 1); } catch (e) {} }
    else { rewinding = true; loaded = false; r.reload(); }
  };
  setInterval(() => {
    if (!loaded) return;
    let f = 0;
    if (mode === 0) { try { f = Number(r.callExternalInterface("sspFrame")) || 0; } catch (e) {} }
    else if (mode === 1) f = traced;
    else f = Math.min(Math.floor(playTime() * rate / 1000), frames - 1) + 1;
    if (f !== shown) { shown = f; say("frame " + id + " " + f); }
  }, 100);
  // An empty movie (load 0, never reported) compiles Ruffle's wasm while the view still waits
  // hidden, so that the show's first movie starts as fast as the later ones; the page takes
  // movies once it has loaded (or after a while in any case).
  let announced = false;
  function announce() { if (!announced) { announced = true; say("page"); } }
  window.sspLoad(0, "RldTCBEAAAAAAAwBAEAAAAA=", 2, 12, 1);
  setTimeout(announce, 6000);
})();
</script></body></html>
)HTML";

// The added slash keeps a sibling such as "ruffle2" from matching "ruffle", and the folder itself
// does not count as inside.
bool isInside(const QString &path, const QString &folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

// Lets through the host page, the Ruffle files and in-page data; blocks everything else.
class RequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    RequestGuard(QString hostPage, QString ruffleFolder, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent), hostPage_(std::move(hostPage)),
          ruffleFolder_(std::move(ruffleFolder))
    {
    }

    // Runs for every request of the profile's pages; a request is blocked unless one of the rules
    // below allows it.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        bool allowed = false;
        // data and blob addresses are made inside the page itself, so they are let through.
        if (scheme == QLatin1String("data") || scheme == QLatin1String("blob")) {
            allowed = true;
        } else if (url.isLocalFile() && url.host().isEmpty()) {
            // cleanPath resolves ".." segments before the comparison, so a path that climbs out of
            // the Ruffle folder does not match.
            const QString path = QDir::cleanPath(url.toLocalFile());
            allowed = path == hostPage_ || isInside(path, ruffleFolder_);
        }
        if (!allowed)
            info.block(true);
    }

private:
    QString hostPage_;
    QString ruffleFolder_;
};

class FlashPage : public QWebEnginePage {
public:
    // onMessage receives the page's prefixed console lines with the prefix removed.
    FlashPage(QWebEngineProfile *profile, QUrl hostUrl, std::function<void(const QString &)> onMessage,
              QObject *parent)
        : QWebEnginePage(profile, parent), hostUrl_(std::move(hostUrl)), onMessage_(std::move(onMessage))
    {
        // Every permission the page asks for is refused, as is file system access.
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl &origin, Feature feature) {
                    setFeaturePermission(origin, feature, PermissionDeniedByUser);
                });
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
                [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // Only the top frame may go to the host page, whatever fragment is added; loadPage's own
        // loads pass this way and every other navigation is refused.
        return isMainFrame && url.adjusted(QUrl::RemoveFragment) == hostUrl_;
    }
    // No new window is made, and alerts, confirms, prompts and file choosers end at once with
    // nothing shown.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override
    {
        return false;
    }
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override
    {
        return {};
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                  const QString &) override
    {
        // sizeof counts the terminating null, hence the minus one; console lines without the
        // prefix are dropped.
        if (message.startsWith(QLatin1String(kMessagePrefix)))
            onMessage_(message.mid(int(sizeof kMessagePrefix) - 1));
    }

private:
    QUrl hostUrl_;
    std::function<void(const QString &)> onMessage_;
};

// Loads and later calls are held back until the page announces itself, then sent in the order they
// were asked for. Each Load gets a new id, and page messages carrying another id are dropped.
class WebFlashEngine final : public FlashEngine {
public:
    // Stops early, leaving view_ null so that ok() is false, when the temporary folder or the host
    // file cannot be made.
    explicit WebFlashEngine(const FlashEngineSetup &setup)
        : events_(setup.Events), ruffleFolder_(QDir::cleanPath(setup.RuffleFolder))
    {
        hostPath_ = dir_.filePath(QStringLiteral("host.html"));
        QFile host(hostPath_);
        if (!dir_.isValid() || !host.open(QIODevice::WriteOnly))
            return;
        // The fully encoded form goes into the page's script address and Ruffle's publicPath.
        const QString ruffleUrl = QUrl::fromLocalFile(ruffleFolder_).toString(QUrl::FullyEncoded);
        // Every @RUFFLE@ in the page is replaced.
        host.write(QByteArray(kHostPage).replace("@RUFFLE@", ruffleUrl.toUtf8()));
        host.close();
        hostUrl_ = QUrl::fromLocalFile(hostPath_);

        // Off the record: no cookies, cache or storage on disk.
        profile_ = new QWebEngineProfile();
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile_->setSpellCheckEnabled(false);
        // The guard is a child of the profile and goes with it.
        profile_->setUrlRequestInterceptor(new RequestGuard(hostPath_, ruffleFolder_, profile_));
        // Downloads are cancelled as they are asked for.
        QObject::connect(profile_, &QWebEngineProfile::downloadRequested, profile_,
                         [](QWebEngineDownloadRequest *download) { download->cancel(); });

        // The view is a child of the caller's widget; the page below is a child of the view.
        view_ = new QWebEngineView(setup.Parent);
        view_->setAttribute(Qt::WA_DeleteOnClose, false);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        // The lambda captures this; the page lives no longer than the engine, because the
        // destructor deletes the view first.
        page_ = new FlashPage(profile_, hostUrl_, [this](const QString &m) { onMessage(m); }, view_);
        page_->setBackgroundColor(Qt::black);
        QWebEngineSettings *s = page_->settings();
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true); // Ruffle's files
        s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
        s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        view_->setPage(page_);
        // pageReady_ stays false until the page's "page" message arrives.
        loadPage();
    }

    ~WebFlashEngine() override
    {
        // QTemporaryDir then removes the host file when dir_ goes.
        delete view_; // the page goes with it, before its profile
        delete profile_;
    }

    // view_ is set only after the host page has been written.
    bool ok() const { return view_ != nullptr; }
    QWidget *View() override { return view_; }

    // Replaces any pending load, so while the page starts only the latest movie is sent.
    void Load(const QByteArray &swf, int report, double frameRate, int frameCount) override
    {
        // Messages carrying the id of an earlier load no longer match and are dropped.
        ++loadId_;
        hasMovie_ = true;
        afterLoad_.clear(); // what was asked of an earlier movie is not done to this one
        // Base64 holds no quote or backslash, so it can sit in a script string as it is; the rate
        // is written with four decimals, e.g. 12 as "12.0000".
        pending_ = QStringLiteral("sspLoad(%1, \"%2\", %3, %4, %5);")
                       .arg(loadId_)
                       .arg(QString::fromLatin1(swf.toBase64()))
                       .arg(report)
                       .arg(frameRate, 0, 'f', 4)
                       .arg(frameCount);
        // A page that is still loading is not reloaded; the pending call waits for its "page"
        // message either way.
        if (pageReady_ && moviesInPage_ >= kMoviesPerPage)
            loadPage();
        // Sends the load at once if the page is ready; otherwise the "page" message sends it.
        sendPending();
    }
    void Unload() override
    {
        // Events of the movie on the page no longer count, and it stops where it is.
        ++loadId_;
        pending_.clear();
        afterLoad_.clear();
        // sspStop is sent only when a movie may be on a page that is ready; calls still waiting
        // are dropped above.
        if (pageReady_ && hasMovie_)
            page_->runJavaScript(QStringLiteral("sspStop();"));
        hasMovie_ = false;
    }
    void Play() override { run(QStringLiteral("sspPlay();")); }
    void Stop() override { run(QStringLiteral("sspStop();")); }
    void Rewind() override { run(QStringLiteral("sspRewind();")); }

private:
    // Clears pageReady_ so that loads and calls wait for the new page to announce itself.
    void loadPage()
    {
        pageReady_ = false;
        moviesInPage_ = 0;
        page_->load(hostUrl_);
    }

    void sendPending()
    {
        // Called both from Load and, deferred, after the "page" message; whichever comes second
        // does the sending.
        if (!pageReady_ || pending_.isEmpty())
            return;
        page_->runJavaScript(pending_);
        pending_.clear();
        // Counts loads sent to this page, for the reload after kMoviesPerPage.
        ++moviesInPage_;
        // std::exchange empties afterLoad_ before its calls run, and the calls follow the load in
        // the order they were made.
        for (const QString &call : std::exchange(afterLoad_, {}))
            page_->runJavaScript(call);
    }

    // Play and Stop wait with the movie while the page starts.
    void run(const QString &call)
    {
        // Without a movie, Play, Stop and Rewind are dropped, not queued.
        if (!hasMovie_)
            return;
        // Calls wait while a load is pending too, so they never reach the earlier movie still on
        // the page.
        if (pageReady_ && pending_.isEmpty())
            page_->runJavaScript(call);
        else
            afterLoad_.append(call);
    }

    void onMessage(const QString &message)
    {
        const QStringList parts = message.split(QLatin1Char(' '));
        bool ok1 = false, ok2 = false;
        // Messages are space-separated words; any other message, or one with the wrong number of
        // words, is ignored.
        if (parts.value(0) == QLatin1String("page")) {
            pageReady_ = true;
            // Deferred: events never arrive from inside an operation.
            QTimer::singleShot(0, view_, [this] { sendPending(); });
        } else if (parts.size() == 2 && parts[0] == QLatin1String("ready")) {
            // Loaded is given at most once per load: the id must be the current one and later than
            // the last reported.
            if (parts[1].toInt(&ok1) == loadId_ && ok1 && loadId_ > reportedLoad_) {
                reportedLoad_ = loadId_;
                if (events_.Loaded)
                    events_.Loaded();
            }
        } else if (parts.size() == 3 && parts[0] == QLatin1String("frame")) {
            const int id = parts[1].toInt(&ok1);
            const int frame = parts[2].toInt(&ok2);
            // Frames are given only for the current load and only within 0..0xFFFF; words that are
            // not numbers are refused.
            if (ok1 && ok2 && id == loadId_ && frame >= 0 && frame <= 0xFFFF && events_.FrameShown)
                events_.FrameShown(frame);
        }
    }

    FlashEngineEvents events_;
    QString ruffleFolder_;
    // Holds host.html for as long as the engine lives.
    QTemporaryDir dir_;
    QString hostPath_;
    QUrl hostUrl_;
    QWebEngineProfile *profile_ = nullptr;
    QWebEngineView *view_ = nullptr;
    FlashPage *page_ = nullptr;
    // True from the page's "page" message until the next loadPage.
    bool pageReady_ = false;
    // Grows with every Load and Unload; the page's messages must carry it to count.
    int loadId_ = 0;
    bool hasMovie_ = false; // a movie was loaded and not unloaded since
    int moviesInPage_ = 0;
    // Starts at 0, so the first load, id 1, can be reported.
    int reportedLoad_ = 0; // the latest load whose Loaded event was given

    // The sspLoad call not yet sent, empty when there is none.
    QString pending_;
    // Play, Stop and Rewind calls held until the pending load has been sent.
    QStringList afterLoad_;
};

} // namespace

// The caller owns the returned engine; an engine whose set-up failed is destroyed here and nullptr
// returned.
extern "C" Q_DECL_EXPORT FlashEngine *SsCreateFlashEngine(const FlashEngineSetup &setup)
{
    auto engine = std::make_unique<WebFlashEngine>(setup);
    return engine->ok() ? engine.release() : nullptr;
}
