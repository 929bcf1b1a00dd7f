// Video, RealMedia and music in the show window (offscreen), with clips made by ffmpeg: clips
// play at their display rectangle between images and the show moves on at their end; bad clips
// are skipped; the music plays its list with its pauses behind everything.
#include "common/Colours.h"
#include "ShowFixture.h"
#include "TestHttpServer.h"
#include "media/ClipFixtures.h"
#include "media/RealAudio.h"
#include "media/WindowsMediaPlayer.h"
#include "player/DisplayRect.h"
#include "player/MediaRules.h"
#include "player/RealSlide.h"
#include "player/VideoSlide.h"
#include "player/PlayerRandom.h"
#include "player/picshow/PicShow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <gtest/gtest.h>

#include <set>

namespace {

// Marks both players available, starts the music at the first track with no random track, and uses
// one-second images with no transitions to keep each show short; the destructor clears both
// availability flags again.
class ClipShow : public ::testing::Test, public ShowFixture {
protected:
    ClipShow()
    {
        MediaPlayerAvailable = RealPlayerAvailable = true;
        MusicIndex = 0;
        RandomOneTrack = -1;
        package.ImageInterval = 1;
        package.TransitionCount = 0;
    }
    ~ClipShow() override { MediaPlayerAvailable = RealPlayerAvailable = false; }

    // Makes the clip with ffmpeg and returns its bytes. Each call reuses "made.<ext>", so bytes
    // are read at once, before the next clip of that type overwrites it. A failure is only an
    // expectation, so the test carries on.
    std::vector<uint8_t> clip(const std::string &ext, const std::string &colour, double seconds)
    {
        const std::string path = scratch.file("made." + ext);
        EXPECT_TRUE(MakeClip(path, ext, colour, seconds)) << "ffmpeg could not make " << ext;
        return ReadBytes(path);
    }

    std::unique_ptr<TFormMain> show()
    {
        auto window = std::make_unique<TFormMain>(package);
        window->show();
        return window;
    }

    // Kept apart from dir, so ffmpeg's output never appears among the files the tests count there.
    TempDir scratch;
};

// Item 0 is an image, item 1 the video, item 2 the image after it.
TEST_F(ClipShow, VideoBetweenImagesPlaysAtItsDisplayRectangleThenTheShowMovesOn)
{
    package.MovieDisplaySize = 4; // 1/2 screen
    package.CaptionLocation = 1;
    addArchiveImage(JpegOf(Qt::green, 64, 48), "first");
    addArchiveItem(package.MediaList, mkVideo, clip("avi", "red", 1.5), "clip.avi", "the clip");
    addArchiveImage(JpegOf(Qt::blue, 64, 48), "last");
    auto window = show();
    ASSERT_NE(window->VideoView, nullptr);
    EXPECT_EQ(window->RealView, nullptr);
    EXPECT_EQ(window->MusicPlayer, nullptr);

    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 1 && window->PanelBack->isVisible(); },
                        15000));
    QElapsedTimer playing;
    playing.start();
    // The rectangle for a 320x240 clip at MovieDisplaySize 4. The panel sits at it in window
    // coordinates, and the video fills the panel from (0,0).
    const TRect r = DisplayRect(320, 240, 4, window->width(), window->height());
    EXPECT_EQ(window->PanelBack->geometry(), QRect(r.Left, r.Top, r.Width(), r.Height()));
    EXPECT_EQ(window->VideoView->geometry(), QRect(0, 0, r.Width(), r.Height()));
    EXPECT_EQ(window->LabelCaption->text(), "the clip");
    EXPECT_TRUE(window->PicShow->isHidden());
    EXPECT_FALSE(window->VideoView->Mute());
    // The clip taken from the archive is written to Temp under dir.
    EXPECT_TRUE(std::filesystem::exists(dir.file("Temp/clip.avi")));
    bool sawRed = false;
    // While the player state is 2, one grab must show red at the centre and just inside the
    // top-left corner, but not 3 pixels left of the rectangle or 2 right of it. SS_SHOT_DIR, when
    // set, saves that grab.
    ASSERT_TRUE(WaitFor([&] {
        if (!sawRed && window->VideoView->PlayState() == 2) {
            const QImage shot = window->grab().toImage();
            if (const char *out = std::getenv("SS_SHOT_DIR"))
                shot.save(QString(out) + "/show-video.png");
            sawRed = Near(shot.pixel(r.Left + r.Width() / 2, r.Top + r.Height() / 2), Qt::red, 40) &&
                     Near(shot.pixel(r.Left + 2, r.Top + 2), Qt::red, 40) &&
                     !Near(shot.pixel(r.Left - 3, r.Top + 5), Qt::red, 40) &&
                     !Near(shot.pixel(r.Right + 2, r.Top + 5), Qt::red, 40);
        }
        return window->CurrentIndex == 2;
    }, 15000));
    EXPECT_TRUE(sawRed);
    // Measured from the moment the panel first showed; the clip lasts 1.5 s.
    EXPECT_GT(playing.elapsed(), 1000); // the clip played before the show moved on
    EXPECT_TRUE(window->PanelBack->isHidden());
    // Once the picture show is idle and the player timer runs, the window centre must show the
    // blue image.
    ASSERT_TRUE(WaitFor([&] { return !window->PicShow->Busy() && window->TimerPlayer.isActive(); }));
    EXPECT_TRUE(Near(window->grab().toImage().pixel(window->rect().center()), Qt::blue, 40));
}

// A .ram beside the program names clip.rm, also beside it. Size 0 keeps the clip's own 320x240 at
// DisplayRect's left and top.
TEST_F(ClipShow, RealMediaFromARamBesideTheProgramPlaysAtItsOriginalSize)
{
    package.MovieDisplaySize = 0;
    package.MovieMute = true;
    WriteBytes(dir.file("clip.rm"), clip("rm", "yellow", 1.0));
    WriteText(dir.file("clip.ram"), "# RealMedia\nclip.rm\n");
    TItemRecord &real = package.MediaList.Add();
    real.Kind = mkRealMedia;
    real.FileName = "clip.ram";
    real.Offset = locBesideProgram;
    addArchiveImage(JpegOf(Qt::blue, 64, 48), "after");
    auto window = show();
    ASSERT_NE(window->RealView, nullptr);
    ASSERT_NE(window->VideoView, nullptr); // a RealMedia item counts as a movie
    ASSERT_TRUE(WaitFor([&] { return window->RealView->isVisible(); }, 15000));
    const TRect r = DisplayRect(320, 240, 0, window->width(), window->height());
    EXPECT_EQ(window->RealView->geometry(), QRect(r.Left, r.Top, 320, 240));
    EXPECT_TRUE(WaitFor([&] {
        return Near(window->grab().toImage().pixel(r.Left + 160, r.Top + 120), Qt::yellow, 40);
    }));
    // When the clip ends, the show moves on, the RealView hides and its play state returns to 0.
    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 1; }, 15000));
    EXPECT_TRUE(window->RealView->isHidden());
    EXPECT_EQ(window->RealView->GetPlayState(), 0);
}

// Each item is broken in its own way, and the last is a blue image; the wait ends when the show
// reaches it. The ram in Temp points at example.invalid, a name reserved never to resolve.
TEST_F(ClipShow, BadClipsAreSkippedQuicklyAndNothingIsWrittenOutsideTemp)
{
    addArchiveItem(package.MediaList, mkVideo, std::vector<uint8_t>(3000, 'x'), "garbage.mpg", "garbage");
    auto truncated = clip("wmv", "red", 2.0);
    truncated.resize(truncated.size() / 3);
    addArchiveItem(package.MediaList, mkVideo, truncated, "truncated.wmv", "truncated");
    addArchiveItem(package.MediaList, mkVideo, {}, "empty.avi", "zero length");
    TItemRecord &past = package.MediaList.Add();
    // Reset to a default record before its fields are set.
    past = TItemRecord{};
    past.Kind = mkVideo;
    past.FileName = "past.mov";
    // Starts 10 bytes beyond the end of the archive.
    past.Offset = int32_t(archive.size()) + 10;
    past.Size = 100;
    TItemRecord &huge = package.MediaList.Add();
    huge.Kind = mkVideo;
    huge.FileName = "huge.asf";
    huge.Offset = 0;
    // Claims the largest positive 32-bit size from the start of the archive.
    huge.Size = 0x7FFFFFFF;
    addArchiveItem(package.MediaList, mkVideo, {1, 2}, "../escape.avi", "leaves Temp");
    addArchiveItem(package.MediaList, mkRealMedia, {'r', 't', 's', 'p'}, "nowhere.ram", "bad ram");
    WriteText(dir.file("Temp/nowhere.ram"), "pnm://example.invalid/x.rm\n");
    addArchiveItem(package.MediaList, mkRealMedia, std::vector<uint8_t>(2000, 'y'), "bad.rm", "bad rm");
    TItemRecord &web = package.MediaList.Add();
    web.Kind = mkVideo;
    web.FileName = "http://127.0.0.1:9/none.mpg"; // nothing listens on the discard port
    web.Offset = locWeb;
    addArchiveImage(JpegOf(Qt::blue, 64, 48), "end");
    // The entry count in dir, compared after the show so that no new file may appear beside Temp.
    const auto before = std::distance(std::filesystem::directory_iterator(dir.path()), {});

    QElapsedTimer clock;
    clock.start();
    auto window = show();
    std::set<QString> captions;
    // Captions are gathered at every poll, so "truncated" proves the truncated clip was started
    // rather than passed over.
    ASSERT_TRUE(WaitFor([&] {
        captions.insert(window->LabelCaption->text());
        return window->CurrentIndex == package.MediaList.Count() - 1;
    }, 25000)) << "stuck at item " << window->CurrentIndex;
    EXPECT_LT(clock.elapsed(), 20000); // none waited for the 30 s guard
    EXPECT_TRUE(captions.count("truncated"));
    EXPECT_TRUE(window->PanelBack->isHidden());
    EXPECT_TRUE(window->RealView->isHidden());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), before);
    // Where "../escape.avi" would land if the name were joined onto Temp as given.
    EXPECT_FALSE(std::filesystem::exists(dir.file("escape.avi")));
}

// A wav from the archive, a MIDI beside the program, and a missing mp3 beside it, played in list
// order with a 1 s pause between tracks, under a 3 s muted video.
TEST_F(ClipShow, MusicPlaysTheListInOrderWithItsPausesBehindAVideo)
{
    package.MusicInterval = 1;
    package.MusicPlayOrder = 0;
    package.MovieMute = true;
    addArchiveItem(package.MusicList, mkMusic, clip("wav", "", 0.6), "one.wav", "");
    WriteMidiTune(dir.file("two.mid"), 1);
    TItemRecord &midi = package.MusicList.Add();
    midi.FileName = "two.mid";
    midi.Offset = locBesideProgram;
    TItemRecord &missing = package.MusicList.Add();
    missing.FileName = "missing.mp3";
    missing.Offset = locBesideProgram;
    addArchiveItem(package.MediaList, mkVideo, clip("mpg", "red", 3.0), "long.mpg", "");
    auto window = show();
    ASSERT_NE(window->MusicPlayer, nullptr);
    EXPECT_GE(window->MusicPlayer->y(), window->height()); // below the visible screen

    // Each track start, with the time since the previous track stopped.
    struct Start {
        QString file;
        qint64 afterStop;
    };
    std::vector<Start> starts;
    QElapsedTimer sinceStop;
    bool videoPlayedWithMusic = false;
    // An open state of 5 counts as a track start.
    QObject::connect(window->MusicPlayer, &TWindowsMediaPlayer::OnOpenStateChange,
                     [&](int32_t, int32_t n) {
                         if (n == 5)
                             starts.push_back({window->MusicPlayer->FileName(),
                                               sinceStop.isValid() ? sinceStop.elapsed() : -1});
                     });
    QObject::connect(window->MusicPlayer, &TWindowsMediaPlayer::OnPlayStateChange,
                     [&](int32_t o, int32_t n) {
                         if (PlaybackStopped(o, n))
                             sinceStop.start();
                     });
    // An error also starts the pause clock, since a track that cannot open may report no stop.
    QObject::connect(window->MusicPlayer, &TWindowsMediaPlayer::OnError, [&] { sinceStop.start(); });
    // Four starts cover the three tracks and the wrap back to the first.
    ASSERT_TRUE(WaitFor([&] {
        videoPlayedWithMusic = videoPlayedWithMusic || (window->VideoView->PlayState() == 2 &&
                                                        window->MusicPlayer->PlayState() == 2);
        return starts.size() >= 4;
    }, 25000)) << starts.size();
    EXPECT_TRUE(starts[0].file.endsWith("Temp/one.wav")) << starts[0].file.toStdString();
    EXPECT_TRUE(starts[1].file.endsWith("/two.mid"));
    EXPECT_TRUE(starts[2].file.endsWith("/missing.mp3"));
    EXPECT_TRUE(starts[3].file.endsWith("Temp/one.wav")); // after the last, the first again
    for (size_t i = 1; i < 4; ++i)
        EXPECT_GE(starts[i].afterStop, 900) << i; // MusicInterval of 1 s between tracks
    EXPECT_TRUE(videoPlayedWithMusic);
    // MovieMute silences only the video.
    EXPECT_TRUE(window->VideoView->Mute());
    EXPECT_FALSE(window->MusicPlayer->Mute()); // MovieMute does not silence the music

    // Closing removes the music player and stops its timer.
    window->RequestClose();
    ASSERT_TRUE(WaitFor([&] { return !window->isVisible(); }));
    EXPECT_EQ(window->MusicPlayer, nullptr);
    EXPECT_FALSE(window->TimerMusic.isActive());
}

// Both bodies are built before the items refer to the servers. The clip's source width of 320
// shows the server's clip was opened, and an empty Temp shows web items are played from their
// addresses, not copied.
TEST_F(ClipShow, WebClipAndWebTrackPlayFromTheirAddresses)
{
    TestHttpServer clipServer, trackServer;
    clipServer.contentType = "video/mpeg";
    clipServer.body = [&] {
        auto bytes = clip("mpg", "red", 1.0);
        return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    }();
    trackServer.contentType = "audio/wav";
    trackServer.body = [&] {
        auto bytes = clip("wav", "", 0.5);
        return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    }();
    TItemRecord &web = package.MediaList.Add();
    web.Kind = mkVideo;
    web.FileName = clipServer.url("/clip.mpg").toStdString();
    web.Offset = locWeb;
    addArchiveImage(JpegOf(Qt::blue, 64, 48), "after");
    TItemRecord &track = package.MusicList.Add();
    track.FileName = trackServer.url("/track.wav").toStdString();
    track.Offset = locWeb;
    auto window = show();
    bool trackPlayed = false;
    QObject::connect(window->MusicPlayer, &TWindowsMediaPlayer::OnPlayStateChange,
                     [&](int32_t, int32_t n) { trackPlayed = trackPlayed || n == 2; });
    ASSERT_TRUE(WaitFor([&] { return window->PanelBack->isVisible(); }, 15000));
    EXPECT_EQ(window->VideoView->ImageSourceWidth(), 320);
    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 1; }, 15000));
    EXPECT_GE(clipServer.requests, 1);
    EXPECT_TRUE(WaitFor([&] { return trackPlayed; }, 15000));
    EXPECT_GE(trackServer.requests, 1);
    // Nothing from the web is stored in Temp.
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("Temp")));
}

// A server that accepts and never answers: the show can still be ended at once.
TEST_F(ClipShow, SilentServerDoesNotHoldUpTheEndOfTheShow)
{
    // Waiting for the first request ensures the player is stuck in a connection when the show is
    // closed; closing and destroying the window must take under 3 s.
    TestHttpServer server;
    server.silent = true;
    TItemRecord &web = package.MediaList.Add();
    web.Kind = mkVideo;
    web.FileName = server.url("/clip.wmv").toStdString();
    web.Offset = locWeb;
    auto window = show();
    ASSERT_TRUE(WaitFor([&] { return server.requests > 0; }, 10000));
    QElapsedTimer closing;
    closing.start();
    window->RequestClose();
    ASSERT_TRUE(WaitFor([&] { return !window->isVisible(); }));
    window.reset();
    EXPECT_LT(closing.elapsed(), 3000);
}

// The slides' handlers, driven directly: events that do not end an item change nothing, and a
// RealMedia clip that enters the playing state twice is placed twice, at a new random place.
TEST_F(ClipShow, HandlersActOnlyOnTheEventsThatMatter)
{
    QWidget screen;
    screen.resize(1024, 768);
    QWidget panel(&screen);
    auto *video = new TWindowsMediaPlayer(&panel);
    auto *real = new TRealAudio(&screen);
    panel.hide(); // as the show window makes them
    real->hide();
    QTimer timerPlayer, timerCheck;
    package.MovieRandomPosition = true;
    VideoSlide videoSlide(&panel, video, timerPlayer, timerCheck, package);
    RealSlide realSlide(real, timerPlayer, package);
    TItemRecord item;
    item.FileName = dir.file("missing.mpg");
    item.Offset = locExternal;

    // Starting sets the player timer's interval to 10 ms without starting it; the timer starts
    // only when the item ends.
    videoSlide.StartVideoItem(item);
    EXPECT_TRUE(videoSlide.Running());
    EXPECT_EQ(timerPlayer.interval(), 10);
    // Neither these play-state pairs nor open state 5 end the item, and the panel stays hidden.
    videoSlide.VideoViewPlayStateChange(0, 0);
    videoSlide.VideoViewPlayStateChange(2, 2);
    videoSlide.VideoViewPlayStateChange(0, 2);
    videoSlide.VideoViewOpenStateChange(0, 5);
    EXPECT_TRUE(videoSlide.Running());
    EXPECT_FALSE(timerPlayer.isActive());
    EXPECT_TRUE(panel.isHidden());
    // Only the move from state 2 to 0 ends the item, stopping the slide and starting the timer.
    videoSlide.VideoViewPlayStateChange(2, 0);
    EXPECT_FALSE(videoSlide.Running());
    EXPECT_TRUE(timerPlayer.isActive());
    timerPlayer.stop();

    // A fixed seed makes the random placements repeat from run to run.
    SeedPlayerRandom(3);
    realSlide.StartRealItem(item);
    ASSERT_TRUE(realSlide.Running());
    // States 1 and 2 leave the view hidden.
    realSlide.RealViewPlayStateChange(1);
    realSlide.RealViewPlayStateChange(2);
    EXPECT_TRUE(real->isHidden());
    // Each entry to state 3 places the view again at a new spot; with no clip size it is 1x1.
    realSlide.RealViewPlayStateChange(3);
    const QRect first = real->geometry();
    realSlide.RealViewPlayStateChange(3);
    EXPECT_NE(real->geometry(), first);
    EXPECT_EQ(real->geometry().size(), QSize(1, 1)); // no clip size: one pixel
    EXPECT_FALSE(timerPlayer.isActive());
    // State 0 hides the view and starts the player timer.
    realSlide.RealViewPlayStateChange(0);
    EXPECT_TRUE(real->isHidden());
    EXPECT_TRUE(timerPlayer.isActive());
}

// With MusicMute, a music item creates no player and no music timer; the block closes this window
// before the second show.
TEST_F(ClipShow, NoMusicWhenMutedOrWithoutTheEngine)
{
    package.MusicMute = true;
    addArchiveItem(package.MusicList, mkMusic, {1, 2, 3}, "a.mp3", "");
    {
        auto window = show();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->MusicPlayer, nullptr);
        EXPECT_FALSE(window->TimerMusic.isActive());
    }
    package.MusicMute = false;
    // Without the media engine, neither a music player nor a video view is made, even for a video
    // item. processEvents lets queued setup run before the checks.
    MediaPlayerAvailable = false;
    TItemRecord &video = package.MediaList.Add();
    video.Kind = mkVideo;
    video.FileName = "/nonexistent.avi";
    video.Offset = locExternal;
    auto window = show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->MusicPlayer, nullptr);
    EXPECT_EQ(window->VideoView, nullptr);
}

} // namespace
