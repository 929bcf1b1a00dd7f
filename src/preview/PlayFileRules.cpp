/*
 * Turns a file name, the kind shown before and the set of back-end views present into plain
 * decision values for one PlayFile call, which the panel then carries out. PlanPlayFile classifies
 * the name with MediaKindOf, asks PutAwayFor only when the kind changes, and asks ShowStepFor and
 * LoadStepFor only when the file exists. Every table maps a kind whose view is missing to Nothing
 * or None, except ShowStepFor, which turns a missing video or RealMedia view into a message;
 * mkNone leaves each switch and falls to Nothing.
 */
#include "PlayFileRules.h"

#include "app/Globe.h"

// The picture view always exists, so leaving an image always hides both the picture and any
// message; video and music share one view and put it away alike.
TPutAway PutAwayFor(MediaKind shown, TViewPresence views)
{
    switch (shown) {
    case mkImage:
        return TPutAway::ImageAndMessage;
    case mkFlash:
        return views.Flash ? TPutAway::Flash : TPutAway::Nothing;
    case mkVideo:
    case mkMusic:
        return views.Video ? TPutAway::Video : TPutAway::Nothing;
    case mkRealMedia:
        return views.Real ? TPutAway::Real : TPutAway::Nothing;
    case mkNone:
        break;
    }
    return TPutAway::Nothing;
}

TShowStep ShowStepFor(MediaKind kind, TViewPresence views)
{
    switch (kind) {
    case mkImage:
        return TShowStep::Image;
    case mkFlash:
        return views.Flash ? TShowStep::Flash : TShowStep::Nothing;
    case mkVideo:
        return views.Video ? TShowStep::VideoFull : TShowStep::MessageNoVideo;
    case mkMusic:
        // Music uses the same view as video; only the show step differs, giving a short view with
        // its status line.
        return views.Video ? TShowStep::VideoMusic : TShowStep::MessageNoVideo;
    case mkRealMedia:
        return views.Real ? TShowStep::Real : TShowStep::MessageNoReal;
    case mkNone:
        break;
    }
    return TShowStep::Nothing;
}

TLoadStep LoadStepFor(MediaKind kind, TViewPresence views)
{
    switch (kind) {
    case mkImage:
        return TLoadStep::Image;
    case mkFlash:
        return views.Flash ? TLoadStep::Flash : TLoadStep::None;
    case mkVideo:
    case mkMusic:
        return views.Video ? TLoadStep::Video : TLoadStep::None;
    case mkRealMedia:
        return views.Real ? TLoadStep::Real : TLoadStep::None;
    case mkNone:
        break;
    }
    return TLoadStep::None;
}

TPlayPlan PlanPlayFile(MediaKind shown, const std::string &fileName, bool fileExists,
                       TViewPresence views)
{
    TPlayPlan plan;
    const MediaKind kind = MediaKindOf(fileName);
    plan.NewKind = kind;
    // The same kind keeps its view shown: image to image only replaces the picture, with nothing
    // hidden.
    if (kind != shown)
        plan.PutAway = PutAwayFor(shown, views);
    // A missing file still records the new kind and puts the old view away, but shows and loads
    // nothing.
    if (!fileExists) {
        // An empty name leaves the last error as it was.
        if (!fileName.empty())
            plan.LastError = fileName + " was no found.";
        return plan;
    }
    plan.Found = true;
    // A found file always clears the error, so a failure from an earlier call does not linger.
    plan.LastError = std::string();
    plan.Show = ShowStepFor(kind, views);
    plan.Load = LoadStepFor(kind, views);
    return plan;
}

// Offset -1 is the case where the preview is played straight from PreviewFile rather than
// extracted from the archive.
bool PreviewShowsFlash(const TScreenSaverFile &package)
{
    return package.PreviewEnabled && package.PreviewOffset == -1 &&
           MediaKindOf(package.PreviewFile) == mkFlash;
}
