/*
 * Converts package colours to QColor and back, reading either the system colour index or the
 * 0x00BBGGRR bytes.
 */
#include "PackageColor.h"

#include <array>

QColor ColorFromPackage(TColor color)
{
    if ((color >> 24) == 0xFF) {
        // The classic Windows colours (0xRRGGBB) of the system colour indexes 0..30.
        static constexpr std::array<uint32_t, 31> system = {
            0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
            0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
            0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
            0xFFFFE1, 0xB5B5B5, 0x0000FF, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xECE9D8};
        const uint32_t index = color & 0xFFFFFF;
        // Indexes beyond the table's 31 entries give black.
        const uint32_t rgb = index < system.size() ? system[index] : 0x000000;
        return QColor::fromRgb(QRgb(rgb));
    }
    // Red is the low byte: 0x000000FF is pure red.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor PackageColorFromQColor(const QColor &color)
{
    // Alpha is dropped and the top byte stays 0, so the result is never a system colour.
    return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
}
