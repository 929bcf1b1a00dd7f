#pragma once
// The settings of a package as named JSON keys, in the declaration order of the package object.
// `info` prints them and `pack` reads them through this one list, so a package's printed
// settings are always a valid settings block of a manifest.
//
// A visitor V provides:
//   header(key, int32_t&)           Signature and Version: printed, never taken from a manifest
//   integer(key, int32_t&)          signed 32-bit number
//   colour(key, TColor&)            unsigned 32-bit colour
//   byte(key, uint8_t&)             0..255
//   flag(key, bool&)                true / false
//   text(key, std::string&)         Windows-1252 text
//   font(key, TCaptionFont&)        object with name, color, charset, size, style
//   transitions(countKey, listKey, int32_t& count, std::array<int32_t, 256>& entries)
#include "package/ScreenSaverFile.h"

template <typename V, typename Pkg> void VisitSettings(V &v, Pkg &p)
{
    v.header("Signature", p.Signature);
    v.header("Version", p.Version);
    v.text("SaverId", p.SaverId);
    v.text("Title", p.Title);
    v.text("AuthorName", p.AuthorName);
    v.text("Copyright", p.Copyright);
    v.text("WebSite", p.WebSite);
    v.text("EMail", p.EMail);
    v.flag("DisableMouse", p.DisableMouse);
    v.flag("DisableKeyPress", p.DisableKeyPress);
    v.byte("CaptionLocation", p.CaptionLocation);
    v.font("CaptionFont", p.CaptionFont);
    v.byte("MediaPlayOrder", p.MediaPlayOrder);
    v.integer("ImageInterval", p.ImageInterval);
    v.flag("ImageEnlargeFit", p.ImageEnlargeFit);
    v.flag("ImageTile", p.ImageTile);
    v.flag("ImageRandomPosition", p.ImageRandomPosition);
    v.byte("MovieDisplaySize", p.MovieDisplaySize);
    v.flag("MovieRandomPosition", p.MovieRandomPosition);
    v.flag("MovieMute", p.MovieMute);
    v.byte("FlashDisplaySize", p.FlashDisplaySize);
    v.flag("FlashRandomPosition", p.FlashRandomPosition);
    v.flag("AutoFlip", p.AutoFlip);
    v.flag("FlashAllowMouse", p.FlashAllowMouse);
    v.byte("MusicPlayOrder", p.MusicPlayOrder);
    v.integer("MusicInterval", p.MusicInterval);
    v.flag("MusicRandomOne", p.MusicRandomOne);
    v.flag("MusicMute", p.MusicMute);
    v.byte("BackdropStyle", p.BackdropStyle);
    v.colour("BackdropColor", p.BackdropColor);
    v.byte("Reserved1", p.Reserved1);
    v.colour("GradientStartColor", p.GradientStartColor);
    v.colour("GradientEndColor", p.GradientEndColor);
    v.byte("GradientDirection", p.GradientDirection);
    v.text("BackdropFile", p.BackdropFile);
    v.integer("BackdropOffset", p.BackdropOffset);
    v.integer("BackdropSize", p.BackdropSize);
    v.byte("BackdropLayout", p.BackdropLayout);
    v.integer("Reserved2", p.Reserved2);
    v.byte("TransitionOrder", p.TransitionOrder);
    v.transitions("TransitionCount", "Transitions", p.TransitionCount, p.Transitions);
    v.text("Note", p.Note);
    v.text("LogoFile", p.LogoFile);
    v.text("PreviewFile", p.PreviewFile);
    v.text("Reserved3", p.Reserved3);
    v.text("Reserved4", p.Reserved4);
    v.text("Reserved5", p.Reserved5);
    v.text("Reserved6", p.Reserved6);
    v.byte("Reserved7", p.Reserved7);
    v.flag("OptionPageVisible", p.OptionPageVisible);
    v.flag("LogoVisible", p.LogoVisible);
    v.flag("PreviewEnabled", p.PreviewEnabled);
    v.byte("Reserved8", p.Reserved8);
    v.byte("Reserved9", p.Reserved9);
    v.byte("Reserved10", p.Reserved10);
    v.byte("Reserved11", p.Reserved11);
    v.byte("Reserved12", p.Reserved12);
    v.integer("Reserved13", p.Reserved13);
    v.integer("LogoOffset", p.LogoOffset);
    v.integer("LogoSize", p.LogoSize);
    v.integer("PreviewOffset", p.PreviewOffset);
    v.integer("PreviewSize", p.PreviewSize);
    v.byte("Reserved14", p.Reserved14);
    v.text("ThemeName", p.ThemeName);
}

// The number of transition entries that count: the stored count, clamped to 0..256.
inline int32_t TransitionListLength(int32_t storedCount)
{
    return storedCount < 0 ? 0 : (storedCount > kMaxTransitions ? kMaxTransitions : storedCount);
}

// Keys of the item records of the Media and Music lists, in record order.
inline constexpr const char *kItemKeys[] = {"Caption", "FileName", "FileExt",  "Kind",    "Offset",
                                            "Size",    "Width",    "Height",   "Reserved"};
