#pragma once
// Small routines shared by the player, the preview and the settings dialog. No state, no Qt.
#include "package/ItemList.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool operator==(const TRect &) const = default;
};

// number * numerator / denominator with a 64-bit product, rounded half away from zero;
// -1 for a zero denominator or a result beyond int32, as the Windows routine answers.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

// The kind of a media file by its extension.
MediaKind MediaKindOf(const std::string &fileName);

// Scales a source size into an area, aspect kept and centred; enlarges as well as shrinks.
// A source or area width or height of 0 or less gives the empty rectangle at the origin.
TRect FitRect(int32_t srcWidth, int32_t srcHeight, int32_t areaWidth, int32_t areaHeight);

// Names of the settings dialog's option pages, by page button number.
inline constexpr std::array<const char *, 5> PageNames = {"General", "Image", "Video", "Flash",
                                                          "Music"};

// The skins that the settings dialog offers, in registration order.
inline constexpr std::array<const char *, 10> SkinNames = {
    "Flat", "Highlight", "Lines", "Luna", "MetalLuna", "Advanced", "Cool Flat", "OfficeXP",
    "KDE", "No Theme"};

// The registered skin whose name equals name exactly, as its index in SkinNames.
std::optional<int> FindSkin(const std::string &name);
