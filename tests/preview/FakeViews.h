/*
 * Fake preview back ends. Each fake view derives from the panel's abstract view class and from
 * FakeViewBase, which owns a plain child QWidget of the panel and appends "name.call" entries to
 * the CallLog held by FakeBackEnds. FakeBackEnds::all hands the panel factory lambdas that build
 * the fakes, while the panel takes ownership through unique_ptr and FakeBackEnds keeps raw
 * pointers to them. A destroyed view logs "name.free", so the log records the order in which the
 * panel stops and frees its views. FakeVideoView also models play state, a load error and a
 * throwing engine, chosen by file name.
 */
#pragma once
// Views that stand in for the media back ends: each records what the panel asks of it in one
// shared log, so that tests can check the order of the calls.
#include "preview/PreviewViews.h"

#include <QWidget>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using CallLog = std::vector<std::string>;

class FakeViewBase {
public:
    // The widget is created as a child of the panel. `log_` is a reference, so the CallLog must
    // outlive every fake view.
    FakeViewBase(QWidget *panel, CallLog &log, std::string name)
        : widget_(new QWidget(panel)), log_(log), name_(std::move(name))
    {
    }
    ~FakeViewBase()
    {
        // The entry is logged before the widget goes, so "free" always follows any call the panel
        // made on the view.
        log_.push_back(name_ + ".free");
        delete widget_;
    }
    void record(const std::string &call) { log_.push_back(name_ + "." + call); }

    QWidget *widget_;
    CallLog &log_;
    std::string name_;
};

class FakeFlashView : public TPreviewFlashView, public FakeViewBase {
public:
    FakeFlashView(QWidget *panel, CallLog &log) : FakeViewBase(panel, log, "flash") {}
    QWidget *Widget() override { return widget_; }
    void SetMovie(const QString &path) override { record("movie " + path.toStdString()); }
    void Play() override { record("play"); }
    void Stop() override { record("stop"); }
};

class FakeVideoView : public TPreviewVideoView, public FakeViewBase {
public:
    FakeVideoView(QWidget *panel, CallLog &log) : FakeViewBase(panel, log, "video") {}
    QWidget *Widget() override { return widget_; }
    int PlayState() const override { return playState; }
    void Play() override
    {
        record("play");
        // Play sets 2 and Stop sets 1. The tests set 2 to mean playing, and the panel stops the
        // video view only in that state.
        playState = 2;
    }
    void Stop() override
    {
        record("stop");
        playState = 1;
    }
    void SetFileName(const QString &path) override
    {
        record("file " + path.toStdString());
        // A name ending in throws.avi throws after the call is logged. One ending in bad.avi
        // raises the error flag that ErrorFlag reports, and any other name clears it.
        if (path.endsWith(QStringLiteral("throws.avi")))
            throw std::runtime_error("engine failed");
        error = path.endsWith(QStringLiteral("bad.avi"));
    }
    bool ErrorFlag() const override { return error; }
    QString ErrorText() const override { return QStringLiteral("cannot play this clip"); }
    void SetShowStatusBar(bool show) override
    {
        statusBar = show;
        record(show ? "statusbar on" : "statusbar off");
    }
    void SetShowControls(bool show) override { record(show ? "controls on" : "controls off"); }

    int playState = 0;
    bool error = false;
    bool statusBar = false;
};

class FakeRealView : public TPreviewRealView, public FakeViewBase {
public:
    FakeRealView(QWidget *panel, CallLog &log) : FakeViewBase(panel, log, "real") {}
    QWidget *Widget() override { return widget_; }
    void SetSource(const QString &path) override { record("source " + path.toStdString()); }
    void Play() override { record("play"); }
    void Stop() override { record("stop"); }
    void SetControls(const QString &controls) override
    {
        record("controls " + controls.toStdString());
    }
};

// Back ends that hand out the fakes and remember the views they made.
struct FakeBackEnds {
    CallLog log;
    // These are non-owning pointers to the view each factory made last; they become invalid once
    // the panel frees its views.
    FakeFlashView *flash = nullptr;
    FakeVideoView *video = nullptr;
    FakeRealView *real = nullptr;

    TPreviewBackEnds all()
    {
        TPreviewBackEnds b;
        // The lambdas capture `this`, so this FakeBackEnds must outlive the panel and must stay
        // where it is after all() is called.
        b.CreateFlash = [this](QWidget *panel) {
            auto v = std::make_unique<FakeFlashView>(panel, log);
            flash = v.get();
            return std::unique_ptr<TPreviewFlashView>(std::move(v));
        };
        b.CreateVideo = [this](QWidget *panel) {
            auto v = std::make_unique<FakeVideoView>(panel, log);
            video = v.get();
            return std::unique_ptr<TPreviewVideoView>(std::move(v));
        };
        b.CreateReal = [this](QWidget *panel) {
            auto v = std::make_unique<FakeRealView>(panel, log);
            real = v.get();
            return std::unique_ptr<TPreviewRealView>(std::move(v));
        };
        return b;
    }
};
