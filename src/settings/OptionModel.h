#pragma once
// The settings dialog's values as plain data: what each control shows, how stored settings map
// onto the controls' ranges, and which page buttons are offered. Free of Qt so that the mapping
// is tested without widgets.
#include "package/ScreenSaverFile.h"

#include <array>
#include <cstdint>
#include <string>

// Ranges of the controls that carry settings.
constexpr int kIntervalMin = 1;       // track bars
constexpr int kIntervalMax = 60;
constexpr int kPlayOrderItems = 2;     // "Repeat", "Random"
constexpr int kCaptionLocationItems = 7;
constexpr int kDisplaySizeItems = 7;

// One value per settings control, in the form the control holds it.
struct OptionValues {
    TCaptionFont CaptionFont;
    bool DisableMouse = false;
    bool DisableKeyPress = false;
    int MediaPlayOrder = 0;  // radio group item index
    int CaptionLocation = 0; // combo box item index
    int ImageInterval = 15;  // track bar position
    bool ImageEnlargeFit = false;
    bool ImageTile = false;
    bool ImageRandomPosition = false;
    int MovieDisplaySize = 0;
    bool MovieRandomPosition = false;
    bool MovieMute = false;
    int FlashDisplaySize = 0;
    bool FlashRandomPosition = false;
    bool FlashAllowMouse = false;
    bool AutoFlip = false;
    bool MusicRandomOne = false;
    int MusicPlayOrder = 0;
    bool MusicMute = false;
    int MusicInterval = 5;

    bool operator==(const OptionValues &) const = default;
};

// A stored value as the control shows it: the nearest value the control accepts.
int ClampToTrackBar(int32_t stored);
int ClampToItemIndex(int32_t stored, int itemCount);

// The controls' values for the package's settings, out-of-range values clamped.
OptionValues LoadOptionValues(const TScreenSaverFile &package);
// Writes the controls' values back through the package's change-notifying setters, in the
// dialog's order. Fields the dialog does not show are left alone.
void SaveOptionValues(const OptionValues &values, TScreenSaverFile &package);

// "Music play order" can be chosen only while one random track is not selected.
inline bool MusicPlayOrderEnabled(bool musicRandomOne) { return !musicRandomOne; }

// The interval labels for a track bar position.
std::string ImageIntervalCaption(int seconds);
std::string MusicIntervalCaption(int seconds);

// Which option pages have something to set: the kinds present in the lists.
struct PageKinds {
    bool Image = false;
    bool Video = false; // video or RealMedia
    bool Flash = false;
    bool Music = false;
};
PageKinds PageKindsOf(const TScreenSaverFile &package);

// Tops of the five page buttons ("General", "Image", "Video", "Flash", "Music"). "General" stays
// at generalTop; each present kind follows 40 pixels below the previous shown button, and a kind
// that is absent goes to hiddenTop, out of sight below the page.
constexpr int kPageButtonStep = 40;
std::array<int, 5> PageButtonTops(const PageKinds &kinds, int generalTop, int hiddenTop);

// How the logo is found: a file on disk, an entry of the media archive, or none.
struct LogoSource {
    enum Kind { None, DiskFile, ArchiveEntry } Where = None;
    std::string Path; // DiskFile: the full path; ArchiveEntry: the entry's file name
    int32_t Offset = 0;
    int32_t Size = 0;
};
LogoSource LogoSourceOf(const TScreenSaverFile &package);
