/*
 * Turns package colours into QColor and back. A plain colour is unpacked from its 0x00BBGGRR
 * bytes; a colour that IsSystemColour accepts takes its index from the low byte and is looked up
 * through roleOf in the given palette, so the desktop's own theme shows through. Indexes with no
 * palette role fall back to DefaultSystemColour's fixed scheme.
 */
#include "SystemColour.h"

#include <QGuiApplication>

#include <optional>

namespace {

// Packs red into the low byte, as package colours store it: rgb(0x0A, 0x24, 0x6A) is 0x6A240A.
constexpr TColor rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return TColor(r) | TColor(g) << 8 | TColor(b) << 16;
}

QColor fromRgbTColor(TColor c) { return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

// The palette role that plays the part of a system colour on this desktop.
std::optional<std::pair<QPalette::ColorGroup, QPalette::ColorRole>> roleOf(uint8_t index)
{
    using P = QPalette;
    // Several indexes share one role, so the menu, scroll bar and border colours all follow the
    // window background; grey text is the only one read from the Disabled group.
    switch (index) {
    case COLOR_MENU:
    case COLOR_MENUBAR:
    case COLOR_SCROLLBAR:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
        return std::pair(P::Active, P::Window);
    case COLOR_BTNFACE:
    case COLOR_3DLIGHT:
        return std::pair(P::Active, P::Button);
    case COLOR_WINDOW:
        return std::pair(P::Active, P::Base);
    case COLOR_WINDOWTEXT:
    case COLOR_MENUTEXT:
        return std::pair(P::Active, P::WindowText);
    case COLOR_BTNTEXT:
        return std::pair(P::Active, P::ButtonText);
    case COLOR_HIGHLIGHT:
    case COLOR_MENUHILIGHT:
        return std::pair(P::Active, P::Highlight);
    case COLOR_HIGHLIGHTTEXT:
        return std::pair(P::Active, P::HighlightedText);
    case COLOR_BTNSHADOW:
        return std::pair(P::Active, P::Dark);
    case COLOR_BTNHIGHLIGHT:
        return std::pair(P::Active, P::Light);
    case COLOR_3DDKSHADOW:
        return std::pair(P::Active, P::Shadow);
    case COLOR_GRAYTEXT:
        return std::pair(P::Disabled, P::WindowText);
    case COLOR_INFOTEXT:
        return std::pair(P::Active, P::ToolTipText);
    case COLOR_INFOBK:
        return std::pair(P::Active, P::ToolTipBase);
    case COLOR_HOTLIGHT:
        return std::pair(P::Active, P::Link);
    // Indexes such as COLOR_BACKGROUND and the caption colours have no role and fall back to the
    // fixed scheme.
    default:
        return std::nullopt;
    }
}

} // namespace

TColor DefaultSystemColour(uint8_t index)
{
    // The Windows 2000 "Windows Standard" scheme.
    switch (index) {
    case COLOR_SCROLLBAR: return rgb(0xD4, 0xD0, 0xC8);
    case COLOR_BACKGROUND: return rgb(0x3A, 0x6E, 0xA5);
    case COLOR_ACTIVECAPTION: return rgb(0x0A, 0x24, 0x6A);
    case COLOR_INACTIVECAPTION: return rgb(0x80, 0x80, 0x80);
    case COLOR_MENU: return rgb(0xD4, 0xD0, 0xC8);
    case COLOR_WINDOW: return rgb(0xFF, 0xFF, 0xFF);
    case COLOR_WINDOWFRAME: return rgb(0x00, 0x00, 0x00);
    case COLOR_MENUTEXT: return rgb(0x00, 0x00, 0x00);
    case COLOR_WINDOWTEXT: return rgb(0x00, 0x00, 0x00);
    case COLOR_CAPTIONTEXT: return rgb(0xFF, 0xFF, 0xFF);
    case COLOR_ACTIVEBORDER: return rgb(0xD4, 0xD0, 0xC8);
    case COLOR_INACTIVEBORDER: return rgb(0xD4, 0xD0, 0xC8);
    case COLOR_APPWORKSPACE: return rgb(0x80, 0x80, 0x80);
    case COLOR_HIGHLIGHT: return rgb(0x0A, 0x24, 0x6A);
    case COLOR_HIGHLIGHTTEXT: return rgb(0xFF, 0xFF, 0xFF);
    case COLOR_BTNFACE: return rgb(0xD4, 0xD0, 0xC8);
    case COLOR_BTNSHADOW: return rgb(0x80, 0x80, 0x80);
    case COLOR_GRAYTEXT: return rgb(0x80, 0x80, 0x80);
    case COLOR_BTNTEXT: return rgb(0x00, 0x00, 0x00);
    case COLOR_INACTIVECAPTIONTEXT: return rgb(0xD4, 0xD0, 0xC8);
    case COLOR_BTNHIGHLIGHT: return rgb(0xFF, 0xFF, 0xFF);
    case COLOR_3DDKSHADOW: return rgb(0x40, 0x40, 0x40);
    case COLOR_3DLIGHT: return rgb(0xD4, 0xD0, 0xC8);
    case COLOR_INFOTEXT: return rgb(0x00, 0x00, 0x00);
    case COLOR_INFOBK: return rgb(0xFF, 0xFF, 0xE1);
    case COLOR_HOTLIGHT: return rgb(0x00, 0x00, 0x80);
    case COLOR_GRADIENTACTIVECAPTION: return rgb(0xA6, 0xCA, 0xF0);
    case COLOR_GRADIENTINACTIVECAPTION: return rgb(0xC0, 0xC0, 0xC0);
    case COLOR_MENUHILIGHT: return rgb(0x31, 0x6A, 0xC5);
    case COLOR_MENUBAR: return rgb(0xD4, 0xD0, 0xC8);
    // An index outside the scheme gives black.
    default: return rgb(0, 0, 0);
    }
}

QColor ToQColor(TColor colour, const QPalette &palette)
{
    // The top byte is masked off here, so only the RGB bytes of a plain colour count.
    if (!IsSystemColour(colour))
        return fromRgbTColor(colour & 0xFFFFFF);
    // Only the low byte is read as the index; through the Window role, COLOR_MENU follows the
    // current theme instead of 0xD4D0C8.
    const uint8_t index = uint8_t(colour & 0xFF);
    if (const auto role = roleOf(index))
        return palette.color(role->first, role->second);
    return fromRgbTColor(DefaultSystemColour(index));
}

QColor ToQColor(TColor colour)
{
    // Uses the application-wide palette; pass a widget's palette to the other overload to follow
    // that widget instead.
    return ToQColor(colour, QGuiApplication::palette());
}

TColor ToTColor(const QColor &colour)
{
    // toRgb first converts HSV, CMYK or HSL colours so that red, green and blue are meaningful;
    // alpha is dropped.
    const QColor c = colour.toRgb();
    return rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}
