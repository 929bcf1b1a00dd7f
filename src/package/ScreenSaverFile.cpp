/*
 * Holds the default settings a package starts from and the change-notifying setters. Reset
 * restores every stored field and empties both item lists and their set-aside records, but leaves
 * the open stream, FileName, IsOpen and OnChange as they are. The constructor calls it so a fresh
 * object matches a fresh package, and the destructor goes through Close, which releases the stream
 * and resets again. Each setter compares before storing, so OnChange fires only on a real change;
 * the caption font setter always notifies.
 */
#include "ScreenSaverFile.h"

#include <algorithm>
#include <cstring>

TScreenSaverFile::TScreenSaverFile()
{
    // Qualified so the call plainly binds to this class's Reset; inside a constructor a derived
    // override could not run anyway.
    TScreenSaverFile::Reset();
}

TScreenSaverFile::~TScreenSaverFile()
{
    // Close releases the stream only when one is open, then resets, so destroying an object that
    // was never opened only resets it.
    Close();
}

bool TScreenSaverFile::Reset()
{
    // A reset object already carries the header that Serialize would write.
    Signature = kPackageSignature;
    Version = kPackageVersion;
    SaverId.clear();
    Title.clear();
    AuthorName.clear();
    Copyright.clear();
    WebSite.clear();
    EMail.clear();
    DisableMouse = false;
    DisableKeyPress = false;
    CaptionLocation = 0;
    CaptionFont = TCaptionFont{};
    MediaPlayOrder = 0;
    ImageInterval = 15;
    ImageEnlargeFit = false;
    ImageTile = false;
    ImageRandomPosition = false;
    MovieDisplaySize = 0;
    MovieRandomPosition = false;
    MovieMute = false;
    FlashDisplaySize = 0;
    FlashRandomPosition = false;
    AutoFlip = false;
    FlashAllowMouse = false;
    MusicPlayOrder = 0;
    MusicInterval = 5;
    MusicRandomOne = false;
    MusicMute = false;
    BackdropStyle = 0;
    BackdropColor = 0;
    Reserved1 = 0;
    GradientStartColor = 0xFFFFFF;
    GradientEndColor = 0;
    GradientDirection = 0;
    BackdropFile.clear();
    BackdropOffset = 0;
    BackdropSize = 0;
    BackdropLayout = 1;
    Reserved2 = 40;
    TransitionOrder = 0;
    TransitionCount = 0;
    Transitions.fill(0);
    Note.clear();
    LogoFile.clear();
    PreviewFile.clear();
    Reserved3.clear();
    Reserved4.clear();
    Reserved5.clear();
    Reserved6.clear();
    Reserved7 = 0;
    OptionPageVisible = false;
    LogoVisible = false;
    PreviewEnabled = false;
    Reserved8 = Reserved9 = Reserved10 = Reserved11 = Reserved12 = 0;
    Reserved13 = 0;
    LogoOffset = -1;
    LogoSize = 0;
    PreviewOffset = -1;
    PreviewSize = 0;
    Reserved14 = 0;
    ThemeName.clear();
    MediaList.Clear();
    MusicList.Clear();
    // Set-aside records belong to the last parsed package; leaving them would put that file's
    // records into the next write of another.
    MediaSetAside.clear();
    MusicSetAside.clear();
    return true;
}

int32_t TScreenSaverFile::GetTransitions(int32_t *dest) const
{
    // A zero or negative count copies nothing, and at most kMaxTransitions entries are copied, so
    // dest needs room for that many; the stored count comes back unchanged, so -3 copies nothing
    // and returns -3.
    if (TransitionCount > 0)
        std::copy_n(Transitions.begin(), std::min(TransitionCount, kMaxTransitions), dest);
    return TransitionCount;
}

template <typename T> void TScreenSaverFile::setAndNotify(T &field, T value)
{
    // Setting a field to the value it already holds returns here, before any notification.
    if (field == value)
        return;
    field = value;
    // OnChange runs after the field is stored, so the handler sees the new value.
    if (OnChange)
        OnChange(*this);
}

void TScreenSaverFile::SetDisableMouse(bool v) { setAndNotify(DisableMouse, v); }
void TScreenSaverFile::SetDisableKeyPress(bool v) { setAndNotify(DisableKeyPress, v); }
void TScreenSaverFile::SetCaptionLocation(uint8_t v) { setAndNotify(CaptionLocation, v); }
void TScreenSaverFile::SetMediaPlayOrder(uint8_t v) { setAndNotify(MediaPlayOrder, v); }
void TScreenSaverFile::SetImageInterval(int32_t v) { setAndNotify(ImageInterval, v); }
void TScreenSaverFile::SetImageEnlargeFit(bool v) { setAndNotify(ImageEnlargeFit, v); }
void TScreenSaverFile::SetImageTile(bool v) { setAndNotify(ImageTile, v); }
void TScreenSaverFile::SetImageRandomPosition(bool v) { setAndNotify(ImageRandomPosition, v); }
void TScreenSaverFile::SetMovieDisplaySize(uint8_t v) { setAndNotify(MovieDisplaySize, v); }
void TScreenSaverFile::SetMovieRandomPosition(bool v) { setAndNotify(MovieRandomPosition, v); }
void TScreenSaverFile::SetMovieMute(bool v) { setAndNotify(MovieMute, v); }
void TScreenSaverFile::SetFlashDisplaySize(uint8_t v) { setAndNotify(FlashDisplaySize, v); }
void TScreenSaverFile::SetFlashRandomPosition(bool v) { setAndNotify(FlashRandomPosition, v); }
void TScreenSaverFile::SetAutoFlip(bool v) { setAndNotify(AutoFlip, v); }
void TScreenSaverFile::SetFlashAllowMouse(bool v) { setAndNotify(FlashAllowMouse, v); }
void TScreenSaverFile::SetMusicPlayOrder(uint8_t v) { setAndNotify(MusicPlayOrder, v); }
void TScreenSaverFile::SetMusicInterval(int32_t v) { setAndNotify(MusicInterval, v); }
void TScreenSaverFile::SetMusicRandomOne(bool v) { setAndNotify(MusicRandomOne, v); }
void TScreenSaverFile::SetMusicMute(bool v) { setAndNotify(MusicMute, v); }

void TScreenSaverFile::SetCaptionFont(const TCaptionFont &font)
{
    // Unlike the other setters there is no comparison: OnChange fires even when font equals
    // CaptionFont.
    CaptionFont = font;
    if (OnChange)
        OnChange(*this);
}
