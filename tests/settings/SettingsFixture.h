#pragma once
// A package on disk for dialog tests: written with the library's own writer, opened the way
// start-up opens it, with the shared paths pointing into a fresh folder.
#include "common/TempDir.h"
#include "app/StartUp.h"
#include "package/ScreenSaverFile.h"

#include <functional>
#include <string>

// Fills a package with settings that differ from the defaults and with one item of every kind.
inline void FillSamplePackage(TScreenSaverFile &p)
{
    p.Title = "Night Sky";
    p.AuthorName = "Ann Author";
    p.Copyright = "(c) 2004 Ann Author";
    p.WebSite = "www.example.com";
    p.EMail = "ann@example.com";
    p.Note = "First line of the note.\r\nSecond line.";
    p.DisableMouse = true;
    p.DisableKeyPress = false;
    p.CaptionLocation = 5;
    p.CaptionFont = TCaptionFont{"Arial", 0x00336699, 0, 14, fsBold | fsUnderline};
    p.MediaPlayOrder = 1;
    p.ImageInterval = 20;
    p.ImageEnlargeFit = true;
    p.ImageRandomPosition = true;
    p.MovieDisplaySize = 4;
    p.MovieMute = true;
    p.FlashDisplaySize = 6;
    p.AutoFlip = true;
    p.MusicPlayOrder = 1;
    p.MusicInterval = 30;
    p.MusicMute = false;
    p.OptionPageVisible = true;
    p.LogoVisible = true;
    p.LogoFile = "";
    p.ThemeName = "MetalLuna";
    p.Reserved2 = 77;
    p.Reserved13 = -5;
    p.Reserved3 = "keep me";
    p.TransitionCount = 2;
    p.Transitions[0] = 4;
    p.Transitions[1] = 9;
    const uint8_t kinds[] = {mkImage, mkFlash, mkVideo, mkRealMedia};
    for (uint8_t kind : kinds) {
        TItemRecord &r = p.MediaList.Add();
        r.Kind = kind;
        r.Caption = "Item";
        r.FileName = "item" + std::to_string(kind);
        r.Offset = 0;
        r.Size = 1;
    }
    TItemRecord &m = p.MusicList.Add();
    m.Kind = mkMusic;
    m.FileName = "song.mp3";
    m.Offset = 0;
    m.Size = 1;
}

class PackageOnDisk {
public:
    // edit adjusts the sample before it is written.
    explicit PackageOnDisk(const std::function<void(TScreenSaverFile &)> &edit = {})
    {
        TMulitFile source;
        FillSamplePackage(source);
        if (edit)
            edit(source);
        WriteBytes(path(), source.Serialize());
        ProgramFile = dir.file("Night");
        ArchivePath = dir.file("Night.mda");
        TempFolder = dir.file("Temp");
        ProgramFolder = dir.path().string();
    }

    std::string path() const { return dir.file("Night.ssp"); }
    std::vector<uint8_t> bytes() const { return ReadBytes(path()); }
    bool open(TMulitFile &package, bool readWrite = true) const
    {
        return package.Open(path(), readWrite);
    }

    TempDir dir;
};
