/*
 * Turns the package's stored settings into the values the dialog's controls hold and back, and
 * derives the dialog's interval captions, page button positions and logo source from the package.
 * Loading clamps every index and interval into the range its control accepts. Saving narrows each
 * index to a byte and writes every field through the package's setters.
 */
#include "OptionModel.h"

#include <algorithm>
#include <cstdio>

// The track bars run from 1 to 60, so a stored 0 shows as 1 and a stored 90 shows as 60.
int ClampToTrackBar(int32_t stored)
{
    return std::clamp<int32_t>(stored, kIntervalMin, kIntervalMax);
}

// itemCount must be at least 1, because std::clamp needs its low bound not above its high one.
// With 7 items a stored -3 gives 0 and a stored 9 gives 6.
int ClampToItemIndex(int32_t stored, int itemCount)
{
    return std::clamp<int32_t>(stored, 0, itemCount - 1);
}

// The font and the on/off flags are copied unchanged; only the indices and the two intervals are
// clamped.
OptionValues LoadOptionValues(const TScreenSaverFile &p)
{
    OptionValues v;
    v.CaptionFont = p.CaptionFont;
    v.DisableMouse = p.DisableMouse;
    v.MediaPlayOrder = ClampToItemIndex(p.MediaPlayOrder, kPlayOrderItems);
    v.CaptionLocation = ClampToItemIndex(p.CaptionLocation, kCaptionLocationItems);
    v.DisableKeyPress = p.DisableKeyPress;
    v.ImageInterval = ClampToTrackBar(p.ImageInterval);
    v.ImageEnlargeFit = p.ImageEnlargeFit;
    v.ImageTile = p.ImageTile;
    v.ImageRandomPosition = p.ImageRandomPosition;
    v.MovieDisplaySize = ClampToItemIndex(p.MovieDisplaySize, kDisplaySizeItems);
    v.MovieRandomPosition = p.MovieRandomPosition;
    v.MovieMute = p.MovieMute;
    v.FlashDisplaySize = ClampToItemIndex(p.FlashDisplaySize, kDisplaySizeItems);
    v.FlashRandomPosition = p.FlashRandomPosition;
    v.FlashAllowMouse = p.FlashAllowMouse;
    v.AutoFlip = p.AutoFlip;
    v.MusicRandomOne = p.MusicRandomOne;
    v.MusicPlayOrder = ClampToItemIndex(p.MusicPlayOrder, kPlayOrderItems);
    v.MusicMute = p.MusicMute;
    v.MusicInterval = ClampToTrackBar(p.MusicInterval);
    return v;
}

void SaveOptionValues(const OptionValues &v, TScreenSaverFile &p)
{
    // Clamps an index to 0..255 before the cast, so that it cannot wrap: -1 is stored as 0 and 300
    // as 255. Intervals are passed through as they are.
    const auto index = [](int i) { return static_cast<uint8_t>(std::clamp(i, 0, 255)); };
    p.SetCaptionFont(v.CaptionFont);
    p.SetDisableMouse(v.DisableMouse);
    p.SetMediaPlayOrder(index(v.MediaPlayOrder));
    p.SetCaptionLocation(index(v.CaptionLocation));
    p.SetDisableKeyPress(v.DisableKeyPress);
    p.SetImageInterval(v.ImageInterval);
    p.SetImageEnlargeFit(v.ImageEnlargeFit);
    p.SetImageTile(v.ImageTile);
    p.SetImageRandomPosition(v.ImageRandomPosition);
    p.SetMovieDisplaySize(index(v.MovieDisplaySize));
    p.SetMovieRandomPosition(v.MovieRandomPosition);
    p.SetMovieMute(v.MovieMute);
    p.SetFlashDisplaySize(index(v.FlashDisplaySize));
    p.SetFlashRandomPosition(v.FlashRandomPosition);
    p.SetFlashAllowMouse(v.FlashAllowMouse);
    p.SetAutoFlip(v.AutoFlip);
    p.SetMusicRandomOne(v.MusicRandomOne);
    p.SetMusicPlayOrder(index(v.MusicPlayOrder));
    p.SetMusicMute(v.MusicMute);
    p.SetMusicInterval(v.MusicInterval);
}

namespace {

// snprintf cuts the text to fit the 64-byte buffer and always ends it with a NUL.
std::string formatSeconds(const char *format, int seconds)
{
    char text[64];
    std::snprintf(text, sizeof text, format, seconds);
    return text;
}

} // namespace

// For example, 15 gives "Display interval time (15 sec):".
std::string ImageIntervalCaption(int seconds)
{
    return formatSeconds("Display interval time (%d sec):", seconds);
}

std::string MusicIntervalCaption(int seconds)
{
    return formatSeconds("Play interval time (%d sec):", seconds);
}

PageKinds PageKindsOf(const TScreenSaverFile &p)
{
    PageKinds k;
    k.Image = p.MediaList.HasImages();
    k.Video = p.MediaList.HasMovies();
    k.Flash = p.MediaList.HasFlash();
    // The music page needs at least one track in the music list.
    k.Music = p.MusicList.Count() >= 1;
    return k;
}

// A present kind takes the next 40-pixel slot and an absent one gets hiddenTop. With generalTop
// 10, hiddenTop 400 and only Video and Music present, the result is {10, 400, 50, 400, 90}.
std::array<int, 5> PageButtonTops(const PageKinds &kinds, int generalTop, int hiddenTop)
{
    std::array<int, 5> tops{};
    tops[0] = generalTop;
    int y = generalTop + kPageButtonStep;
    const bool present[4] = {kinds.Image, kinds.Video, kinds.Flash, kinds.Music};
    for (int i = 0; i < 4; ++i) {
        if (present[i]) {
            tops[i + 1] = y;
            y += kPageButtonStep;
        } else {
            tops[i + 1] = hiddenTop;
        }
    }
    return tops;
}

LogoSource LogoSourceOf(const TScreenSaverFile &p)
{
    LogoSource s;
    // No logo name leaves Where as None and Path empty.
    if (p.LogoFile.empty())
        return s;
    s.Path = p.LogoFile;
    // An offset of -1 means the logo is a file on disk; any other offset locates an entry in the
    // media archive.
    if (p.LogoOffset == -1) {
        s.Where = LogoSource::DiskFile;
    } else {
        s.Where = LogoSource::ArchiveEntry;
        s.Offset = p.LogoOffset;
        s.Size = p.LogoSize;
    }
    return s;
}
