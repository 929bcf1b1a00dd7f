// The Windows Media Player and RealPlayer controls on the real engine, with clips made by ffmpeg:
// the events each raises while a clip opens, plays, ends or fails, and the picture it paints.
#include "common/Colours.h"
#include "ClipFixtures.h"
#include "common/TempDir.h"
#include "media/ControlProbe.h"
#include "media/RealAudio.h"
#include "media/WindowsMediaPlayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

#include <map>

namespace {

bool WaitFor(const std::function<bool()> &done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// Clips are made when a test first asks for them (ctest runs each test in its own process).
class Clips : public ::testing::Environment {
public:
    void SetUp() override { dir = new TempDir; }
    void TearDown() override { delete dir; }

    // The clip of that extension, made now if needed; "" when ffmpeg could not make it.
    static std::string path(const std::string &ext)
    {
        const std::string file = dir->file("clip." + ext);
        if (!made.count(ext)) {
            if (ext == "mid") {
                WriteMidiTune(file, 2);
                made[ext] = true;
            } else {
                made[ext] = MakeClip(file, ext, "red", 1.0);
            }
        }
        return made[ext] ? file : std::string();
    }
    // A named file beside the clips: the ".ram" files and a file that is not media.
    static std::string file(const std::string &name)
    {
        const std::string target = dir->file(name);
        if (name == "clip.ram")
            WriteText(target, "# a comment\n\n" + path("rm") + "\n--stop--\n");
        else if (name == "nowhere.ram")
            WriteText(target, "pnm://example.invalid/clip.rm\n");
        else if (name == "garbage.avi")
            WriteText(target, std::string(5000, 'x'));
        return target;
    }
    static inline TempDir *dir = nullptr;
    static inline std::map<std::string, bool> made;
};

[[maybe_unused]] auto *const clips = ::testing::AddGlobalTestEnvironment(new Clips);

// Every state event of a Windows Media Player control, in order, as "open 0>5" and so on.
struct MediaPlayerLog {
    explicit MediaPlayerLog(TWindowsMediaPlayer &player)
    {
        QObject::connect(&player, &TWindowsMediaPlayer::OnOpenStateChange,
                         [this](int32_t o, int32_t n) { add("open", o, n); });
        QObject::connect(&player, &TWindowsMediaPlayer::OnPlayStateChange,
                         [this](int32_t o, int32_t n) { add("play", o, n); });
        QObject::connect(&player, &TWindowsMediaPlayer::OnError, [this] { events.push_back("error"); });
    }
    void add(const char *what, int32_t o, int32_t n)
    {
        events.push_back(std::string(what) + " " + std::to_string(o) + ">" + std::to_string(n));
    }
    bool has(const std::string &e) const
    {
        return std::find(events.begin(), events.end(), e) != events.end();
    }
    std::vector<std::string> events;
};

std::string joined(const std::vector<std::string> &events)
{
    std::string text;
    for (const auto &e : events)
        text += (text.empty() ? "" : ", ") + e;
    return text;
}

TEST(ControlProbe, TheEngineStartsHere)
{
    EXPECT_TRUE(ProbeMediaPlayer());
    EXPECT_TRUE(ProbeRealPlayer());
}

class VideoClip : public ::testing::TestWithParam<std::string> {};

// Opened paused, the picture size is known at open state 6; played, it paints its picture and
// ends with play state 0 by itself.
TEST_P(VideoClip, OpensPlaysPaintsAndEnds)
{
    ASSERT_FALSE(Clips::path(GetParam()).empty()) << "ffmpeg could not make the clip";
    TWindowsMediaPlayer player;
    player.SetAutoStart(false);
    player.SetDisplaySize(4);
    player.resize(160, 120);
    player.show();
    MediaPlayerLog log(player);
    player.Open(QString::fromStdString(Clips::path(GetParam())));
    ASSERT_TRUE(WaitFor([&] { return log.has("open 5>6"); })) << joined(log.events);
    EXPECT_EQ(player.ImageSourceWidth(), 320);
    EXPECT_EQ(player.ImageSourceHeight(), 240);
    EXPECT_EQ(player.PlayState(), 0); // AutoStart off: still waiting
    EXPECT_GT(player.Duration(), 0.5);
    player.Play();
    EXPECT_EQ(player.PlayState(), 2);
    bool sawRed = false;
    ASSERT_TRUE(WaitFor([&] {
        if (!sawRed && player.PlayState() == 2) {
            const QImage shot = player.grab().toImage();
            sawRed = IsRed(shot.pixel(80, 60)) && IsRed(shot.pixel(2, 2));
        }
        return log.has("play 2>0");
    })) << joined(log.events);
    EXPECT_TRUE(sawRed);
    EXPECT_EQ(joined(log.events), "open 0>5, open 5>6, play 0>2, play 2>0");
    EXPECT_FALSE(player.HasError());
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoClip,
                         ::testing::Values("mpg", "wmv", "asf", "avi", "mov"),
                         [](const auto &info) { return info.param; });

class MusicTrack : public ::testing::TestWithParam<std::string> {};

// On the sound-only player (AutoStart at its default), setting FileName starts playback; the
// track ends by itself.
TEST_P(MusicTrack, FileNameStartsPlaybackWhichEnds)
{
    ASSERT_FALSE(Clips::path(GetParam()).empty()) << "ffmpeg could not make the track";
    TWindowsMediaPlayer player(nullptr, false);
    MediaPlayerLog log(player);
    player.SetFileName(QString::fromStdString(Clips::path(GetParam())));
    ASSERT_TRUE(WaitFor([&] { return log.has("play 2>0") || log.has("error"); }))
        << joined(log.events);
    EXPECT_EQ(joined(log.events), "open 0>5, open 5>6, play 0>2, play 2>0");
    EXPECT_EQ(player.ImageSourceWidth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, MusicTrack, ::testing::Values("mp3", "wav", "wma", "mid"),
                         [](const auto &info) { return info.param; });

struct FailingCase {
    const char *name;
    std::string (*address)();
};

class FailingFile : public ::testing::TestWithParam<FailingCase> {};

// A file that cannot be played raises the error event with a description; the play state never
// leaves 0 and the open state falls back to closed.
TEST_P(FailingFile, RaisesTheErrorAndStaysStopped)
{
    TWindowsMediaPlayer player;
    player.SetAutoStart(false);
    MediaPlayerLog log(player);
    player.Open(QString::fromStdString(GetParam().address()));
    ASSERT_TRUE(WaitFor([&] { return log.has("error"); })) << joined(log.events);
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(joined(log.events), "open 0>5, error, open 5>0");
    EXPECT_TRUE(player.HasError());
    EXPECT_FALSE(player.ErrorDescription().isEmpty());
    EXPECT_EQ(player.PlayState(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingFile,
    ::testing::Values(FailingCase{"Missing", [] { return Clips::dir->file("missing.avi"); }},
                      FailingCase{"NotMedia", [] { return Clips::file("garbage.avi"); }},
                      FailingCase{"Folder", [] { return Clips::dir->path().string(); }},
                      FailingCase{"EngineProtocol", [] { return std::string("lavfi://color"); }},
                      FailingCase{"RelativeName", [] { return std::string("clip.avi"); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MediaPlayerControl, StopEndsPlaybackAndEmptyFileNameCloses)
{
    TWindowsMediaPlayer player;
    player.SetAutoStart(false);
    MediaPlayerLog log(player);
    player.Open(QString::fromStdString(Clips::path("mpg")));
    ASSERT_TRUE(WaitFor([&] { return log.has("open 5>6"); }));
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return log.has("play 0>2"); }));
    player.Stop();
    EXPECT_EQ(player.PlayState(), 0);
    player.SetFileName(QString());
    WaitFor([] { return false; }, 1500); // the clip would have ended meanwhile
    EXPECT_EQ(joined(log.events), "open 0>5, open 5>6, play 0>2, play 2>0, open 6>0");
}

struct RealLog {
    explicit RealLog(TRealAudio &real)
    {
        QObject::connect(&real, &TRealAudio::OnPlayStateChange,
                         [this](int32_t s) { states.push_back(s); });
        QObject::connect(&real, &TRealAudio::OnErrorMessage,
                         [this](int16_t, int32_t, int32_t, const QString &, const QString &,
                                const QString &text) { errors.push_back(text.toStdString()); });
    }
    std::vector<int32_t> states;
    std::vector<std::string> errors;
};

class RealClip : public ::testing::TestWithParam<std::string> {};

// A RealMedia clip, or a ".ram" that points at one: contacting, buffering, playing with the clip
// size known (its picture on screen), and stopped at its end.
TEST_P(RealClip, PlaysAtItsSizeAndStopsAtTheEnd)
{
    ASSERT_FALSE(Clips::path("rm").empty());
    TRealAudio real;
    real.SetControls("ImageWindow");
    real.resize(160, 120);
    real.show();
    RealLog log(real);
    real.SetSource(QString::fromStdString(Clips::file(GetParam())));
    real.SetVolume(1000);
    real.DoPlay();
    bool sawRed = false;
    ASSERT_TRUE(WaitFor([&] {
        if (!sawRed && real.GetPlayState() == 3)
            sawRed = IsRed(real.grab().toImage().pixel(80, 60));
        return !log.states.empty() && log.states.back() == 0;
    })) << log.states.size();
    EXPECT_EQ(log.states, (std::vector<int32_t>{1, 2, 3, 0}));
    EXPECT_EQ(real.GetClipWidth(), 320);
    EXPECT_EQ(real.GetClipHeight(), 240);
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(log.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, RealClip, ::testing::Values("clip.rm", "clip.ram"),
                         [](const auto &info) { return info.param.substr(5); });

TEST(RealPlayerControl, RamPointingElsewhereFailsWithAnErrorMessage)
{
    TRealAudio real;
    RealLog log(real);
    real.SetSource(QString::fromStdString(Clips::file("nowhere.ram")));
    real.SetMute(true);
    real.DoPlay();
    ASSERT_TRUE(WaitFor([&] { return !log.states.empty() && log.states.back() == 0; }));
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(real.GetClipWidth(), 0);
}

} // namespace
