// The screen: its size and depth, the system palette, logical palettes and the colours of the interface.

#pragma once

#include <array>

#include "platform/gdi/bitmap.h"

namespace qv::gdi {

// Every device has one plane and can stretch a DIB.
struct DeviceCaps {
    int width = 0;
    int height = 0;
    int bits = 0;
    int dotsPerInch = 0;
    bool hasPalette = false;
};

struct ScreenMode {
    int width = 1024;
    int height = 768;
    int bits = 24;  // 1, 4, 8, 16, 24 or 32; only 8 has a palette that can be changed.
};

// Clears the screen and resets the system palette. Windows are cleared when they are next drawn on in a new depth.
void SetScreenMode(ScreenMode mode);

DeviceCaps ScreenCaps();

// Made on first use. Windows have pixels of their own and do not show here.
Bitmap& ScreenPixels();

// What the pixel values of a depth stand for: black and white, the sixteen standard colours, or the system palette.
// Empty above 8 bits.
std::span<const Colour> DeviceColours(int bits);

// The index of the first of the nearest colours; 0 when there are none.
std::size_t NearestIndex(std::span<const Colour> colours, Colour colour);

// The nearest colour that a depth can hold.
Colour NearestColour(int bits, Colour colour);

// Empty when the screen has no palette.
Colours GetSystemPaletteEntries();

// The twenty colours of the default palette, which lie at both ends of the system palette.
std::span<const Colour> StaticColours();

// Whether realising a palette leaves all the static colours alone, or only black and white.
enum class SystemPaletteUse : std::uint8_t { Static, NoStatic };
void SetSystemPaletteUse(SystemPaletteUse use);

enum class PaletteHandle : std::uint16_t { Default };

// Default when no handle is left.
PaletteHandle CreatePalette(Colours colours);
void DeletePalette(PaletteHandle palette);

// The static colours for Default and for an unknown handle.
std::span<const Colour> GetPaletteEntries(PaletteHandle palette);

// Puts the colours that the static ones lack into the free entries of the system palette, in their order.
void RealizePalette(PaletteHandle palette);

// The colours of the parts of windows: scroll bar, desktop, captions and so on.
using SysColors = std::array<Colour, 19>;
SysColors GetSysColors();
void SetSysColors(const SysColors& colours);

// The places of some of them.
enum class SysColor : std::uint8_t { Window = 5, WindowText = 8, Highlight = 13, HighlightText = 14 };

inline Colour GetSysColor(SysColor part) {
    return GetSysColors()[static_cast<std::size_t>(part)];
}

}  // namespace qv::gdi
