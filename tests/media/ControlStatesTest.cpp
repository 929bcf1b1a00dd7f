// The state rules of the Windows Media Player and RealPlayer controls: which events each raises
// for a sequence of commands and engine reports, and what it asks of the engine.
#include "media/ControlStates.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each helper builds an engine report of one kind with EngineEvent::Of and fills only the fields
// that kind carries; loaded defaults to a 3-second duration.
EngineEvent started() { return EngineEvent::Of(EngineEvent::Started); }
EngineEvent loaded(bool video, double duration = 3)
{
    EngineEvent e = EngineEvent::Of(EngineEvent::Loaded);
    e.hasVideo = video;
    e.duration = duration;
    return e;
}
// Picture reports carry the width and height that OpenResetsTheErrorAndTheSizes later reads back
// through ImageSourceWidth and ImageSourceHeight.
EngineEvent picture(int w, int h)
{
    EngineEvent e = EngineEvent::Of(EngineEvent::PictureSize);
    e.width = w;
    e.height = h;
    return e;
}
// Only a failed end carries an error text, which OpenResetsTheErrorAndTheSizes expects to find in
// ErrorDescription.
EngineEvent ended(EndReason reason)
{
    EngineEvent e = EngineEvent::Of(EngineEvent::Ended);
    e.reason = reason;
    if (reason == EndReason::Failed)
        e.error = "loading failed";
    return e;
}

// Renders a change as its kind plus old and new state numbers, e.g. "open 5>6", so the tables can
// compare whole sequences as plain strings; an error prints without numbers.
std::string text(const StateChange &c)
{
    switch (c.what) {
    case StateChange::OpenState:
        return "open " + std::to_string(c.oldState) + ">" + std::to_string(c.newState);
    case StateChange::PlayState:
        return "play " + std::to_string(c.oldState) + ">" + std::to_string(c.newState);
    case StateChange::Error:
        return "error";
    }
    return "?";
}

// The None order prints as nothing, so a step that asks nothing of the engine adds no text to its
// log.
const char *text(EngineOrder order)
{
    switch (order) {
    case EngineOrder::None:
        return "";
    case EngineOrder::LoadPaused:
        return "[load paused]";
    case EngineOrder::LoadPlaying:
        return "[load playing]";
    case EngineOrder::Resume:
        return "[resume]";
    case EngineOrder::Unload:
        return "[unload]";
    }
    return "?";
}

// Puts the order first and then each change, separated by single spaces; a step with neither logs
// as an empty string, which appears in the tables as two spaces between bars.
std::string log(const ControlStep &step)
{
    std::string out = text(step.order);
    for (const StateChange &c : step.changes)
        out += (out.empty() ? "" : " ") + text(c);
    return out;
}

using MediaPlayerStep = std::function<ControlStep(MediaPlayerStates &)>;

// The steps run in order against one MediaPlayerStates object, and name becomes the generated
// test's name.
struct MediaPlayerCase {
    const char *name;
    std::vector<MediaPlayerStep> steps;
    const char *expected; // every step's log, joined by " | "
};

// Each factory wraps one command or engine report as a step; the lambdas capture by value, so
// autoPlay and the event stay held after the factory returns.
MediaPlayerStep cmdOpen(bool autoPlay) { return [=](MediaPlayerStates &s) { return s.Open(autoPlay); }; }
MediaPlayerStep cmdPlay() { return [](MediaPlayerStates &s) { return s.Play(); }; }
MediaPlayerStep cmdStop() { return [](MediaPlayerStates &s) { return s.Stop(); }; }
MediaPlayerStep cmdClose() { return [](MediaPlayerStates &s) { return s.Close(); }; }
MediaPlayerStep engine(EngineEvent e) { return [=](MediaPlayerStates &s) { return s.OnEngine(e); }; }

class MediaPlayerRules : public ::testing::TestWithParam<MediaPlayerCase> {};

TEST_P(MediaPlayerRules, EventsFollowTheTable)
{
    // One states object serves the whole sequence, so every step sees what earlier steps left; the
    // per-step logs are joined with " | " to match expected.
    MediaPlayerStates states;
    std::string out;
    for (size_t i = 0; i < GetParam().steps.size(); ++i)
        out += (i == 0 ? "" : " | ") + log(GetParam().steps[i](states));
    EXPECT_EQ(out, GetParam().expected);
}

// Reading the first case: Open(false) orders a paused load and moves open state 0>5; the start and
// video load reports change nothing; only the picture size finishes opening with 5>6; Play then
// resumes and moves play state 0>2, and the finished end returns it to 0. For sound-only media the
// load report itself completes opening, as MusicWithAutoStartPlaysOnceOpen expects. The last
// argument names each generated test after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MediaPlayerRules,
    ::testing::Values(
        MediaPlayerCase{"VideoOpenedPausedThenPlayedToTheEnd",
                        {cmdOpen(false), engine(started()), engine(loaded(true)),
                         engine(picture(320, 240)), cmdPlay(), engine(ended(EndReason::Finished))},
                        "[load paused] open 0>5 |  |  | open 5>6 | [resume] play 0>2 | play 2>0"},
        MediaPlayerCase{"PlayBeforeTheFileIsOpenResumesOnOpen",
                        {cmdOpen(false), cmdPlay(), engine(loaded(true)), engine(picture(64, 48))},
                        "[load paused] open 0>5 |  |  | [resume] open 5>6 play 0>2"},
        MediaPlayerCase{"MusicWithAutoStartPlaysOnceOpen",
                        {cmdOpen(true), engine(started()), engine(loaded(false)),
                         engine(ended(EndReason::Finished))},
                        "[load playing] open 0>5 |  | open 5>6 play 0>2 | play 2>0"},
        MediaPlayerCase{"StopWhilePlaying",
                        {cmdOpen(true), engine(loaded(false)), cmdStop(),
                         engine(ended(EndReason::Stopped))},
                        "[load playing] open 0>5 | open 5>6 play 0>2 | [unload] play 2>0 | "},
        MediaPlayerCase{"StopWhenStoppedChangesNothing",
                        {cmdStop(), cmdOpen(false), engine(loaded(false)), cmdStop()},
                        " | [load paused] open 0>5 | open 5>6 | [unload]"},
        MediaPlayerCase{"FailedOpenRaisesTheErrorAndCloses",
                        {cmdOpen(false), engine(started()), engine(ended(EndReason::Failed))},
                        "[load paused] open 0>5 |  | error open 5>0"},
        MediaPlayerCase{"FailureWhilePlayingStops",
                        {cmdOpen(true), engine(loaded(false)), engine(ended(EndReason::Failed))},
                        "[load playing] open 0>5 | open 5>6 play 0>2 | error play 2>0"},
        MediaPlayerCase{"NewFileWhilePlayingStopsTheOldOne",
                        {cmdOpen(true), engine(loaded(false)), cmdOpen(true)},
                        "[load playing] open 0>5 | open 5>6 play 0>2 | [load playing] play 2>0 open 6>5"},
        MediaPlayerCase{"EmptyFileNameCloses",
                        {cmdOpen(false), engine(loaded(true)), engine(picture(8, 8)), cmdClose()},
                        "[load paused] open 0>5 |  | open 5>6 | [unload] open 6>0"},
        MediaPlayerCase{"PlayAfterTheEndPlaysTheFileAgain",
                        {cmdOpen(true), engine(loaded(false)), engine(ended(EndReason::Finished)),
                         cmdPlay(), engine(loaded(false))},
                        "[load playing] open 0>5 | open 5>6 play 0>2 | play 2>0 | [load playing] | play 0>2"},
        MediaPlayerCase{"ASecondPictureSizeChangesNoState",
                        {cmdOpen(true), engine(picture(8, 8)), engine(picture(8, 8))},
                        "[load playing] open 0>5 | open 5>6 play 0>2 | "},
        MediaPlayerCase{"EndAfterStopIsIgnored",
                        {cmdOpen(true), engine(loaded(false)), cmdStop(),
                         engine(ended(EndReason::Failed))},
                        "[load playing] open 0>5 | open 5>6 play 0>2 | [unload] play 2>0 | "}),
    [](const auto &info) { return std::string(info.param.name); });

// Checks that a failure leaves HasError and the error text set, that the next Open clears both,
// and that duration and picture size then come from the new load and size reports.
TEST(MediaPlayerRules, OpenResetsTheErrorAndTheSizes)
{
    MediaPlayerStates states;
    states.Open(false);
    states.OnEngine(ended(EndReason::Failed));
    EXPECT_TRUE(states.HasError);
    EXPECT_EQ(states.ErrorDescription, "loading failed");
    states.Open(false);
    EXPECT_FALSE(states.HasError);
    EXPECT_TRUE(states.ErrorDescription.empty());
    states.OnEngine(loaded(true, 12.5));
    states.OnEngine(picture(640, 480));
    EXPECT_EQ(states.ImageSourceWidth, 640);
    EXPECT_EQ(states.ImageSourceHeight, 480);
    EXPECT_EQ(states.Duration, 12.5);
}

using RealStep = std::function<ControlStep(RealPlayerStates &)>;

// Same shape as MediaPlayerCase, with expected again holding each step's log joined by " | ".
struct RealCase {
    const char *name;
    std::vector<RealStep> steps;
    const char *expected;
};

// Factories as for the media player; per AutoStartPlaysOnSource, autoStart set makes SetSource
// itself order a playing load.
RealStep source(bool has, bool autoStart)
{
    return [=](RealPlayerStates &s) { return s.SetSource(has, autoStart); };
}
RealStep doPlay() { return [](RealPlayerStates &s) { return s.DoPlay(); }; }
RealStep doStop() { return [](RealPlayerStates &s) { return s.DoStop(); }; }
RealStep realEngine(EngineEvent e) { return [=](RealPlayerStates &s) { return s.OnEngine(e); }; }

class RealPlayerRules : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealPlayerRules, EventsFollowTheTable)
{
    // As in the media player test, one RealPlayerStates object is kept across all steps.
    RealPlayerStates states;
    std::string out;
    for (size_t i = 0; i < GetParam().steps.size(); ++i)
        out += (i == 0 ? "" : " | ") + log(GetParam().steps[i](states));
    EXPECT_EQ(out, GetParam().expected);
}

// Here play state runs 0>1 on DoPlay, 1>2 on the start report, then to 3 on the picture size for
// video or straight from 1 on the load report for sound; DoPlay with no source or while already
// playing logs nothing, and a new source while playing unloads and moves 3>0.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RealPlayerRules,
    ::testing::Values(
        RealCase{"ClipPlaysWithItsSizeThenEnds",
                 {source(true, false), doPlay(), realEngine(started()), realEngine(loaded(true)),
                  realEngine(picture(176, 144)), realEngine(ended(EndReason::Finished))},
                 " | [load playing] play 0>1 | play 1>2 |  | play 2>3 | play 3>0"},
        RealCase{"SoundOnlyClipPlaysOnceLoaded",
                 {source(true, false), doPlay(), realEngine(loaded(false))},
                 " | [load playing] play 0>1 | play 1>3"},
        RealCase{"AutoStartPlaysOnSource",
                 {source(true, true)}, "[load playing] play 0>1"},
        RealCase{"FailureRaisesTheErrorThenStops",
                 {source(true, false), doPlay(), realEngine(started()),
                  realEngine(ended(EndReason::Failed))},
                 " | [load playing] play 0>1 | play 1>2 | error play 2>0"},
        RealCase{"StopWhilePlaying",
                 {source(true, false), doPlay(), realEngine(loaded(false)), doStop(),
                  realEngine(ended(EndReason::Stopped))},
                 " | [load playing] play 0>1 | play 1>3 | [unload] play 3>0 | "},
        RealCase{"PlayWhilePlayingChangesNothing",
                 {source(true, false), doPlay(), realEngine(loaded(false)), doPlay()},
                 " | [load playing] play 0>1 | play 1>3 | "},
        RealCase{"NoSourceNoPlay", {doPlay()}, ""},
        RealCase{"NewSourceStopsTheClip",
                 {source(true, false), doPlay(), realEngine(loaded(false)), source(true, false)},
                 " | [load playing] play 0>1 | play 1>3 | [unload] play 3>0"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
