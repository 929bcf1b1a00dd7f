#pragma once
// A package writer for tests, written straight from the file layout and independent of the
// library's own writer: cells are complemented by hand and every version gate is explicit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BuilderItem {
    uint32_t kind = 1;
    std::string caption, fileName, fileExt;
    int32_t offset = 0, size = 0, width = 0, height = 0, reserved = 0;
};

struct PackageBuilder {
    std::vector<uint8_t> bytes;
    uint32_t version = 0x20000;

    void cell(uint32_t v)
    {
        v = ~v;
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void str(const std::string &s)
    {
        const uint32_t n = uint32_t(s.size());
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(n >> (8 * i)));
        for (unsigned char c : s)
            bytes.push_back(uint8_t(~c));
    }
    void item(const BuilderItem &it)
    {
        cell(it.kind);
        str(it.caption);
        str(it.fileName);
        if (version >= 0x10001)
            str(it.fileExt);
        cell(uint32_t(it.offset));
        cell(uint32_t(it.size));
        cell(uint32_t(it.width));
        cell(uint32_t(it.height));
        cell(uint32_t(it.reserved));
    }

    // A package whose every field holds a distinct, non-default value. `n` seeds the values so
    // that a field read from the wrong place shows up as a wrong value.
    struct Values {
        std::string saverId = "ID-1", title = "Title", author = "Author", copyright = "(c)",
                    web = "www.example.com", email = "a@example.com";
        std::vector<int32_t> transitions = {3, 7, 11};
        std::optional<int32_t> transitionCount; // unset: transitions.size()
        std::vector<BuilderItem> media = {{1, "Sun", "sun.jpg", ".jpg", 0, 100, 640, 480, 9},
                                          {2, "Anim", "anim.swf", ".swf", 100, 50, 320, 200, 0}};
        std::vector<BuilderItem> music = {{5, "", "song.mp3", ".mp3", -5, 0, 0, 0, 0}};
        uint32_t byteFieldHighBits = 0; // OR-ed into one-byte fields to test that they are masked
    };

    static std::vector<uint8_t> make(uint32_t version, const Values &v)
    {
        PackageBuilder b;
        b.version = version;
        const uint32_t hb = v.byteFieldHighBits;
        b.cell(0xFFEEFFEE);
        b.cell(version);
        if (version >= 0x20000)
            b.str(v.saverId);
        b.str(v.title);
        b.str(v.author);
        b.str(v.copyright);
        b.str(v.web);
        b.str(v.email);
        b.cell(1 | hb);        // DisableMouse
        b.cell(0 | hb);        // DisableKeyPress
        b.cell(5 | hb);        // CaptionLocation
        b.str("Arial");        // font name
        b.cell(0x00336699);    // font colour
        b.cell(128 | hb);      // charset
        b.cell(14);            // size
        b.cell(1 | 4);         // bold, underline
        b.cell(1 | hb);        // MediaPlayOrder
        b.cell(20);            // ImageInterval
        b.cell(1 | hb);        // ImageEnlargeFit
        b.cell(0 | hb);        // ImageTile
        b.cell(1 | hb);        // ImageRandomPosition
        b.cell(4 | hb);        // MovieDisplaySize
        b.cell(1 | hb);        // MovieRandomPosition
        b.cell(1 | hb);        // MovieMute
        b.cell(6 | hb);        // FlashDisplaySize
        b.cell(1 | hb);        // FlashRandomPosition
        b.cell(1 | hb);        // AutoFlip
        b.cell(1 | hb);        // FlashAllowMouse
        b.cell(1 | hb);        // MusicPlayOrder
        b.cell(30);            // MusicInterval
        b.cell(1 | hb);        // MusicRandomOne
        b.cell(0 | hb);        // MusicMute
        b.cell(2 | hb);        // BackdropStyle
        b.cell(0x00102030);    // BackdropColor
        b.cell(7 | hb);        // Reserved1
        b.cell(0x00FF0000);    // GradientStartColor
        b.cell(0x000000FF);    // GradientEndColor
        b.cell(3 | hb);        // GradientDirection
        b.str("back.jpg");     // BackdropFile
        b.cell(150);           // BackdropOffset
        b.cell(60);            // BackdropSize
        b.cell(2 | hb);        // BackdropLayout
        b.cell(41);            // Reserved2
        b.cell(1 | hb);        // TransitionOrder
        b.cell(uint32_t(v.transitionCount.value_or(int32_t(v.transitions.size()))));
        for (int32_t t : v.transitions)
            b.cell(uint32_t(t));
        b.str("A note");       // Note
        b.str("logo.jpg");     // LogoFile
        b.str("r3");
        b.str("r4");
        b.str("r5");
        b.str("r6");
        b.cell(9 | hb);        // Reserved7
        b.cell(1 | hb);        // OptionPageVisible
        b.cell(1 | hb);        // LogoVisible
        b.cell(1 | hb);        // Reserved8
        b.cell(2 | hb);        // Reserved9
        b.cell(3 | hb);        // Reserved10
        b.cell(4 | hb);        // Reserved11
        b.cell(5 | hb);        // Reserved12
        b.cell(uint32_t(-77)); // Reserved13
        b.cell(33);            // LogoSize
        b.cell(210);           // LogoOffset
        b.str("prev.jpg");     // PreviewFile
        b.cell(1 | hb);        // PreviewEnabled
        b.cell(44);            // PreviewSize
        b.cell(243);           // PreviewOffset
        if (version >= 0x10001)
            b.cell(8 | hb);    // Reserved14
        if (version >= 0x10005)
            b.str("Luna");     // ThemeName
        b.cell(uint32_t(v.media.size()));
        for (const auto &it : v.media)
            b.item(it);
        b.cell(uint32_t(v.music.size()));
        for (const auto &it : v.music)
            b.item(it);
        return b.bytes;
    }
};
